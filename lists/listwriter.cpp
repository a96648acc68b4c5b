#include "listwriter.h"

#include "ansitext.h"
#include "datetime.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace lists {
namespace {

// UTF-8 of every Windows-1252 byte, built once; a quote is doubled as a
// quoted field needs it.
struct Utf8Table
{
    char bytes[256][4];
    quint8 length[256];
    Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            const QByteArray utf8 = b == '"' ? QByteArray("\"\"")
                                             : ansi::toUnicode(QByteArray(1, char(b))).toUtf8();
            length[b] = quint8(utf8.size());
            std::memcpy(bytes[b], utf8.constData(), size_t(utf8.size()));
        }
    }
};

const Utf8Table &utf8()
{
    static const Utf8Table table;
    return table;
}

// A character that the reader would trim from the edge of an unquoted field.
bool edgeBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r') || uchar(c) == 0xA0;
}

// Local date and time; a damaged stamp far outside any calendar stays empty.
QByteArray stamp(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    return datetime::toDateTime(days).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1();
}

} // namespace

ListWriter::ListWriter(QChar separator, bool progress)
    : m_sep(char(separator.unicode())), m_progress(progress)
{
    QByteArrayList header = {"Seite", "Latein", "Deutsch"};
    if (progress) {
        header << "Status" << "Ergebnis" << "Richtig1" << "Richtig2" << "Richtig3" << "Falsch"
               << "Durchgaenge" << "Eingegeben" << "Geuebt" << "Gefragt" << "RichtigAm" << "TagMarke"
               << "WocheMarke" << "MonatMarke" << "FehlerAm";
    }
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        m_kind[b] = quint8((c == m_sep || c == '"' || c == '\n' || c == '\r' ? kQuote : 0)
                           | (b >= 0x80 || c == '"' ? kConvert : 0));
    }
    const QByteArray first = "\xEF\xBB\xBF" + header.join(m_sep) + "\r\n";
    m_out.resize(1 << 16);
    m_end = m_out.data();
    put(first.constData(), first.size());
    m_used = m_end - m_out.data();
}

void ListWriter::reserve(qsizetype n)
{
    m_used = m_end - m_out.data();
    if (m_used + n > m_out.size())
        m_out.resize(qMax(m_out.size() * 2, m_used + n));
    m_end = m_out.data() + m_used;
}

void ListWriter::clear()
{
    m_used = 0;
    m_end = m_out.data();
}

void ListWriter::put(const char *bytes, qsizetype n)
{
    std::memcpy(m_end, bytes, size_t(n));
    m_end += n;
}

void ListWriter::number(qint64 value)
{
    m_end = std::to_chars(m_end, m_end + 24, value).ptr;
}

void ListWriter::text(const ShortString &windows1252)
{
    const uchar *chars = reinterpret_cast<const uchar *>(windows1252.chars);
    const int n = windows1252.used();
    int kinds = n > 0 && (edgeBlank(char(chars[0])) || edgeBlank(char(chars[n - 1]))) ? kQuote : 0;
    for (int i = 0; i < n; ++i)
        kinds |= m_kind[chars[i]];
    if (kinds & kQuote)
        put('"');
    if (!(kinds & kConvert)) {
        put(windows1252.chars, n);
    } else {
        // ASCII is copied as it is; any other character's UTF-8 as four
        // bytes with the end moved by its length: one store instead of a
        // copy of variable length. The room that add() reserves covers the
        // bytes written past the end. The characters are read from a copy
        // of their own, which no store to the list can touch.
        const Utf8Table &table = utf8();
        uchar own[ShortString::kCapacity];
        std::memcpy(own, chars, sizeof own);  // all 80: a copy of fixed size is a few moves
        char *out = m_end;
        for (int i = 0; i < n; ++i) {
            const uchar c = own[i];
            if (c < 0x80 && c != '"') {
                *out++ = char(c);
            } else {
                std::memcpy(out, table.bytes[c], 4);
                out += table.length[c];
            }
        }
        m_end = out;
    }
    if (kinds & kQuote)
        put('"');
}

void ListWriter::add(const TWort &w)
{
    // Two texts of 80 characters, each at most 6 bytes when every one is a
    // doubled quote or a 3-byte character, plus numbers and time stamps.
    reserve(2 * (80 * 6 + 2) + 16 * 32);
    number(w.Lektion);
    put(m_sep);
    text(w.Latein);
    put(m_sep);
    text(w.Deutsch);
    if (m_progress) {
        for (int value : {int(w.Status), int(w.Ergebnis), int(w.Richtig1), int(w.Richtig2),
                          int(w.Richtig3), int(w.Falsch), int(w.Durchgaenge)}) {
            put(m_sep);
            number(value);
        }
        for (double days : {w.Eingegeben, w.Geuebt, w.Gefragt, w.RichtigAm, w.TagMarke,
                            w.WocheMarke, w.MonatMarke, w.FehlerAm}) {
            put(m_sep);
            const QByteArray text = stamp(days);
            put(text.constData(), text.size());
        }
    }
    put('\r');
    put('\n');
    m_used = m_end - m_out.data();
}

QByteArray writeList(const QVector<TWort> &words, QChar separator, bool progress)
{
    ListWriter writer(separator, progress);
    for (const TWort &w : words)
        writer.add(w);
    return writer.bytes();
}

} // namespace lists
