#include "historyevents.h"

#include "historyfolder.h"

#include <algorithm>

namespace history {

KeyAliases::KeyAliases(const std::vector<Event> &events)
{
    for (const Event &e : events) {
        if (e.kind == Kind::Joined)
            unite(e.key, e.otherKey);
    }
}

WordKey KeyAliases::of(WordKey key) const
{
    for (auto it = m_parent.find(key); it != m_parent.end(); it = m_parent.find(key))
        key = it->second;
    return key;
}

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
    const KeyAliases aliases(events);
    LearningHistory history;
    history.answers.reserve(size_t(std::count_if(events.begin(), events.end(),
                                                 [](const Event &e) { return e.kind == Kind::Answer; })));
    for (const Event &e : events) {
        if (e.kind == Kind::Answer)
            history.answers.push_back({aliases.of(e.key), e.time, e.computer, e.outcome, e.direction});
        else if (e.kind == Kind::Created && e.counters != std::array<quint16, 4>{})
            history.countedBefore.insert(aliases.of(e.key));
    }
    return history;
}

LearningHistory readLearningHistory(const QString &wordFilePath)
{
    return learningHistory(read(folderFor(wordFilePath)).events);
}

} // namespace history
