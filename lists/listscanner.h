#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

// The reader's split of a list's text into rows and fields.
namespace lists {

// One row as it stands in the text, split into fields.
struct RawRow
{
    int line = 0;
    QVarLengthArray<QStringView, 8> fields;  // into the list's text
    QVarLengthArray<bool, 8> broken;         // the field held a line break
    QString problem;                         // malformed quoting
    bool unclosed = false;
};

// Splits the text into rows; works on the UTF-16 units, as a list is
// mostly ASCII and the separators, quotes and line ends are all below 0x80.
// A quoted field with "" is unescaped where it stands: it only gets
// shorter, and the scan has passed it.
class Scanner
{
public:
    Scanner(QString &text, QChar separator, qsizetype from = 0, int line = 1, bool html = false)
        : m_at(reinterpret_cast<char16_t *>(text.data()) + from),
          m_end(reinterpret_cast<char16_t *>(text.data()) + text.size()), m_sep(separator.unicode()),
          m_html(html), m_line(line)
    {
    }

    bool atEnd() const { return m_at >= m_end; }
    void next(RawRow &row);

private:
    bool atLineEnd() const { return m_at >= m_end || *m_at == u'\n' || *m_at == u'\r'; }
    void endLine();
    void skipBlanks();
    QStringView field(RawRow &row, bool &broken);
    QStringView quoted(RawRow &row, bool &broken);
    static QStringView unescape(char16_t *begin, const char16_t *end);

    char16_t *m_at;
    const char16_t *m_end;
    char16_t m_sep;
    bool m_html;
    int m_line;
};

bool isBlankRow(const RawRow &row);

// The columns up to the last one with text: spreadsheets pad rows with
// empty columns.
int usedColumns(const RawRow &row);

} // namespace lists
