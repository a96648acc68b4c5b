#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A file written as a whole into a new file beside it, which replaces it in
// one step: a crash or a full disk leaves the old or the new file, never a
// mixture. The new file is on the disk before it takes the name, and the
// folder after, so a power cut after `commit` cannot bring the old one back.
// Where the folder takes no new file, the content is gathered in memory and
// written over the old file on commit, from its first difference on, with the
// old bytes kept in a journal until the new ones are on the disk (see
// changejournal.h). The new file keeps the owner and rights of the old one.
class ReplacementFile
{
public:
    // Throws FileError where no new file can be made for another reason than
    // the folder's rights, also where the owner of the old file cannot be kept.
    explicit ReplacementFile(const QString &path);
    ~ReplacementFile();  // a file never committed is removed
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Throws FileError.
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

    // Replaces the file. Throws FileError while the old file still stands
    // (it is unchanged then); returns false when the new file stands but the
    // folder could not be synced, with the reason in `syncError()`.
    bool commit();

    // True when the old file is written over in place instead of replaced.
    bool writesInPlace() const { return m_handle < 0; }
    const QString &path() const { return m_path; }
    QString syncError() const { return m_syncError; }

    // The end of a new file's name beside the file it replaces: "." and six
    // letters or digits, as in "vokabix2.dat.AbC123".
    static bool isTemporarySuffix(QStringView suffix);

    // Undoes a replacement cut off between its two steps (see osfile::rename):
    // where the file is missing, the old one takes its name again. True when
    // it was put back. Throws FileError when it cannot be.
    static bool putBackCutOff(const QString &path);
    // True when the file is missing and an old one stands aside.
    static bool isCutOff(const QString &path);
    // The end of the name of such an old file: ".vorher-" and six letters or
    // digits. Beside a file that stands, it is left over from after the
    // second step, like a temporary file.
    static bool isAsideSuffix(QStringView suffix);

    // Writes `bytes` as the whole file `path`; throws FileError, also when
    // only the folder could not be synced.
    static void replace(const QString &path, const QByteArray &bytes);

private:
    void flushChunk();
    void writeThrough(const char *data, qint64 size);
    void discard();
    void startEarlySync();
    void finishEarlySync();

    QString m_path;
    QString m_temporaryPath;
    int m_handle = -1;
    QByteArray m_memory;
    QByteArray m_chunk;
    qint64 m_used = 0;
    qint64 m_written = 0;
    qint64 m_synced = 0;
    // A sync of the bytes so far runs beside the writing of the rest; its
    // error, when it failed, fails the commit.
    std::thread m_earlySync;
    std::atomic<bool> m_earlySyncRunning = false;
    std::atomic<int> m_earlyError = 0;
    QString m_syncError;
};
