#include "listreader.h"

#include "ansitext.h"
#include "twort.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

bool ListReading::accepted() const
{
    return general.isEmpty() && refusedRows() == 0;
}

int ListReading::refusedRows() const
{
    int refused = 0;
    for (const ListRow &row : rows)
        refused += row.problems.isEmpty() ? 0 : 1;
    return refused;
}

QStringList ListReading::messages() const
{
    QStringList all = general;
    for (const ListRow &row : rows)
        all += row.problems;
    return all;
}

namespace lists {
namespace {

const QString kPage = QStringLiteral("Seite");
const QString kLatin = QStringLiteral("Latein");
const QString kGerman = QStringLiteral("Deutsch");

QString decode(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: an older list saved on Windows.
    return ansi::toUnicode(body);
}

bool isBlank(char16_t c, char16_t separator)
{
    return c != separator && (c == u' ' || c == u'\t');
}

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
    Scanner(QString &text, QChar separator)
        : m_at(reinterpret_cast<char16_t *>(text.data())), m_end(m_at + text.size()),
          m_sep(separator.unicode())
    {
    }

    bool atEnd() const { return m_at >= m_end; }

    void next(RawRow &row)
    {
        row.line = m_line;
        row.fields.clear();
        row.broken.clear();
        row.problem.clear();
        row.unclosed = false;
        for (;;) {
            bool broken = false;
            row.fields.append(field(row, broken));
            row.broken.append(broken);
            if (row.unclosed)
                return;
            if (m_at < m_end && *m_at == m_sep) {
                ++m_at;
                continue;
            }
            endLine();
            return;
        }
    }

private:
    bool atLineEnd() const { return m_at >= m_end || *m_at == u'\n' || *m_at == u'\r'; }

    void endLine()
    {
        if (m_at < m_end && *m_at == u'\r')
            ++m_at;
        if (m_at < m_end && *m_at == u'\n')
            ++m_at;
        ++m_line;
    }

    void skipBlanks()
    {
        while (m_at < m_end && isBlank(*m_at, m_sep))
            ++m_at;
    }

    QStringView field(RawRow &row, bool &broken)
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

    QStringView quoted(RawRow &row, bool &broken)
    {
        ++m_at;
        char16_t *start = m_at;
        bool doubled = false;
        for (;;) {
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
                if (c == u'\n' || m_at + 1 >= m_end || m_at[1] != u'\n')
                    ++m_line;
            }
            ++m_at;
        }
        QStringView value(start, m_at - start);
        ++m_at;
        if (doubled)
            value = unescape(start, m_at - 1);
        skipBlanks();
        if (!atLineEnd() && *m_at != m_sep) {
            if (row.problem.isEmpty())
                row.problem = QStringLiteral("Zeile %1: Nach einem schließenden Anführungszeichen "
                                             "steht noch Text im selben Feld.").arg(m_line);
            while (!atLineEnd() && *m_at != m_sep)
                ++m_at;
        }
        return value;
    }

    // The field from `begin` to `end` with each "" as one ", in its place.
    static QStringView unescape(char16_t *begin, const char16_t *end)
    {
        char16_t *out = begin;
        const char16_t *in = begin;
        while (in < end) {
            // Up to and with the first quote of a pair, then past the second.
            const char16_t *quote = std::find(in, end, u'"');
            const qsizetype run = quote - in + (quote < end ? 1 : 0);
            std::memmove(out, in, size_t(run) * sizeof(char16_t));
            out += run;
            in = quote + 2;
        }
        return QStringView(begin, out - begin);
    }

    char16_t *m_at;
    const char16_t *m_end;
    char16_t m_sep;
    int m_line = 1;
};

// The separator that occurs outside quotes in the first row that is not blank.
QChar findSeparator(const QString &text)
{
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false, seenContent = false;
    for (QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
            seenContent = true;
        } else if (quoted) {
            continue;
        } else if (c == u'\n' || c == u'\r') {
            if (seenContent || semicolons + commas + tabs > 0)
                break;
        } else if (c == u';') {
            ++semicolons;
        } else if (c == u',') {
            ++commas;
        } else if (c == u'\t') {
            ++tabs;
        } else if (c != u' ') {
            seenContent = true;
        }
    }
    if (semicolons >= commas && semicolons >= tabs && semicolons > 0)
        return u';';
    if (tabs >= commas && tabs > 0)
        return u'\t';
    return commas > 0 ? u',' : u';';
}

