#pragma once

#include "twort.h"
#include "wordmerge.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// A merged word file made fit for the editor and the practice, which find a
// word by its page and Latin text and hold at most 101 words of one page:
//
// - Words of one page with the same Latin text become one word. Its texts and
//   `Eingegeben` are those of the word entered last (`Eingegeben`); entered at
//   the same moment, of the one practised last (the latest of `Geuebt`,
//   `Gefragt`, `RichtigAm`, `FehlerAm`); then of the larger texts, so that the
//   order of the records does not matter. Its learning record is the join of
//   all (wordmerge::join). It stands where the first of them stood.
// - A page above 101 words keeps the 101 entered first; each further word goes
//   to the next page after it that has room and no word of its Latin text
//   (within the editor's pages; before the page where none is left after it).
//   A word that stands on another page with the same `Eingegeben` and texts
//   was moved there by an earlier merge and is joined into it.
//
// Fitting what a fit gave, merged with one of its inputs again, gives the same.
namespace pagefit {

constexpr int kWordsPerPage = 101;

// Of several records of one word, whose texts stand: the one entered last,
// entered at the same moment the one practised last, then the larger texts.
bool textsBefore(const TWort &a, const TWort &b);

// Words of one page that were one word with several records.
struct OneWord
{
    QString latin;
    qint32 page = 0;
    QString meaning;        // the German text it has now
    QStringList otherMeanings;  // the other German texts it had
    bool operator==(const OneWord &) const = default;
};

// Words that went from one page to another.
struct Move
{
    qint32 from = 0;
    qint32 to = 0;
    QStringList latin;
    bool operator==(const Move &) const = default;
};

struct Report
{
    QList<OneWord> joined;
    QList<Move> moved;
    int absorbed = 0;  // records from `appendedFrom` on that were joined into another
};

// Records fitted: pointers into the inputs where a record stays as it was,
// into records of its own where the fit made one.
class Fitted
{
public:
    // Records from index `appendedFrom` on are those a merge added.
    Fitted(std::vector<const TWort *> records, qsizetype appendedFrom);

    Report report;
    // Holds the whole records of `bytes`, in their order.
    bool sameAs(const QByteArray &bytes) const;
    // The fitted records, record by record or in longer pieces.
    void write(const std::function<void(const char *data, qint64 size)> &out) const;
    QByteArray bytes() const;

private:
    std::vector<const TWort *> m_records;
    std::deque<TWort> m_storage;
};

// The merge of `copy` into `file` (whole records) that `changes` describes,
// fitted; it points into all three, which must outlive it.
Fitted fitMerged(const QByteArray &file, const QByteArray &copy, const wordmerge::Changes &changes);

// Fits the whole records of `records` in place; records from index
// `appendedFrom` on are those a merge added.
Report fit(QByteArray &records, qsizetype appendedFrom);

// True when `merged` keeps every word of `side` as a merge and a fit do: a
// word with its Latin text on its page, or with its `Eingegeben` on the page
// it was moved to, with counters at least as large; every other record with
// its bytes.
bool keepsEveryWord(const QByteArray &merged, const QByteArray &side);

} // namespace pagefit
