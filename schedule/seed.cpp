/*
 * Estimates a memory state for a word that has only answer counters and time stamps. It replays
 * the word's first-try right answers as Good reviews, each spaced by the interval its stability
 * gives, from its entry day up to the day of its latest answer. Difficulty rises with the share of
 * answers not right at the first try, and an error on the latest answer day becomes a lapse.
 */
#include "seed.h"

#include "twort.h"

#include <algorithm>

namespace schedule {

MemoryState seededState(const TWort &word)
{
    const qint32 rightFirst = word.Richtig1;
    // The cast to qint32 comes first, so all four counters are summed as qint32.
    const qint32 answered = qint32(word.Richtig1) + word.Richtig2 + word.Richtig3 + word.Falsch;
    if (answered == 0)
        return {};
    double last = 0;
    if (isAnswerTime(word.Gefragt))
        last = word.Gefragt;
    else if (isAnswerTime(word.Geuebt))
        last = word.Geuebt;
    else if (isAnswerTime(word.Eingegeben))
        last = word.Eingegeben;
    else
        return {};
    const qint64 lastDay = dayOf(last);
    // The replay starts on the entry day, or on the latest answer day when the entry stamp is
    // later or is no answer time.
    qint64 day = isAnswerTime(word.Eingegeben) ? std::min(dayOf(word.Eingegeben), lastDay) : lastDay;

    MemoryState state;
    state.seeded = true;
    state.lastAnswer = last;
    const double wrongShare = double(answered - rightFirst) / answered;
    const double easiest = initialDifficulty(Grade::Good);
    // Example: 4 answers with 2 right at the first try give a share of 0.5, which puts difficulty
    // halfway between the Good start value and 10.
    state.difficulty = std::clamp(easiest + wrongShare * (10.0 - easiest), 1.0, 10.0);

    if (rightFirst == 0) {
        state.stability = initialStability(Grade::Again);
        state.failedLastDay = true;
        return state;
    }
    state.stability = initialStability(Grade::Good);
    // Starts at 1 because the initial Good stability already counts the first right answer; a
    // review whose interval would end after the latest answer day stops the replay.
    for (qint32 taken = 1; taken < rightFirst; ++taken) {
        const qint64 next = day + intervalDays(state.stability);
        if (next > lastDay)
            break;
        day = next;
        state.stability = recallStability(state.difficulty, state.stability, kTargetRetention);
    }
    // Only an error stamped no earlier than the latest answer counts as a lapse.
    if (rightFirst < answered && word.FehlerAm >= last) {
        state.stability = forgetStability(state.difficulty, state.stability, kTargetRetention);
        state.failedLastDay = true;
    }
    return state;
}

} // namespace schedule
