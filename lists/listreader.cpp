#include "listreader.h"

#include "ansitext.h"
#include "listtext.h"
#include "twort.h"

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
    Scanner(QString &text, QChar separator, qsizetype from = 0, int line = 1, bool html = false)
        : m_at(reinterpret_cast<char16_t *>(text.data()) + from),
          m_end(reinterpret_cast<char16_t *>(text.data()) + text.size()), m_sep(separator.unicode()),
          m_html(html), m_line(line)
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
            QStringView value = field(row, broken);
            if (m_html && (value.contains(u'<') || value.contains(u'&'))) {
                // The field lies in the list's text, which the scan may change.
                auto *at = const_cast<char16_t *>(value.utf16());
                value = QStringView(at, decodeHtml(at, value.size())).trimmed();
            }
            row.fields.append(value);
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
    bool m_html;
    int m_line;
};

bool isBlankRow(const RawRow &row)
{
    for (QStringView f : row.fields) {
        if (!f.isEmpty())
            return false;
    }
    return !row.unclosed && row.problem.isEmpty();
}

// The columns up to the last one with text: spreadsheets pad rows with
// empty columns.
int usedColumns(const RawRow &row)
{
    int used = int(row.fields.size());
    while (used > 0 && row.fields.at(used - 1).isEmpty())
        --used;
    return used;
}

struct Columns
{
    int page = -1;
    int latin = -1;
    int german = -1;
    int needed() const { return std::max({page, latin, german}) + 1; }
};

bool isWholeNumber(QStringView text)
{
    bool ok = false;
    static_cast<void>(text.toLongLong(&ok));
    return ok;
}

// A header row names at least two of the known columns and holds no number,
// so a word such as "Seite" in a row of words does not make it one.
std::optional<Columns> headerColumns(const RawRow &row)
{
    Columns columns;
    int named = 0;
    for (int i = 0; i < row.fields.size(); ++i) {
        const QStringView field = row.fields.at(i);
        if (isWholeNumber(field))
            return std::nullopt;
        const QString name = field.toString().toLower();
        if ((name == u"seite" || name == u"lektion") && columns.page < 0)
            columns.page = i, ++named;
        else if (name == u"latein" && columns.latin < 0)
            columns.latin = i, ++named;
        else if (name == u"deutsch" && columns.german < 0)
            columns.german = i, ++named;
    }
    return named >= 2 ? std::optional<Columns>(columns) : std::nullopt;
}

// A first row made only of column names, in German or another language,
// that is not a header this reader understands: its words are no word.
bool looksLikeHeader(const RawRow &row)
{
    static const QStringList names = {
        QStringLiteral("seite"), QStringLiteral("lektion"), QStringLiteral("latein"), QStringLiteral("deutsch"), QStringLiteral("wort"), QStringLiteral("vokabel"), QStringLiteral("bedeutung"),
        QStringLiteral("übersetzung"), QStringLiteral("page"), QStringLiteral("lesson"), QStringLiteral("unit"), QStringLiteral("chapter"), QStringLiteral("latin"), QStringLiteral("german"),
        QStringLiteral("english"), QStringLiteral("word"), QStringLiteral("translation"), QStringLiteral("meaning"), QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("tags"),
        QStringLiteral("allemand"), QStringLiteral("tedesco"), QStringLiteral("alemán"), QStringLiteral("latín"), QStringLiteral("latino"), QStringLiteral("página"),
    };
    int named = 0;
    for (QStringView field : row.fields) {
        if (field.isEmpty())
            continue;
        if (!names.contains(field.toString().toLower()))
            return false;
        ++named;
    }
    return named >= 2;
}

// The lines before the rows: Excel's "sep=X" and a flashcard program's
// "#key:value" lines.
struct Preamble
{
    qsizetype start = 0;  // where the first row begins
    int line = 1;         // its line
    std::optional<QChar> separator;
    bool html = false;
    QList<int> ignored;   // columns that hold no words (tags, deck ...)
    QStringList problems;
};

std::optional<QChar> namedSeparator(const QString &name)
{
    static const QHash<QString, QChar> known = {
        {QStringLiteral("tab"), u'\t'}, {QStringLiteral("\t"), u'\t'}, {QStringLiteral("semicolon"), u';'}, {QStringLiteral(";"), u';'},
        {QStringLiteral("comma"), u','}, {QStringLiteral(","), u','}, {QStringLiteral("pipe"), u'|'}, {QStringLiteral("|"), u'|'},
    };
    const auto it = known.constFind(name.toLower());
    return it == known.cend() ? std::nullopt : std::optional<QChar>(*it);
}

