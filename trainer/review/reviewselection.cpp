#include "reviewselection.h"

#include "wordfile.h"

#include <utility>

ReviewSelection::ReviewSelection(const ReviewWeights &weights, Reader random, Reader now)
    : m_weights(weights), m_random(std::move(random)), m_now(std::move(now))
{
}

double ReviewSelection::weighedTerms(const TWort &Wort, double ageNow, double recencyNow) const
{
    // A date after now gives a negative age on purpose: there is no lower bound.
    double d = ageNow - Wort.Gefragt;
    if (d > 100)
        d = 100;
    const double alter = d * 0.01;

    const qint32 r = qint32(Wort.Richtig1) + qint32(Wort.Richtig2);
    const qint32 t = r + qint32(Wort.Richtig3) + qint32(Wort.Falsch);
    const double ratio = t > 0 ? double(r) / double(t) : 0.0;
    const double koennen = 1.0 - ratio;

    double e = recencyNow - Wort.Eingegeben;
    if (e > 100)
        e = 100;
    const double aktualitaet = 1.0 - e * 0.01;

    return m_weights.age * alter + m_weights.ability * koennen + m_weights.recency * aktualitaet;
}

double ReviewSelection::BewerteWort(const TWort &Wort)
{
    const double ageNow = m_now();
    const double recencyNow = m_now();
    const double zufall = m_random();
    return weighedTerms(Wort, ageNow, recencyNow) + m_weights.chance * zufall;
}

void ReviewSelection::FindeSchwaechstes(const TWort *Woerter, qint32 Anzahl)
{
    // This scan runs after every replacement, so it is kept cheap: one reading
    // of now for each date term serves all held words, and since the chance
    // term is never negative, a word whose other terms already reach the
    // lowest score so far cannot come out lower and draws no number. The
    // outcome is the one of scoring every word afresh with the numbers drawn.
    const double ageNow = m_now();
    const double recencyNow = m_now();
    for (qint32 i = 0; i < Anzahl; ++i) {
        double s = weighedTerms(Woerter[i], ageNow, recencyNow);
        if (i > 0 && !(s < TiefsteBewertung))
            continue;
        if (m_weights.chance != 0)
            s += m_weights.chance * m_random();
        if (i == 0 || s < TiefsteBewertung) {
            TiefsteBewertung = s;
            TiefsterPlatz = i;
        }
    }
}

void ReviewSelection::selectPortion(WordFile &file, TWort *Woerter, qint32 &Anzahl, int portion)
{
    try {
        fill(file, Woerter, Anzahl, qBound(kMinPortion, portion, kMaxPortion));
    } catch (...) {
        Anzahl = 0;
        throw;
    }
}

void ReviewSelection::fill(WordFile &file, TWort *Woerter, qint32 &Anzahl, int portion)
{
    Anzahl = 0;
    file.seek(0);
    while (!file.atEnd()) {
        TWort &slot = Woerter[Anzahl];
        file.read(slot);
        if (!slot.isWord())
            continue;
        if (portion > Anzahl) {
            ++Anzahl;
            if (Anzahl == portion)
                FindeSchwaechstes(Woerter, Anzahl);
        } else if (BewerteWort(slot) > TiefsteBewertung) {
            // Compared with the lowest score of the last scan, not a fresh one.
            Woerter[TiefsterPlatz] = slot;
            FindeSchwaechstes(Woerter, Anzahl);
        }
    }
}
