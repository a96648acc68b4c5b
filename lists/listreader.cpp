/*
 * Turns the bytes of a word list into a ListReading. The text is decoded and moved into the
 * reading, the preamble is read, and the separator and column width are settled; then a Scanner
 * splits the rest into raw rows. The first non-blank row decides the columns: either it is a
 * header, which then becomes no row, or the columns come from the sampled width. Every later row
 * goes through makeRow, which stores its fields as offsets into the kept text and collects its
 * problems, with checkText testing the Latin and German fields. checkPageSizes then refuses rows
 * past the word limit of a page, and wordsPerPage supplies the counts already in a word file so
 * the same check can run against it.
 */
#include "listreader.h"

#include "ansitext.h"
#include "listlayout.h"
#include "listpreamble.h"
#include "listtext.h"
#include "twort.h"

#include <algorithm>
#include <cstring>

bool ListReading::accepted() const
{
    // Refusal lives only in each row's problems, so rows refused by a later checkPageSizes call
    // count here too.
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

QString codePoint(char32_t c)
{
    // Uppercase hex padded to at least four digits: 0x7 gives "U+0007", 0x1F600 gives "U+1F600".
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
}

bool isControl(char16_t c)
{
    // Covers C0 controls, DEL and the C1 range; tab and line ends are among them, so a field
    // holding a tab is refused.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Adds at most one problem per field and stops at the first: a line break, then an empty text,
// then the first character that is a control or that ansi::canEncode rejects. Only when every
// character passes is the length compared with kMaxTextLength, counted in UTF-16 units.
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
    // The loop starts past the ASCII run, since those characters always pass.
    for (qsizetype i = plain; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Printable ASCII and 0xA0–0xFF pass without asking ansi::canEncode.
        if ((c.unicode() >= 0x20 && c.unicode() < 0x7F) || (c.unicode() >= 0xA0 && c.unicode() <= 0xFF))
            continue;
        if (isControl(c.unicode())) {
            problems << where() + QStringLiteral("Der Text enthält ein Steuerzeichen (%1).").arg(codePoint(c.unicode()));
            return;
        }
        if (!ansi::canEncode(c)) {
            char32_t point = c.unicode();
            QString shown(c);
            // A supplementary character is shown and numbered as its pair, as U+1F600 rather than
            // its high surrogate; a lone surrogate is shown as "?".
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
    // Fields must be views into `text`: a span is a field's offset from the start of `text` plus
    // its length.
    const auto span = [&text](QStringView field) { return TextSpan{field.data() - text.constData(), field.size()}; };
    ListRow row;
    row.line = raw.line;
    // A short row still keeps the fields it has, so a refused row can be shown.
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
    // Each structural refusal here and below ends the checks, so a row gets one such reason
    // besides any quoting problem from the scan.
    if (raw.unclosed) {
        row.problems << QStringLiteral("Zeile %1: Ein Anführungszeichen wird bis zum Ende der Liste "
                                       "nicht geschlossen.").arg(raw.line);
        return row;
    }
    // In a mixed list, U+FFFD marks bytes that were not UTF-8; only rows holding it are refused.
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
    // Trailing empty fields do not count, so spreadsheet padding is allowed: with width 3,
    // "3;amo;lieben;;" uses 3.
    if (usedColumns(raw) > width) {
        row.problems << QStringLiteral("Zeile %1: Zu viele Spalten (%2 statt %3).")
                            .arg(raw.line).arg(usedColumns(raw)).arg(width);
        return row;
    }
    if (!page) {
        bool ok = false;
        const QStringView field = raw.fields.at(columns.page);
        row.page = field.toInt(&ok);
        // A field with a line break is refused even if it parses; the message quotes at most its
        // first 20 characters.
        row.pageKnown = ok && !raw.broken.at(columns.page);
        if (!row.pageKnown) {
            row.pageText = span(field);
            row.problems << QStringLiteral("Zeile %1, Feld „%2“: „%3“ ist keine ganze Zahl zwischen "
                                           "-2147483648 und 2147483647.")
                                .arg(raw.line).arg(kPage, field.left(20));
        }
    }
    // Both texts are checked even when the page failed, so every reason is listed at once.
    checkText(raw, columns.latin, kLatin, row.problems);
    checkText(raw, columns.german, kGerman, row.problems);
    return row;
}

} // namespace

ListReading readList(const QByteArray &bytes, std::optional<qint32> page)
{
    ListReading reading;
    DecodedList decoded = decodeList(bytes);
    // The spans taken below stay valid as long as this text lives unchanged in the reading.
    reading.m_text = std::move(decoded.text);
    // The scan rewrites the text in place; the rows hold where their fields ended up.
    QString &text = reading.m_text;
    const Preamble preamble = readPreamble(text);
    // Preamble problems refuse the whole list before any row is read.
    if (!preamble.problems.isEmpty()) {
        reading.general = preamble.problems;
        return reading;
    }
    const QChar separator = preamble.separator ? *preamble.separator : findSeparator(text, preamble);
    int width = sampleWidth(text, preamble, separator);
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
            // A row with an unclosed quote is never taken for a header.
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
                // Any non-negative index passes the check below; makeRow reads no page field when
                // `page` is set.
                if (columns->page < 0 && page)
                    columns->page = columns->latin;  // not read: the given page counts
            }
            if (columns->page < 0) {
                reading.general << QStringLiteral("Die Liste nennt keine Seiten. Bitte geben Sie eine "
                                                  "Seite für alle Zeilen an.");
                return reading;
            }
            // The header is no word; its used columns replace the sampled width as the limit for
            // later rows.
            if (header) {
                width = usedColumns(raw);
                continue;
            }
            // Only the first data row of a headerless list is tested; std::exchange below makes
            // sure only that row gets the warning, ahead of its other problems.
            headerLike = looksLikeHeader(raw);
        }
        ListRow &row = reading.rows.emplace_back(makeRow(raw, text, *columns, width, page, decoded.mixed));
        if (std::exchange(headerLike, false))
            row.problems.prepend(QStringLiteral("Zeile %1 sieht wie eine Kopfzeile aus, vielleicht in einer "
                                                "anderen Sprache. Bitte nennen Sie die Spalten „%2“, „%3“ und "
                                                "„%4“ oder löschen Sie die Zeile.")
                                     .arg(raw.line).arg(kPage, kLatin, kGerman));
    }
    // Covers a list with no rows or only blank ones; a list whose rows were all refused gets no
    // such message, since its rows carry the reasons.
    if (reading.rows.isEmpty() && reading.general.isEmpty())
        reading.general << QStringLiteral("Die Liste enthält keine Wörter.");
    checkPageSizes(reading);
    return reading;
}

