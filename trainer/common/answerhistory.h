#pragma once

#include "historyevent.h"
#include "twort.h"

#include <vector>

class WordStore;

// The answers of the practice on this computer, kept until the write-back
// that carries their counters into the word file appends them to this
// computer's learning history in the same change ("Verlauf/<id>.verlauf").
class AnswerHistory
{
public:
    explicit AnswerHistory(WordStore &store);
    AnswerHistory(const AnswerHistory &) = delete;
    AnswerHistory &operator=(const AnswerHistory &) = delete;

    // A question ended: right at try `wrongBefore + 1`, or failed.
    void answered(const TWort &word, int wrongBefore, bool accepted, double time);
    const std::vector<history::Event> &pending() const { return m_pending; }

private:
    WordStore &m_store;
    std::vector<history::Event> m_pending;
    std::vector<history::Event> m_inChange;  // handed to the write-back under way
};
