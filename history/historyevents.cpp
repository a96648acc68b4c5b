/*
 * Builds the answer view of the learning history. `KeyAliases` keeps the keys that `Joined`
 * entries made one in a parent map, and each set resolves to its smallest key. `learningHistory`
 * renames every answer's key through those aliases and notes which words were created with nonzero
 * counters. The `NamedBytes` overload reads answers straight into small entries, merges the
 * per-computer runs by time, and leaves the other entries to the `Event` overload.
 * `readLearningHistory` reads the folder by path when `filesIn` yields nothing.
 */
#include "historyevents.h"

#include "answerfold.h"
#include "historyfolder.h"

#include <algorithm>
#include <tuple>

namespace history {

// Only `Joined` entries add links, and the order of the joins does not change which sets form.
KeyAliases::KeyAliases(const std::vector<Event> &events)
{
    for (const Event &e : events) {
        if (e.kind == Kind::Joined)
            unite(e.key, e.otherKey);
    }
}

KeyAliases::KeyAliases(const std::vector<std::pair<WordKey, WordKey>> &joined)
{
    for (const auto &[a, b] : joined)
        unite(a, b);
}

// Follows parent links up to the root without shortening them, so the method stays const. Example:
// after unite(5,3) and unite(3,1) the map is {5→3, 3→1}, so of(5) steps 5→3→1.
WordKey KeyAliases::of(WordKey key) const
{
    for (auto it = m_parent.find(key); it != m_parent.end(); it = m_parent.find(key))
        key = it->second;
    return key;
}

// Links roots, not the keys given, so the larger root goes under the smaller one and every set's
// root stays its smallest key. A duplicate pair, or one already joined, leaves the map unchanged.
bool KeyAliases::unite(WordKey a, WordKey b)
{
    a = of(a);
    b = of(b);
    if (a == b)
        return false;
    m_parent[std::max(a, b)] = std::min(a, b);
    return true;
}

LearningHistory learningHistory(const std::vector<Event> &events)
{
    LearningHistory history;
    // The aliases come from the whole list first, so an answer written before the `Joined` entry
    // that merged its word still ends up under the merged key.
    history.aliases = KeyAliases(events);
    const KeyAliases &aliases = history.aliases;
    // The answers are counted first, so the vector is reserved exactly once.
    history.answers.reserve(size_t(std::count_if(events.begin(), events.end(),
                                                 [](const Event &e) { return e.kind == Kind::Answer; })));
    // The input order is kept, so answers stay in replay order. A `Created` entry whose counters
    // are all zero adds nothing to countedBefore.
    for (const Event &e : events) {
        if (e.kind == Kind::Answer)
            history.answers.push_back({aliases.of(e.key), e.time, e.computer, e.outcome, e.direction});
        else if (e.kind == Kind::Created && e.counters != std::array<quint16, 4>{})
            history.countedBefore.insert(aliases.of(e.key));
    }
    return history;
}

LearningHistory learningHistory(const std::vector<NamedBytes> &files)
{
    // A lifetime's answers go straight into their small entries, the few
    // other entries through the replay order; the whole reading only where
    // repeated entries must be told apart.
    struct Answer
    {
        quint64 time;
        ComputerId computer;
        quint32 sequence;
        AnswerEntry entry;
        // Time order first, then computer and sequence, so answers with equal times still get one
        // fixed order.
        bool operator<(const Answer &o) const
        {
            return std::tie(time, computer, sequence) < std::tie(o.time, o.computer, o.sequence);
        }
    };
    std::vector<Answer> answers;
    std::vector<size_t> runs;  // where each computer's answers begin
    Reading others;
    // A new run starts whenever the computer differs from the previous answer's computer, so with
    // one file per computer there is one run per computer.
    const bool apart = readApart(files, [&](const Event &e) {
        if (answers.empty() || answers.back().computer != e.computer)
            runs.push_back(answers.size());
        answers.push_back({timeOrder(e.time), e.computer, e.sequence, {e.key, e.time, e.computer, e.outcome, e.direction}});
    }, others);
    // When readApart declines, the whole reading, which keeps each (computer, sequence) once, is
    // used instead.
    if (!apart)
        return learningHistory(read(files).events);
    // Each computer's answers are in time order already, but for a wrong clock.
    runs.push_back(answers.size());
    bool inOrder = true;
    for (size_t r = 0; r + 1 < runs.size() && inOrder; ++r)
        inOrder = std::is_sorted(answers.begin() + qsizetype(runs[r]), answers.begin() + qsizetype(runs[r + 1]));
    if (inOrder) {
        // Merges run r into the prefix already merged, so k runs take k−1 merges. With {0,3,5},
        // r=1 merges [0,3) with [3,5).
        for (size_t r = 1; r + 1 < runs.size(); ++r)
            std::inplace_merge(answers.begin(), answers.begin() + qsizetype(runs[r]), answers.begin() + qsizetype(runs[r + 1]));
    } else {
        // One unsorted run, such as after a clock was set back, makes the whole vector get sorted.
        std::sort(answers.begin(), answers.end());
    }
    LearningHistory history = learningHistory(others.events);
    history.answers.reserve(answers.size());
    for (Answer &a : answers) {
        // The answers were stored under the key they were written with, and are renamed here
        // through the aliases built from the other entries.
        a.entry.word = history.aliases.of(a.entry.word);
        history.answers.push_back(a.entry);
    }
    return history;
}

LearningHistory readLearningHistory(const QString &wordFilePath)
{
    const std::optional<std::vector<NamedBytes>> files = filesIn(folderFor(wordFilePath));
    return files ? learningHistory(*files) : learningHistory(read(folderFor(wordFilePath)).events);
}

} // namespace history
