#pragma once

#include "twort.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// Merging a second version of the word file into the word file, word by word,
// so that nothing of either version is lost. The rules, all of them here:
//
// - A word of the copy is the same word as a word of the file when page
//   (`Lektion`), `Eingegeben`, `Latein`, `Deutsch` and `Zusatz` are equal;
//   such words are paired one to one in file order, as the write-back pairs
//   words. A pair becomes one word whose learning record is the join of both:
//   each counter the larger, each moment (`Geuebt`, `Gefragt`, `RichtigAm`,
//   `FehlerAm`, `TagMarke`, `WocheMarke`, `MonatMarke`) the later, and
//   `Status`, `Ergebnis`, `Durchgaenge` from the side asked last (`Gefragt`);
//   asked at the same moment, from the side whose three values are the larger,
//   so that the result does not depend on which file is which.
// - Left without a partner: when a page and `Eingegeben` leave exactly one
//   word on each side, it is one word with its texts corrected on one side.
//   Both forms stay, the copy's at the end, and are named, so the user decides.
// - Every other word of the copy is new and goes to the end, as the write-back
//   adds new words; every word of the file stays. Without a common ancestor a
//   word deleted on one side cannot be told from one added on the other.
// - A record that is not a word stays; one of the copy goes to the end unless
//   the file holds one of the same bytes.
//
// Merging is order-free and idempotent: the two files the other way round, or
// the same copy once more, give the same records.
namespace wordmerge {

// A word now there in two forms: its Latin text ("file/copy" where that
// was corrected) and its page.
struct TwoForms
{
    QString latin;
    qint32 page = 0;
    bool operator==(const TwoForms &) const = default;
};

struct Counts
{
    int added = 0;         // words only in the copy
    int practised = 0;     // words that took practice from the copy
    int otherRecords = 0;  // records not of kind 'L' taken from the copy
    QList<TwoForms> twoForms;

    bool changesFile() const { return added + practised + otherRecords + twoForms.size() > 0; }
};

// A file of whole records holds at least one word.
bool isWordFile(const QByteArray &bytes);

// What merging the whole records of `copy` into those of `file` changes:
// the file's records that take practice from the copy (record number and new
// content, in file order) and the copy's records that go to the end (in copy
// order).
struct Changes
{
    Counts counts;
    std::vector<std::pair<qsizetype, TWort>> joined;
    std::vector<qsizetype> appended;
};
Changes changesFor(const QByteArray &file, const QByteArray &copy);

// The merged file, piece by piece: runs of the file's records, joined
// records, the copy's records.
using Writer = std::function<void(const char *data, qint64 size)>;
void writeMerged(const QByteArray &file, const QByteArray &copy, const Changes &changes, const Writer &write);

// Merges the whole records of `copy` into the whole records of `file`.
Counts merge(QByteArray &file, const QByteArray &copy);

// True when every record of `side` is in `merged`, as a merge keeps both of
// its inputs: each word with its texts and at least its practice (counters
// as large, moments as late), each other record with its bytes, each as
// often as in `side`.
bool holdsAllOf(const QByteArray &merged, const QByteArray &side);

// The learning record of one word practised on two sides.
TWort join(const TWort &file, const TWort &copy);

// A total order of moments: the larger value is the later moment.
quint64 orderOf(double moment);

} // namespace wordmerge
