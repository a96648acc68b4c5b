#pragma once

#include "twort.h"

#include <functional>

// The practice rules that need no window: which words a run asks, which word
// comes next, and what an answer does to a word's learning record.
namespace practice {

// The Status a practice mode gives a word at the start of a run. Modes other
// than 1 to 4 leave it as stored.
quint8 statusForMode(const TWort &word, int Uebungsart);

// Start of a run: the mode rule for every word, and Durchgaenge back to 0.
void startRun(TWort *words, qint32 count, int Uebungsart);

// Words still to be asked (Status above 1).
int countOpen(const TWort *words, qint32 count);

// At most this many draws are made to avoid asking the same word twice in a row.
constexpr int kMaxDraws = 20;

// Index of the next word to ask, or -1 when none is left. `draw(n)` gives a
// uniform integer in 0..n-1; a draw that hits `current` is repeated, and the
// last permitted draw is taken whatever it gives.
qint32 pickNextWord(const TWort *words, qint32 count, qint32 current,
                    const std::function<quint32(quint32)> &draw);

// What the question window does after an Enter has been recorded.
struct AnswerOutcome
{
    bool questionOver = false;  // show the stored meaning, OK and "&Abändern"
    bool beep = false;          // the beep of type 1: right at the first try
};

// Records one Enter in the answer field. `Versuch` holds the wrong answers
// given so far and is advanced on a wrong one; `t` is the moment read for this
// Enter; `now` is read once more, only for FehlerAm on the third wrong answer.
AnswerOutcome recordAnswer(TWort &word, qint32 &Versuch, bool accepted, double t,
                           const std::function<double()> &now);

// The ellipse colour for a Status; the window turns it into a brush.
enum class KoennenColour { Unchanged, Green, Yellow, Red };
KoennenColour koennenColour(quint8 Status);

} // namespace practice
