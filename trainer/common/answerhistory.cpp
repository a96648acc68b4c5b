#include "answerhistory.h"

#include "computerid.h"
#include "datetime.h"
#include "historyfolder.h"
#include "wordkey.h"
#include "wordstore.h"

#include <optional>

namespace {

// Asked once a program run: where the user's settings folder takes no id,
// the trainer works on without a history.
std::optional<history::ComputerId> thisComputer()
{
    static const std::optional<history::ComputerId> id = computerid::thisComputer();
    return id;
}

} // namespace

AnswerHistory::AnswerHistory(WordStore &store) : m_store(store)
{
    m_store.growWith = [this](FileChange &change) {
        m_inChange = m_pending;
        if (m_inChange.empty())
            return;
        if (const std::optional<history::ComputerId> computer = thisComputer())
            history::appendInChange(change, m_store.Wortdatei.path(), *computer, m_inChange, datetime::now());
    };
    m_store.saved = [this] {
        // Only what this change carried: the rest waits for the next one.
        m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(m_inChange.size()));
        m_inChange.clear();
    };
}

void AnswerHistory::answered(const TWort &word, int wrongBefore, bool accepted, double time)
{
    history::Event event;
    event.kind = history::Kind::Answer;
    event.key = wordkey::keyOf(word);
    event.time = time;
    event.page = word.Lektion;
    event.outcome = accepted ? quint8(qBound(1, wrongBefore + 1, 3)) : history::kFailed;
    event.direction = history::Direction::LatinToGerman;
    m_pending.push_back(event);
}
