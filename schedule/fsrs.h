#pragma once

#include <QList>
#include <QtGlobal>

#include <array>

// The FSRS-6 memory model with its 21 published default weights: how well a
// word is known (stability, difficulty) after its answers, how likely it is
// recalled at a given time, and when it is next due.
namespace schedule {

// One finished question. `when` is a date/time value of the word file (days
// since 1899-12-30, local time, the time of day as the fraction).
struct Review
{
    double when;
    bool rightFirstTry;
};

struct MemoryState
{
    double stability = 0;       // days until the recall probability falls to 0.9; 0: never answered
    double difficulty = 0;      // 1 (easy) to 10 (hard)
    double lastAnswer = 0;      // date/time value of the latest answer
    bool failedLastDay = false; // a wrong answer on the calendar day of the latest answer
    bool seeded = false;        // estimated from the word's counters, not replayed from answers

    bool isNew() const { return stability <= 0; }
};

// The model's grades; the answers give only these two: right at the first try
// is Good, anything else Again.
enum class Grade { Again = 1, Good = 3 };

constexpr double kTargetRetention = 0.9;
constexpr int kMaxInterval = 36500;
constexpr double kMinStability = 0.001;
extern const std::array<double, 21> kWeights;

// The formulas, one step each (days, 1 <= difficulty <= 10).
double forgettingCurve(double elapsedDays, double stability);
// The curve in two steps: how far down it a word is (the larger, the lower its
// recall), and the recall there; for ranking many words by the first alone.
double curveStretch(double elapsedDays, double stability);
double recallAtStretch(double stretch);
double initialStability(Grade grade);
double initialDifficulty(Grade grade);
double nextDifficulty(double difficulty, Grade grade);
double recallStability(double difficulty, double stability, double recall);
double forgetStability(double difficulty, double stability, double recall);
double sameDayStability(double stability, Grade grade);

// Whole days until the recall probability falls to the target retention,
// 1 to kMaxInterval.
int intervalDays(double stability);

// Times outside the years 1 to 9999 or not finite are no answer times.
bool isAnswerTime(double when);
// The calendar day of a valid time, as days since 1899-12-30.
qint64 dayOf(double when);

// The state after one more answer. Answers of the calendar day of the latest
// one are same-day reviews; an answer before the latest one counts as one of
// its day. Invalid times leave the state as it is.
MemoryState afterAnswer(const MemoryState &state, const Review &review);
// The state after all answers, in the order of their times, from `start`
// (a seeded start stays marked as seeded).
MemoryState memoryAfter(const QList<Review> &reviews, const MemoryState &start = {});

// The recall probability at `when`, counted in whole days since the day of
// the latest answer; 0 for a word never answered.
double retrievability(const MemoryState &state, double when);
// The day a word answered at least once is due by the model: the day its
// recall probability falls to the target, at the latest the day after a day
// with a wrong answer.
qint64 dueDay(const MemoryState &state);

} // namespace schedule
