#pragma once

#include "answerfold.h"
#include "historyevent.h"
#include "wordmerge.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The word file as the replay of all computers' histories, from the versions
// of the word file at hand (the file itself, a sync tool's copies of it) and
// the entries of every history. Pure: no file is read or written.
//
// - A word with a history (a `Created` entry): its counters are those it
//   had when its history began (for a word made before: the larger of what
//   the computers recorded then, counter by counter) plus every computer's
//   answers; where a version of the file shows more (a computer without
//   history practised it, or a history has not arrived yet), that stands.
//   Texts and page come from the latest `Created` or `Changed` entry; the
//   rest of the learning record is the join of its versions (wordmerge::join)
//   with the moments of its answers.
// - A deletion stays unless another computer changed or practised the word
//   later; a word whose history is there but whose record is in no version
//   (made on another computer, its file not yet here) is made from it.
// - Words without a history are merged by the rules of `wordmerge`.
// - Same page and same Latin text is one word: the practice of all its forms
//   together, the texts of the latest change (a word with a history before
//   one without, whose moment of change is unknown), the smallest key; a
//   meaning that lost stays in the history only.
// - No page keeps more than 101 words: the words entered last move to the
//   first page above it that holds none (101 a page).
//
// Order-free and idempotent: the versions in any order, or the result
// replayed once more with the same entries, give the same records.
namespace replay {

using history::WordKey;

struct Replaced
{
    QString latin;
    qint32 page = 0;
    QString kept;            // the meaning that stands
    QStringList dropped;     // the meanings now only in the history
    bool operator==(const Replaced &) const = default;
};

struct Moved
{
    qint32 from = 0;
    qint32 to = 0;
    QStringList latin;       // the words that now stand on page `to`
    QList<WordKey> keys;
    bool operator==(const Moved &) const = default;
};

struct Result
{
    QByteArray words;                  // the merged word file
    int fromHistory = 0;               // words whose counters come from the histories
    int aheadOfHistory = 0;            // of those, words where a version showed more practice
    bool joinedWithoutHistory = false; // words without history came from two versions: `wordmerge`'s rules
    wordmerge::Counts withoutHistory;  // what those rules did
    QList<Replaced> replaced;
    QList<Moved> moved;
    // Words found to be one (first: the key that stands); a writer records
    // a `Joined` entry for each, so that later entries of either count for it.
    QList<std::pair<WordKey, WordKey>> joined;
};

constexpr int kMostWordsPerPage = 101;

// `events`: every entry once, in replay order, as history::read gives them.
// Or, from history::readFolded, every entry but the answers, and `answers`
// folded word by word: the same result.
Result replay(const std::vector<QByteArray> &versions, const std::vector<history::Event> &events,
              const QHash<WordKey, history::AnswerFold> *answers = nullptr);

// What a writer of the result records with it: a `Joined` entry for each pair
// of words found to be one and a `Changed` entry for each word moved to
// another page, so that replaying the result gives it again. `computer` and
// `sequence` are left to the writer.
std::vector<history::Event> entriesFor(const Result &result, double now);

} // namespace replay