Preamble readPreamble(const QString &text)
{
    Preamble p;
    while (p.start < text.size()) {
        qsizetype end = p.start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = QStringView(text).mid(p.start, end - p.start);
        const qsizetype colon = line.indexOf(u':');
        if (p.line == 1 && line.startsWith(QLatin1StringView("sep="), Qt::CaseInsensitive)) {
            p.separator = namedSeparator(line.mid(4).toString());
            if (!p.separator)
                p.problems << QStringLiteral("Zeile 1: Das Trennzeichen „%1“ aus „sep=“ wird nicht "
                                             "unterstützt; möglich sind ; , | und Tabulator.").arg(line.mid(4));
        } else if (line.startsWith(u'#') && colon > 1) {
            const QString key = line.mid(1, colon - 1).trimmed().toString().toLower();
            const QString value = line.mid(colon + 1).trimmed().toString();
            if (key == u"separator") {
                p.separator = namedSeparator(value);
                if (!p.separator)
                    p.problems << QStringLiteral("Zeile %1: Das Trennzeichen „%2“ wird nicht unterstützt; "
                                                 "möglich sind tab, comma, semicolon und pipe.").arg(p.line).arg(value);
            } else if (key == u"html") {
                p.html = value.compare(u"true", Qt::CaseInsensitive) == 0;
            } else if (key.endsWith(u" column") && value.toInt() > 0) {
                p.ignored << value.toInt() - 1;
            }
        } else {
            break;
        }
        p.start = end;
        if (p.start < text.size() && text[p.start] == u'\r')
            ++p.start;
        if (p.start < text.size() && text[p.start] == u'\n')
            ++p.start;
        ++p.line;
    }
    return p;
}

// The first rows of the list, as the layout is found from them.
struct Sample
{
    QList<int> fields;  // the number of fields of each row
    QList<int> used;    // the columns with text of each row but a header
    bool header = false;

    // The columns with text of most rows, the more when as many rows have fewer.
    int width() const
    {
        int best = 0;
        for (int n : used) {
            if (used.count(n) > used.count(best) || (used.count(n) == used.count(best) && n > best))
                best = n;
        }
        return best;
    }
};

Sample sampleRows(const QString &text, const Preamble &preamble, QChar separator)
{
    constexpr int kRows = 20;
    // A copy: the scan changes the text it reads.
    qsizetype end = preamble.start;
    for (int lines = 0; lines < kRows && end < text.size(); ++lines) {
        const qsizetype next = text.indexOf(u'\n', end);
        end = next < 0 ? text.size() : next + 1;
    }
    QString part = text.mid(preamble.start, end - preamble.start);
    Scanner scanner(part, separator, 0, preamble.line, preamble.html);
    Sample sample;
    RawRow raw;
    while (!scanner.atEnd() && sample.fields.size() < kRows) {
        scanner.next(raw);
        if (isBlankRow(raw) || raw.unclosed)
            continue;
        if (sample.fields.isEmpty())
            sample.header = headerColumns(raw).has_value();
        if (!sample.fields.isEmpty() || !sample.header)
            sample.used << usedColumns(raw);
        sample.fields << int(raw.fields.size());
    }
    return sample;
}

// The separator that splits the first rows into the same number of columns,
// tab before semicolon before comma; failing that, the one that splits most.
QChar findSeparator(const QString &text, const Preamble &preamble)
{
    QChar best = u';';
    qsizetype bestSplit = 0;
    for (QChar candidate : {QChar(u'\t'), QChar(u';'), QChar(u',')}) {
        const QList<int> counts = sampleRows(text, preamble, candidate).fields;
        if (!counts.isEmpty() && counts.first() >= 2 && counts.count(counts.first()) == counts.size())
            return candidate;
        const qsizetype split = std::count_if(counts.cbegin(), counts.cend(), [](int n) { return n >= 2; });
        if (split > bestSplit)
            best = candidate, bestSplit = split;
    }
    return best;
}