void checkPageSizes(ListReading &reading, const QHash<qint32, int> &existing)
{
    // Starting from existing counts, a page already holding 100 words takes one more row; the
    // second new row reaches 102 and is refused.
    QHash<qint32, int> counts = existing;
    // Rows of one page mostly follow each other: their count is kept at hand.
    int *pageCount = nullptr;
    qint32 countedPage = 0;
    for (ListRow &row : reading.rows) {
        // Refused rows neither count nor get a second message, including rows refused by an
        // earlier call.
        if (!row.problems.isEmpty())
            continue;
        if (!pageCount || row.page != countedPage) {
            pageCount = &counts[row.page];
            countedPage = row.page;
        }
        const int count = ++*pageCount;
        // Only the row that first passes the limit names the existing count; the count keeps
        // rising, so each later row on that page gets the shorter message.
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
    // Rounded down to whole records, so a trailing partial record is not read.
    const qsizetype whole = wordFileBytes.size() / kRecordSize * kRecordSize;
    for (qsizetype at = 0; at < whole; at += kRecordSize) {
        const char *record = wordFileBytes.constData() + at;
        if (record[offsetof(TWort, Art)] != TWort::kWordKind)
            continue;
        qint32 page;
        // memcpy reads the page at any alignment, in the host's byte order.
        std::memcpy(&page, record + offsetof(TWort, Lektion), sizeof page);
        ++counts[page];
    }
    return counts;
}

} // namespace lists
