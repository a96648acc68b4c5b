/*
 * Finds how a list lays out its words from its first rows. sampleRows scans up to 20 rows after
 * the preamble with a given separator, and findSeparator and sampleWidth judge those samples.
 * headerColumns, looksLikeHeader and headerlessColumns decide which columns hold page, Latin and
 * German. The separator has to be chosen first, since each sample is scanned with one; column
 * indices are zero-based and -1 marks an absent column.
 */
#include "listlayout.h"

#include "listpreamble.h"

namespace lists {
namespace {

bool isWholeNumber(QStringView text)
{
    // A field counts as a number only when it parses in full as a 64-bit integer, so "12" does,
    // while "12a" and an empty field do not.
    bool ok = false;
    static_cast<void>(text.toLongLong(&ok));
    return ok;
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
        // The most common count of used columns, a tie going to the larger: for used {2, 3, 3, 2}
        // both counts occur twice and 3 wins. With no rows the width is 0.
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
    // The copy ends after at most kRows lines past the preamble, so the scanner never walks the
    // rest of a long list.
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
        // Blank and unclosed rows count toward neither fields nor used.
        if (isBlankRow(raw) || raw.unclosed)
            continue;
        // Only the first kept row can be a header; when it is one it is left out of used, so it
        // cannot sway the width.
        if (sample.fields.isEmpty())
            sample.header = headerColumns(raw).has_value();
        if (!sample.fields.isEmpty() || !sample.header)
            sample.used << usedColumns(raw);
        sample.fields << int(raw.fields.size());
    }
    return sample;
}

} // namespace

std::optional<Columns> headerColumns(const RawRow &row)
{
    Columns columns;
    int named = 0;
    // Each known name claims a column only the first time, so a second "Latein" is ignored, and
    // "seite" and "lektion" share the page column. Any whole number refuses the row:
    // "Seite;Latein;Deutsch" gives page 0, latin 1, german 2, while "Latein;Deutsch" leaves page
    // at -1.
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

bool looksLikeHeader(const RawRow &row)
{
    static const QStringList names = {
        QStringLiteral("seite"), QStringLiteral("lektion"), QStringLiteral("latein"), QStringLiteral("deutsch"), QStringLiteral("wort"), QStringLiteral("vokabel"), QStringLiteral("bedeutung"),
        QStringLiteral("übersetzung"), QStringLiteral("page"), QStringLiteral("lesson"), QStringLiteral("unit"), QStringLiteral("chapter"), QStringLiteral("latin"), QStringLiteral("german"),
        QStringLiteral("english"), QStringLiteral("word"), QStringLiteral("translation"), QStringLiteral("meaning"), QStringLiteral("front"), QStringLiteral("back"), QStringLiteral("tags"),
        QStringLiteral("allemand"), QStringLiteral("tedesco"), QStringLiteral("alemán"), QStringLiteral("latín"), QStringLiteral("latino"), QStringLiteral("página"),
    };
    int named = 0;
    // Empty fields are skipped, and every other field must be a known name in any case:
    // "Front;;Back" passes, "Latein;amare" fails, and a single name is too few.
    for (QStringView field : row.fields) {
        if (field.isEmpty())
            continue;
        if (!names.contains(field.toString().toLower()))
            return false;
        ++named;
    }
    return named >= 2;
}

QChar findSeparator(const QString &text, const Preamble &preamble)
{
    QChar best = u';';
    qsizetype bestSplit = 0;
    // Candidates are tried in order, and the first whose sampled rows all share one count of at
    // least two fields wins at once. Otherwise the one that splits the most rows wins, an earlier
    // one winning ties: tab [1,1,1], ';' [3,3,2] and ',' [1,2,1] give ';' with three split rows.
    // When no candidate splits any row, ';' is returned.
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

int sampleWidth(const QString &text, const Preamble &preamble, QChar separator)
{
    return sampleRows(text, preamble, separator).width();
}

Columns headerlessColumns(int width, const QList<int> &ignored, std::optional<qint32> page)
{
    QList<int> words;
    // Ignored columns are skipped among the first width columns: width 4 with {0} ignored leaves
    // {1, 2, 3}, giving page 1, latin 2, german 3.
    for (int i = 0; i < width; ++i) {
        if (!ignored.contains(i))
            words << i;
    }
    if (words.size() >= 3)
        return Columns{words[0], words[1], words[2]};
    if (words.size() == 2)
        return Columns{page ? words[0] : -1, words[0], words[1]};
    // With fewer than two usable columns, Latin and German fall back to columns 0 and 1, whatever
    // is ignored.
    return Columns{page ? 0 : -1, 0, 1};
}

} // namespace lists