bool isBlankRow(const RawRow &row)
{
    for (QStringView f : row.fields) {
        if (!f.isEmpty())
            return false;
    }
    return !row.unclosed && row.problem.isEmpty();
}

struct Columns
{
    int page = -1;
    int latin = -1;
    int german = -1;
    int needed() const { return std::max({page, latin, german}) + 1; }
};

// A header row names at least one of the known columns.
std::optional<Columns> headerColumns(const RawRow &row)
{
    Columns columns;
    bool named = false;
    for (int i = 0; i < row.fields.size(); ++i) {
        const QString name = row.fields.at(i).toString().toLower();
        if ((name == u"seite" || name == u"lektion") && columns.page < 0)
            columns.page = i, named = true;
        else if (name == u"latein" && columns.latin < 0)
            columns.latin = i, named = true;
        else if (name == u"deutsch" && columns.german < 0)
            columns.german = i, named = true;
    }
    return named ? std::optional<Columns>(columns) : std::nullopt;
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

void checkText(const RawRow &raw, int column, const QString &name, QStringList &problems)
{
    const QStringView text = raw.fields.at(column);
    const auto where = [&] { return QStringLiteral("Zeile %1, Feld „%2“: ").arg(raw.line).arg(name); };
    if (raw.broken.at(column)) {
        problems << where() + QStringLiteral("Ein Feld darf keinen Zeilenumbruch enthalten.");
        return;
    }
    // Most texts are printable ASCII all through.
    qsizetype plain = 0;
    while (plain < text.size() && text[plain].unicode() >= 0x20 && text[plain].unicode() < 0x7F)
        ++plain;
    for (qsizetype i = plain; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c.unicode() >= 0x20 && c.unicode() < 0x7F) || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF))
            continue;
        if (!ansi::canEncode(c)) {
            char32_t point = c.unicode();
            QString shown(c);
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                point = QChar::surrogateToUcs4(c, text.at(i + 1));
                shown = text.mid(i, 2).toString();
            } else if (c.isSurrogate()) {
                shown = QStringLiteral("?");
            }
            problems << where() + QStringLiteral("Das Zeichen „%1“ (%2) kann die Wörterdatei nicht speichern.")
                                    .arg(shown, codePoint(point));
            return;
        }
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            problems << where() + QStringLiteral("Der Text enthält ein Steuerzeichen (%1).").arg(codePoint(c.unicode()));
            return;
        }
    }
    if (text.size() > kMaxTextLength)
        problems << where() + QStringLiteral("Der Text ist %1 Zeichen lang, möglich sind höchstens %2.")
                                .arg(text.size()).arg(kMaxTextLength);
}

ListRow makeRow(const RawRow &raw, const Columns &columns, std::optional<qint32> page)
{
    ListRow row;
    row.line = raw.line;
    if (columns.latin < raw.fields.size())
        row.latin = raw.fields.at(columns.latin);
    if (columns.german < raw.fields.size())
        row.german = raw.fields.at(columns.german);
    if (!raw.problem.isEmpty())
        row.problems << raw.problem;
    if (raw.unclosed) {
        row.problems << QStringLiteral("Zeile %1: Ein Anführungszeichen wird bis zum Ende der Liste "
                                       "nicht geschlossen.").arg(raw.line);
        return row;
    }
    if (raw.fields.size() < columns.needed()) {
        row.problems << QStringLiteral("Zeile %1: Zu wenige Spalten (%2 statt %3).")
                            .arg(raw.line).arg(raw.fields.size()).arg(columns.needed());
        return row;
    }
    if (page) {
        row.page = *page;
    } else {
        bool ok = false;
        const QStringView text = raw.fields.at(columns.page);
        row.page = text.toInt(&ok);
        if (!ok || raw.broken.at(columns.page))
            row.problems << QStringLiteral("Zeile %1, Feld „%2“: „%3“ ist keine ganze Zahl zwischen "
                                           "-2147483648 und 2147483647.")
                                .arg(raw.line).arg(kPage, text.left(20));
    }
    if (row.latin.isEmpty())
        row.problems << QStringLiteral("Zeile %1, Feld „%2“: Der lateinische Text fehlt.")
                            .arg(raw.line).arg(kLatin);
    else
        checkText(raw, columns.latin, kLatin, row.problems);
    checkText(raw, columns.german, kGerman, row.problems);
    return row;
}

} // namespace

