#pragma once

#include "twort.h"

#include <QtGlobal>

#include <functional>

class WordFile;

// The four weights of the review score, each 0 to 10.
struct ReviewWeights
{
    int age = 0;      // P1: how long the word has not been asked
    int ability = 0;  // P2: how badly it has been answered
    int recency = 0;  // P3: how recently it was entered
    int chance = 0;   // P4: pure chance
};

constexpr int kMinPortion = 5;
constexpr int kMaxPortion = 99;

// Picks a portion of words from the whole word file by the review score.
// The random source (uniform in [0, 1)) and the "now" reader are handed in,
// so a selection can be repeated exactly.
class ReviewSelection
{
public:
    using Reader = std::function<double()>;

    ReviewSelection(const ReviewWeights &weights, Reader random, Reader now);

    // The score of one word: reads "now" once for each date term and draws
    // one random number per call.
    double BewerteWort(const TWort &Wort);

    // Finds the held word with the lowest score, scoring all of them afresh;
    // the lower index wins ties. Words that cannot come out lowest draw no
    // chance number.
    void FindeSchwaechstes(const TWort *Woerter, qint32 Anzahl);

    // Reads the word file once from its first record and leaves the portion of
    // `portion` words (brought into 5..99) in Woerter[0 .. Anzahl - 1].
    // `Woerter` must have room for portion + 1 records: each record is read into
    // the slot after the held words. On a FileError the portion is dropped
    // (Anzahl 0), so nothing half-selected can be written back, and the error
    // goes on to the caller.
    void selectPortion(WordFile &file, TWort *Woerter, qint32 &Anzahl, int portion);

    double TiefsteBewertung = 0.0;
    qint32 TiefsterPlatz = 0;

private:
    // The age, ability and recency terms, weighed and added in this order.
    double weighedTerms(const TWort &Wort, double ageNow, double recencyNow) const;
    void fill(WordFile &file, TWort *Woerter, qint32 &Anzahl, int portion);

    ReviewWeights m_weights;
    Reader m_random;
    Reader m_now;
};
