#pragma once

#include "historyevent.h"
#include "historyfolder.h"

#include <QSet>
#include <QString>

#include <map>
#include <vector>

// What the learning history tells about answers, for charts and due dates:
// every answer of every computer, and which words carry counts from before
// their history began (their counters hold answers no entry tells of).
namespace history {

// Keys that `Joined` entries made one word; each set stands for its
// smallest key.
class KeyAliases
{
public:
    KeyAliases() = default;
    explicit KeyAliases(const std::vector<Event> &events);
    // From the pairs of keys `Joined` entries named.
    explicit KeyAliases(const std::vector<std::pair<WordKey, WordKey>> &joined);
    WordKey of(WordKey key) const;
    // False when the two are one already.
    bool unite(WordKey a, WordKey b);

private:
    std::map<WordKey, WordKey> m_parent;
};

struct AnswerEntry
{
    WordKey word = 0;          // the key the word has now (after any `Joined`)
    double time = 0;           // a date/time double, as in the word file
    ComputerId computer = 0;
    quint8 outcome = 0;        // 1, 2, 3: right at that try; kFailed (4): failed
    Direction direction = Direction::LatinToGerman;
    bool operator==(const AnswerEntry &) const = default;
};

struct LearningHistory
{
    std::vector<AnswerEntry> answers;  // in time order
    QSet<WordKey> countedBefore;       // words whose counters began above zero
    // The key the answers name a word by: a word made one with another by a
    // merge may stand in the word file under the other key.
    KeyAliases aliases;

    bool countersFromBeforeHistory(WordKey word) const { return countedBefore.contains(word); }
};

// From entries in replay order (history::read).
LearningHistory learningHistory(const std::vector<Event> &events);

// From history files given by name: the same, with the answers read straight
// into their entries.
LearningHistory learningHistory(const std::vector<NamedBytes> &files);

// From the folder "Verlauf" beside the word file.
LearningHistory readLearningHistory(const QString &wordFilePath);

} // namespace history
