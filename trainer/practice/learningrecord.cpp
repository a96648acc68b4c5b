/*
 * Applies the practice rules to an array of words: startRun sets each word's Status from the mode,
 * and countOpen and pickNextWord choose among words with Status above 1. recordAnswer updates
 * counters, times and Status after each Enter. Status drops by one on a first-try right answer and
 * rises by one after the third wrong one, up to 4; koennenColour maps it to a colour.
 */
#include "learningrecord.h"

#include <limits>

namespace practice {
namespace {

// A counter that wrapped to 0 would wipe years of learning history, which the
// review and the modes 3 and 4 read; it stops at its highest value instead.
void countUp(quint16 &counter)
{
    if (counter < std::numeric_limits<quint16>::max())
        ++counter;
}

// These are in units of t, where a day is 1.0; a marker moves only once more than that span has
// passed, e.g. TagMarke 10.0 moves to t 11.5 but not to t 10.8.
constexpr double kDay = 1.0;
constexpr double kWeek = 7.0;
constexpr double kMonth = 30.0;

} // namespace

quint8 statusForMode(const TWort &word, int Uebungsart)
{
    switch (Uebungsart) {
    case 1:
        return 2;
    case 3:
        // Ergebnis 0 or 1 counts as known, while any later try or a failure (2 to 4) is asked
        // again.
        return word.Ergebnis <= 1 ? 1 : 2;
    case 4: {
        // Widened before adding, so four full counters neither wrap nor go negative.
        const qint32 right = qint32(word.Richtig1) + qint32(word.Richtig2);
        const qint32 weak = qint32(word.Richtig3) + qint32(word.Falsch);
        // With two or more answers recorded, first- and second-try rights must outweigh the rest;
        // e.g. 3 + 0 against 1 + 2 gives 0, so the word is asked.
        if (right + weak < 2)
            return 2;
        return right - weak > 0 ? 1 : 2;
    }
    default:
        return word.Status;
    }
}

void startRun(TWort *words, qint32 count, int Uebungsart)
{
    for (qint32 i = 0; i < count; ++i) {
        words[i].Status = statusForMode(words[i], Uebungsart);
        words[i].Durchgaenge = 0;
    }
}

int countOpen(const TWort *words, qint32 count)
{
    int n = 0;
    for (qint32 i = 0; i < count; ++i) {
        if (words[i].Status > 1)
            ++n;
    }
    return n;
}

qint32 pickNextWord(const TWort *words, qint32 count, qint32 current,
                    const std::function<quint32(quint32)> &draw)
{
    const int n = countOpen(words, count);
    if (n == 0)
        return -1;

    qint32 picked = -1;
    // If draw stays below n, every draw picks a word. A pick equal to current is drawn again, so a
    // lone open word that is current is still returned after kMaxDraws draws.
    for (int attempt = 0; attempt < kMaxDraws; ++attempt) {
        const quint32 r = draw(quint32(n));
        quint32 seen = 0;
        for (qint32 i = 0; i < count; ++i) {
            // r counts only open words: for Status 3, 1, 2 and r = 1, index 2 is picked.
            if (words[i].Status > 1 && seen++ == r) {
                picked = i;
                break;
            }
        }
        if (picked != current)
            break;
    }
    return picked;
}

AnswerOutcome recordAnswer(TWort &word, qint32 &Versuch, bool accepted, double t,
                           const std::function<double()> &now)
{
    AnswerOutcome outcome;
    // startRun clears Durchgaenge, so only the first question of a word in a run sets Ergebnis and
    // the time markers.
    const bool firstQuestionOfRun = word.Durchgaenge == 0;

    if (accepted) {
        outcome.questionOver = true;
        if (Versuch == 0) {
            if (firstQuestionOfRun) {
                word.RichtigAm = t;
                if (t - word.TagMarke > kDay)
                    word.TagMarke = t;
                if (t - word.WocheMarke > kWeek)
                    word.WocheMarke = t;
                if (t - word.MonatMarke > kMonth)
                    word.MonatMarke = t;
            }
            // A word is only asked with Status 2 or more; never let it wrap below 0.
            if (word.Status > 0)
                --word.Status;
            outcome.beep = true;
            countUp(word.Richtig1);
        } else {
            word.FehlerAm = t;
            countUp(Versuch == 1 ? word.Richtig2 : word.Richtig3);
        }
        if (firstQuestionOfRun)
            word.Ergebnis = quint8(Versuch + 1);
        word.Geuebt = t;
        word.Gefragt = t;
        return outcome;
    }

    // Before the third wrong answer only Versuch advances, and the question stays open.
    ++Versuch;
    if (Versuch < 3)
        return outcome;

    outcome.questionOver = true;
    word.FehlerAm = now();
    countUp(word.Falsch);
    if (firstQuestionOfRun)
        word.Ergebnis = 4;
    if (word.Status < 4)
        ++word.Status;
    word.Geuebt = t;
    word.Gefragt = t;
    return outcome;
}

KoennenColour koennenColour(quint8 Status)
{
    switch (Status) {
    case 1:
        return KoennenColour::Green;
    case 2:
        return KoennenColour::Yellow;
    case 3:
    case 4:
        return KoennenColour::Red;
    default:
        return KoennenColour::Unchanged;
    }
}

} // namespace practice
