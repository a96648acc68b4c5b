#pragma once

#include "twort.h"

#include <QByteArray>
#include <QString>

// The open word file with its record operations. Every operation but the
// opening throws FileError on failure. Whole-file reads go through a
// read-ahead buffer of many records, so a scan costs few system calls.
class WordFile
{
public:
    static constexpr const char *kFileName = "vokabix2.dat";

    explicit WordFile(const QString &path = QString::fromLatin1(kFileName));
    ~WordFile();
    WordFile(const WordFile &) = delete;
    WordFile &operator=(const WordFile &) = delete;

    const QString &path() const { return m_path; }

    // Opening at start: an existing file for reading and writing, or a new
    // empty one. Both report failure by their result, never by throwing.
    bool open();
    bool create();
    bool isOpen() const { return m_fd >= 0; }

    void seek(qint64 record);
    void read(TWort &word);
    // As read, without the copy: the record in the read-ahead buffer, valid
    // until the next operation on the file. For scans that keep few records.
    const TWort &readInPlace();
    void write(const TWort &word);
    bool atEnd();
    qint64 recordNumber() const;
    qint64 sizeInBytes() const;
    void truncate();
    void close();
    void reopen();

    // True when the path now names another file than the open handle, for
    // example after a write-back or an import replaced it.
    bool wasReplaced() const;

private:
    void requireOpen() const;
    void fillBuffer();

    QString m_path;
    int m_fd = -1;
    qint64 m_pos = 0;      // byte position of the next read or write
    QByteArray m_buffer;        // read-ahead buffer
    qint64 m_bufferStart = 0;   // file offset of m_buffer[0]
    qint64 m_bufferLength = 0;  // valid bytes in m_buffer
};
