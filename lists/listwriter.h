#pragma once

#include "twort.h"

#include <QByteArray>
#include <QChar>
#include <QVector>

namespace lists {

// A delimited list of the words for spreadsheets: UTF-8 with byte order mark,
// header row, fields quoted as RFC 4180 where needed, CRLF line ends. With
// `progress` the learning record follows in named columns.
QByteArray writeList(const QVector<TWort> &words, QChar separator = u';', bool progress = false);

// The same list built word by word, for words streamed from a file.
class ListWriter
{
public:
    explicit ListWriter(QChar separator = u';', bool progress = false);
    void add(const TWort &word);
    QByteArray bytes() const { return m_out.left(m_used); }
    // The bytes made so far, for writing them out before the list is done.
    const char *data() const { return m_out.constData(); }
    qsizetype size() const { return m_used; }
    // Forgets the bytes made so far, keeping their room.
    void clear();

private:
    // Room for at least `n` more bytes at m_end.
    void reserve(qsizetype n);
    void text(const ShortString &windows1252);
    void number(qint64 value);
    void put(char c) { *m_end++ = c; }
    void put(const char *bytes, qsizetype n);

    QByteArray m_out;
    qsizetype m_used = 0;
    char *m_end = nullptr;
    char m_sep;
    bool m_progress;
    // Per byte of a text: kQuote when it makes the field quoted, kConvert
    // when it is not copied as it is.
    enum : quint8 { kQuote = 1, kConvert = 2 };
    quint8 m_kind[256];
};

} // namespace lists