ListReading readList(const QByteArray &bytes, std::optional<qint32> page)
{
    ListReading reading;
    reading.text = decode(bytes);
    Scanner scanner(reading.text, findSeparator(reading.text));

    // A line end is one byte '\n' in every encoding read; a guess is enough.
    reading.rows.reserve(std::count(bytes.cbegin(), bytes.cend(), '\n') + 1);
    std::optional<Columns> columns;
    RawRow raw;
    while (!scanner.atEnd()) {
        scanner.next(raw);
        if (isBlankRow(raw))
            continue;
        if (!columns) {
            columns = headerColumns(raw);
            if (columns) {
                const int line = raw.line;
                if (columns->latin < 0)
                    reading.general << QStringLiteral("Zeile %1: In der Kopfzeile fehlt die Spalte „%2“.")
                                           .arg(line).arg(kLatin);
                if (columns->german < 0)
                    reading.general << QStringLiteral("Zeile %1: In der Kopfzeile fehlt die Spalte „%2“.")
                                           .arg(line).arg(kGerman);
                if (columns->latin < 0 || columns->german < 0)
                    return reading;
                if (columns->page < 0 && page)
                    columns->page = columns->latin;  // not read: the given page counts
            } else if (raw.fields.size() >= 3) {
                columns = Columns{0, 1, 2};
            } else {
                columns = Columns{page ? 0 : -1, 0, 1};
            }
            if (columns->page < 0) {
                reading.general << QStringLiteral("Die Liste nennt keine Seiten. Bitte geben Sie eine "
                                                  "Seite für alle Zeilen an.");
                return reading;
            }
            if (raw.fields.size() > 0 && headerColumns(raw) && !raw.unclosed)
                continue;
        }
        reading.rows.append(makeRow(raw, *columns, page));
    }
    if (reading.rows.isEmpty() && reading.general.isEmpty())
        reading.general << QStringLiteral("Die Liste enthält keine Wörter.");
    checkPageSizes(reading);
    return reading;
}

void checkPageSizes(ListReading &reading, const QHash<qint32, int> &existing)
{
    QHash<qint32, int> counts = existing;
    // Rows of one page mostly follow each other: their count is kept at hand.
    int *pageCount = nullptr;
    qint32 countedPage = 0;
    for (ListRow &row : reading.rows) {
        if (!row.problems.isEmpty())
            continue;
        if (!pageCount || row.page != countedPage) {
            pageCount = &counts[row.page];
            countedPage = row.page;
        }
        const int count = ++*pageCount;
        if (count == kMaxWordsPerPage + 1) {
            const int before = existing.value(row.page);
            row.problems << (before > 0
                ? QStringLiteral("Zeile %1: Seite %2 hätte damit mehr als %3 Wörter (%4 stehen schon "
                                 "in der Wörterdatei).").arg(row.line).arg(row.page).arg(kMaxWordsPerPage).arg(before)
                : QStringLiteral("Zeile %1: Seite %2 hätte damit mehr als %3 Wörter.")
                      .arg(row.line).arg(row.page).arg(kMaxWordsPerPage));
        } else if (count > kMaxWordsPerPage + 1) {
            row.problems << QStringLiteral("Zeile %1: Auch dieses Wort passt nicht mehr auf Seite %2.")
                                .arg(row.line).arg(row.page);
        }
    }
}

QHash<qint32, int> wordsPerPage(const QByteArray &wordFileBytes)
{
    QHash<qint32, int> counts;
    const qsizetype whole = wordFileBytes.size() / kRecordSize * kRecordSize;
    for (qsizetype at = 0; at < whole; at += kRecordSize) {
        const char *record = wordFileBytes.constData() + at;
        if (record[offsetof(TWort, Art)] != TWort::kWordKind)
            continue;
        qint32 page;
        std::memcpy(&page, record + offsetof(TWort, Lektion), sizeof page);
        ++counts[page];
    }
    return counts;
}

} // namespace lists