// Without a header: page, Latin and German in the first columns with text
// that hold words, Latin and German alone when only two do.
Columns headerlessColumns(int width, const QList<int> &ignored, std::optional<qint32> page)
{
    QList<int> words;
    for (int i = 0; i < width; ++i) {
        if (!ignored.contains(i))
            words << i;
    }
    if (words.size() >= 3)
        return Columns{words[0], words[1], words[2]};
    if (words.size() == 2)
        return Columns{page ? words[0] : -1, words[0], words[1]};
    return Columns{page ? 0 : -1, 0, 1};
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void checkText(const RawRow &raw, int column, const QString &name, QStringList &problems)
{
    const QStringView text = raw.fields.at(column);
    const auto where = [&] { return QStringLiteral("Zeile %1, Feld „%2“: ").arg(raw.line).arg(name); };
    if (raw.broken.at(column)) {
        problems << where() + QStringLiteral("Ein Feld darf keinen Zeilenumbruch enthalten.");
        return;
    }
    if (text.trimmed().isEmpty()) {
        problems << where() + (name == kLatin ? QStringLiteral("Der lateinische Text fehlt.")
                                                             : QStringLiteral("Der deutsche Text fehlt."));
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
        if (isControl(c.unicode())) {
            problems << where() + QStringLiteral("Der Text enthält ein Steuerzeichen (%1).").arg(codePoint(c.unicode()));
            return;
        }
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
    }
    if (text.size() > kMaxTextLength)
        problems << where() + QStringLiteral("Der Text ist %1 Zeichen lang, möglich sind höchstens %2.")
                                .arg(text.size()).arg(kMaxTextLength);
}

// `text` is the text the fields lie in.
ListRow makeRow(const RawRow &raw, const QString &text, const Columns &columns, int width,
                std::optional<qint32> page, bool mixed)
{
    const auto span = [&text](QStringView field) { return TextSpan{field.data() - text.constData(), field.size()}; };
    ListRow row;
    row.line = raw.line;
    if (columns.latin < raw.fields.size())
        row.latin = span(raw.fields.at(columns.latin));
    if (columns.german < raw.fields.size())
        row.german = span(raw.fields.at(columns.german));
    if (page) {
        row.page = *page;
        row.pageKnown = true;
    }
    if (!raw.problem.isEmpty())
        row.problems << raw.problem;
    if (raw.unclosed) {
        row.problems << QStringLiteral("Zeile %1: Ein Anführungszeichen wird bis zum Ende der Liste "
                                       "nicht geschlossen.").arg(raw.line);
        return row;
    }
    if (mixed && std::any_of(raw.fields.cbegin(), raw.fields.cend(),
                             [](QStringView f) { return f.contains(QChar::ReplacementCharacter); })) {
        row.problems << QStringLiteral("Zeile %1: Die Zeile ist nicht wie die übrigen Zeilen als UTF-8 "
                                       "gespeichert. Bitte speichern Sie die ganze Liste als UTF-8.").arg(raw.line);
        return row;
    }
    if (raw.fields.size() < columns.needed()) {
        row.problems << QStringLiteral("Zeile %1: Zu wenige Spalten (%2 statt %3).")
                            .arg(raw.line).arg(raw.fields.size()).arg(columns.needed());
        return row;
    }
    if (usedColumns(raw) > width) {
        row.problems << QStringLiteral("Zeile %1: Zu viele Spalten (%2 statt %3).")
                            .arg(raw.line).arg(usedColumns(raw)).arg(width);
        return row;
    }
    if (!page) {
        bool ok = false;
        const QStringView field = raw.fields.at(columns.page);
        row.page = field.toInt(&ok);
        row.pageKnown = ok && !raw.broken.at(columns.page);
        if (!row.pageKnown) {
            row.pageText = span(field);
            row.problems << QStringLiteral("Zeile %1, Feld „%2“: „%3“ ist keine ganze Zahl zwischen "
                                           "-2147483648 und 2147483647.")
                                .arg(raw.line).arg(kPage, field.left(20));
        }
    }
    checkText(raw, columns.latin, kLatin, row.problems);
    checkText(raw, columns.german, kGerman, row.problems);
    return row;
}

} // namespace

ListReading readList(const QByteArray &bytes, std::optional<qint32> page)
{
    ListReading reading;
    DecodedList decoded = decodeList(bytes);
    reading.m_text = std::move(decoded.text);
    // The scan rewrites the text in place; the rows hold where their fields ended up.
    QString &text = reading.m_text;
    const Preamble preamble = readPreamble(text);
    if (!preamble.problems.isEmpty()) {
        reading.general = preamble.problems;
        return reading;
    }
    const QChar separator = preamble.separator ? *preamble.separator : findSeparator(text, preamble);
    int width = sampleRows(text, preamble, separator).width();
    Scanner scanner(text, separator, preamble.start, preamble.line, preamble.html);

    // A line end is one byte '\n' in every encoding read; a guess is enough.
    reading.rows.reserve(std::count(bytes.cbegin(), bytes.cend(), '\n') + 1);
    std::optional<Columns> columns;
    bool headerLike = false;
    RawRow raw;
    while (!scanner.atEnd()) {
        scanner.next(raw);
        if (isBlankRow(raw))
            continue;
        if (!columns) {
            const std::optional<Columns> header = raw.unclosed ? std::nullopt : headerColumns(raw);
            columns = header ? *header : headerlessColumns(width, preamble.ignored, page);
            if (header) {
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
            }
            if (columns->page < 0) {
                reading.general << QStringLiteral("Die Liste nennt keine Seiten. Bitte geben Sie eine "
                                                  "Seite für alle Zeilen an.");
                return reading;
            }
            if (header) {
                width = usedColumns(raw);
                continue;
            }
            headerLike = looksLikeHeader(raw);
        }
        ListRow &row = reading.rows.emplace_back(makeRow(raw, text, *columns, width, page, decoded.mixed));
        if (std::exchange(headerLike, false))
            row.problems.prepend(QStringLiteral("Zeile %1 sieht wie eine Kopfzeile aus, vielleicht in einer "
                                                "anderen Sprache. Bitte nennen Sie die Spalten „%2“, „%3“ und "
                                                "„%4“ oder löschen Sie die Zeile.")
                                     .arg(raw.line).arg(kPage, kLatin, kGerman));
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
