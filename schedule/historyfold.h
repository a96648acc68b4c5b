#pragma once

#include "filemark.h"
#include "fsrs.h"
#include "historyevent.h"
#include "historyevents.h"
#include "twort.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>
#include <map>
#include <optional>
#include <vector>

// The answers of every history beside a word file folded into one memory
// state per word, kept in the user's cache folder and brought up to date
// with the answers appended since, so that a lifetime is not replayed each
// time.
namespace schedule {

// One word's fold. `start` is the state its answers were folded from: new,
// or seeded from the answers its counters hold beyond the recorded ones.
struct FoldedWord
{
    quint64 key = 0;
    MemoryState state;
    MemoryState start;
    std::array<quint32, 4> byOutcome{};  // recorded answers right at try 1, 2, 3, failed
    quint32 answers = 0;                 // recorded answers, also those at no valid time
    bool timed = false;                  // an answer at a valid time is among them
    double firstAnswer = 0;              // the earliest valid answer time
    double lastAnswer = 0;               // the latest valid answer time folded
    bool countedBefore = false;          // counters from before its history
};

using history::FileMark;

struct HistoryFold
{
    // In the order of the word file's words they were made for, then the keys
    // the file did not hold: a plan that walks the file finds them in turn.
    std::vector<FoldedWord> words;
    std::vector<history::Event> testEntries;  // every TestDate entry, in replay order
    std::vector<FileMark> files;              // by name
    std::map<quint64, quint32> lastSequence;  // per computer, the highest entry folded
    std::vector<std::pair<quint64, quint64>> joined;  // keys that Joined entries made one
    bool changed = false;                     // to be kept in the cache again

    // The place of a key's fold in `words`, or -1; `hint` is tried first,
    // the index of all keys is made at the first search that needs it.
    qsizetype indexOf(quint64 key, qsizetype hint = -1) const;
    // After every change of `words`: the index is made again when needed.
    void index() { m_indexed = false; m_aliases.reset(); }
    // The key a word's answers are folded under: its own, or for a word a
    // merge made one with another, the key the answers of both name.
    quint64 keyOf(const TWort &word) const;

private:
    mutable std::optional<history::KeyAliases> m_aliases;
    mutable std::vector<std::pair<quint64, quint32>> m_byKey;  // key, place; by key
    mutable bool m_indexed = false;
};

// The start of a word's fold: the answers its counters hold beyond the
// recorded ones (given before its history, or where none was kept) seeded
// as answered before its first recorded answer; none: a new state.
MemoryState foldStart(const TWort &word, const FoldedWord &fold);
bool sameState(const MemoryState &a, const MemoryState &b);

// Every history beside the word file read and folded afresh; each key's
// answers start from `foldStart` of the first word of `words` with that key.
// Throws FileError.
HistoryFold foldAfresh(const QString &wordFilePath, const QVector<TWort> &words);

// The fold kept in the cache, brought up to date with what the histories
// gained since; nothing when there is none, it is damaged, or the histories
// changed otherwise than by appends (a file added, removed or rewritten, an
// entry joining two words, an answer older than one already folded). The
// starts are not checked here: the caller compares them with the words.
std::optional<HistoryFold> foldFromCache(const QString &wordFilePath);

// Keeps the fold in the cache for the next time; a cache that cannot be
// written is left out silently.
void keepFold(const QString &wordFilePath, const HistoryFold &fold);

// The cache file of a word file, in the user's cache folder.
QString cachePathFor(const QString &wordFilePath);

} // namespace schedule
