/*
 * Splits a list's text into rows of field views over the same buffer, moving one pointer forward
 * through its UTF-16 units. next reads fields until the line ends, consuming the separator between
 * them. The line counter advances with each line end, including those inside quoted fields, so a
 * row's line is where it begins. Quoted fields with doubled quotes are rewritten in place by
 * unescape, and with html on, markup is rewritten by decodeHtml; both write only within the field
 * just passed. isBlankRow and usedColumns judge a finished row.
 */
#include "listscanner.h"

#include "listtext.h"

#include <algorithm>
#include <cstring>

namespace lists {

void Scanner::next(RawRow &row)
{
    row.line = m_line;
    row.fields.clear();
    row.broken.clear();
    row.problem.clear();
    row.unclosed = false;
    for (;;) {
        bool broken = false;
        QStringView value = field(row, broken);
        // After decoding, the field is trimmed again, since removed tags can leave spaces at its
        // edges.
        if (m_html && (value.contains(u'<') || value.contains(u'&'))) {
            // The field lies in the list's text, which the scan may change.
            auto *at = const_cast<char16_t *>(value.utf16());
            value = QStringView(at, decodeHtml(at, value.size())).trimmed();
        }
        row.fields.append(value);
        row.broken.append(broken);
        // An unclosed quote took the rest of the text, so there is no line end to consume.
        if (row.unclosed)
            return;
        // A separator always starts another field, so "a;b;" gives three fields, the last one
        // empty.
        if (m_at < m_end && *m_at == m_sep) {
            ++m_at;
            continue;
        }
        endLine();
        return;
    }
}

void Scanner::endLine()
{
    // Takes "\r\n", a lone "\n" or a lone "\r" as one line end; at the end of the text it still
    // counts a line.
    if (m_at < m_end && *m_at == u'\r')
        ++m_at;
    if (m_at < m_end && *m_at == u'\n')
        ++m_at;
    ++m_line;
}

void Scanner::skipBlanks()
{
    // Blanks equal to the separator are kept, so in a tab-separated list a tab still ends an empty
    // field.
    while (m_at < m_end && *m_at != m_sep && (*m_at == u' ' || *m_at == u'\t'))
        ++m_at;
}

QStringView Scanner::field(RawRow &row, bool &broken)
{
    skipBlanks();
    if (m_at < m_end && *m_at == u'"')
        return quoted(row, broken);
    char16_t *start = m_at;
    while (m_at < m_end && *m_at != m_sep && *m_at != u'\n' && *m_at != u'\r')
        ++m_at;
    const QStringView value(start, m_at - start);
    // Only a character at an edge that may be a space needs trimming.
    if (value.isEmpty() || (value.front().unicode() > 0x20 && value.front().unicode() < 0x80
                            && value.back().unicode() > 0x20 && value.back().unicode() < 0x80))
        return value;
    return value.trimmed();
}

QStringView Scanner::quoted(RawRow &row, bool &broken)
{
    ++m_at;
    char16_t *start = m_at;
    bool doubled = false;
    for (;;) {
        // Stops at a quote or at any unit up to '\r', so line ends inside the field are counted.
        while (m_at < m_end && *m_at > u'\r' && *m_at != u'"')
            ++m_at;
        if (m_at >= m_end) {
            row.unclosed = true;
            return QStringView(start, m_end - start);
        }
        const char16_t c = *m_at;
        if (c == u'"') {
            if (m_at + 1 < m_end && m_at[1] == u'"') {
                doubled = true;
                m_at += 2;
                continue;
            }
            break;
        }
        if (c == u'\n' || c == u'\r') {
            broken = true;
            // A "\r\n" pair counts as one line, at its '\n'.
            if (c == u'\n' || m_at + 1 >= m_end || m_at[1] != u'\n')
                ++m_line;
        }
        ++m_at;
    }
    QStringView value(start, m_at - start);
    ++m_at;
    // m_at - 1 is the closing quote; every quote before it is one of a doubled pair, which
    // unescape relies on.
    if (doubled)
        value = unescape(start, m_at - 1);
    skipBlanks();
    if (!atLineEnd() && *m_at != m_sep) {
        if (row.problem.isEmpty())
            row.problem = QStringLiteral("Zeile %1: Nach einem schließenden Anführungszeichen "
                                         "steht noch Text im selben Feld.").arg(m_line);
        // The stray text is skipped and never added to the field.
        while (!atLineEnd() && *m_at != m_sep)
            ++m_at;
    }
    return value;
}

// The field from `begin` to `end` with each "" as one ", in its place.
QStringView Scanner::unescape(char16_t *begin, const char16_t *end)
{
    char16_t *out = begin;
    const char16_t *in = begin;
    while (in < end) {
        // Up to and with the first quote of a pair, then past the second.
        const char16_t *quote = std::find(in, end, u'"');
        // For a""b, the first run copies "a" and one quote; the next starts at b, finds no quote
        // and copies to the end, giving a"b. `in` then jumps past `end`, which ends the loop.
        const qsizetype run = quote - in + (quote < end ? 1 : 0);
        // memmove, because `out` trails `in` and the two ranges overlap.
        std::memmove(out, in, size_t(run) * sizeof(char16_t));
        out += run;
        in = quote + 2;
    }
    return QStringView(begin, out - begin);
}

bool isBlankRow(const RawRow &row)
{
    for (QStringView f : row.fields) {
        if (!f.isEmpty())
            return false;
    }
    // A row of only separators, or one holding a quoted "", is blank; a row with an unclosed quote
    // or a quoting problem is kept, so its reason is shown.
    return !row.unclosed && row.problem.isEmpty();
}

int usedColumns(const RawRow &row)
{
    int used = int(row.fields.size());
    while (used > 0 && row.fields.at(used - 1).isEmpty())
        --used;
    return used;
}

} // namespace lists
