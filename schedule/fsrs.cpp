/*
 * Computes how a word's memory state changes with each answer: the forgetting curve, the stability
 * and difficulty updates for a first, same-day, recalled or forgotten answer, and the day a word
 * falls due. afterAnswer picks one of these formulas for each answer from the calendar days since
 * the previous answer, and memoryAfter replays a whole list through it in time order.
 * retrievability and dueDay read the resulting state. All formulas share the weight table and the
 * constants that are worked out from it once.
 */
#include "fsrs.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace schedule {

const std::array<double, 21> kWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542,
};

namespace {

const auto &w = kWeights;
// The forgetting curve passes 0.9 after exactly `stability` days.
const double kDecay = -w[20];
const double kFactor = std::pow(0.9, 1.0 / kDecay) - 1.0;
// With kTargetRetention at 0.9 this ratio is 1, so an interval is the stability rounded; any other
// target would scale every interval.
const double kIntervalPerStability = (std::pow(kTargetRetention, 1.0 / kDecay) - 1.0) / kFactor;
// Constant parts of the formulas, worked out once: a history holds millions
// of answers.
const double kRecallGrowth = std::exp(w[8]);
// Equals initialDifficulty for a grade of 4, which no answer gives; with these weights it is about
// -4.77, and nextDifficulty pulls toward it with weight w[7].
const double kEasyFirstDifficulty = w[4] - std::exp(3.0 * w[5]) + 1.0;
const double kSameDayFailFactor = std::exp(w[17] * w[18]);
// exp(w[17] * (g - 3 + w[18])) for g = 1 here and g = 3 on the next line.
const double kSameDayAgain = std::exp(w[17] * (1.0 - 3.0 + w[18]));
const double kSameDayGood = std::exp(w[17] * (3.0 - 3.0 + w[18]));

constexpr double kFirstDay = -693593; // 0001-01-01
constexpr double kEndDay = 2958466;   // 10000-01-01

double grade(Grade g) { return double(int(g)); }

// Keeps stability from kMinStability up to kMaxInterval days, so no formula divides by zero.
double clampStability(double s) { return std::clamp(s, kMinStability, double(kMaxInterval)); }

} // namespace

double curveStretch(double elapsedDays, double stability)
{
    // Negative elapsed days count as zero, so a time before the latest answer gives full recall.
    return kFactor * std::max(0.0, elapsedDays) / stability;
}

double recallAtStretch(double stretch)
{
    return std::pow(1.0 + stretch, kDecay);
}

double forgettingCurve(double elapsedDays, double stability)
{
    return recallAtStretch(curveStretch(elapsedDays, stability));
}

double initialStability(Grade g)
{
    // Again takes w[0] (0.212 days) and Good takes w[2] (2.3065 days).
    return std::max(w[size_t(int(g)) - 1], 0.1);
}

double initialDifficulty(Grade g)
{
    // Again gives w[4], which is 6.4133; Good gives 6.4133 - e^1.6668 + 1, which is about 2.12.
    return w[4] - std::exp((grade(g) - 1.0) * w[5]) + 1.0;
}

double nextDifficulty(double difficulty, Grade g)
{
    const double delta = -w[6] * (grade(g) - 3.0);
    // Good leaves delta at 0. Again adds 6.04, scaled by the room left below 10: a difficulty of 5
    // moves to about 8.36, and a difficulty of 9 only to about 9.67.
    const double damped = difficulty + delta * (10.0 - difficulty) / 9.0;
    // Mean reversion toward the initial difficulty of an Easy first answer.
    return std::clamp(w[7] * kEasyFirstDifficulty + (1.0 - w[7]) * damped, 1.0, 10.0);
}

double recallStability(double difficulty, double stability, double recall)
{
    // The lower the recall at the time of the answer, the larger the growth; the factor
    // pow(stability, -w[9]) makes large stabilities grow by less.
    return clampStability(stability
                          * (1.0
                             + kRecallGrowth * (11.0 - difficulty) * std::pow(stability, -w[9])
                                   * (std::exp((1.0 - recall) * w[10]) - 1.0)));
}

double forgetStability(double difficulty, double stability, double recall)
{
    const double forgotten = clampStability(w[11] * std::pow(difficulty, -w[12])
                                            * (std::pow(stability + 1.0, w[13]) - 1.0)
                                            * std::exp((1.0 - recall) * w[14]));
    // Never above what a failed same-day review would leave.
    return std::min(std::max(stability / kSameDayFailFactor, kMinStability), forgotten);
}

double sameDayStability(double stability, Grade g)
{
    const double increase = std::pow(stability, -w[19]) * (g == Grade::Good ? kSameDayGood : kSameDayAgain);
    // For Good the factor is at least 1, so a right same-day answer never lowers stability; Again
    // can lower it.
    return clampStability(stability * (g == Grade::Good ? std::max(increase, 1.0) : increase));
}

int intervalDays(double stability)
{
    const double days = stability * kIntervalPerStability;
    // A stability of 0.3 still gives 1 day; a stability of 7.4 gives 7 days.
    return int(std::clamp(std::round(days), 1.0, double(kMaxInterval)));
}

bool isAnswerTime(double when)
{
    return std::isfinite(when) && when >= kFirstDay && when < kEndDay;
}

qint64 dayOf(double when)
{
    return qint64(std::floor(when));
}

MemoryState afterAnswer(const MemoryState &state, const Review &review)
{
    if (!isAnswerTime(review.when))
        return state;
    const Grade g = review.rightFirstTry ? Grade::Good : Grade::Again;
    // The copy carries `seeded` through unchanged.
    MemoryState next = state;
    const qint64 day = dayOf(review.when);
    // A state never answered, or one whose latest answer time is invalid, starts over from the
    // initial values of this grade.
    if (state.isNew() || !isAnswerTime(state.lastAnswer)) {
        next.stability = initialStability(g);
        next.difficulty = std::clamp(initialDifficulty(g), 1.0, 10.0);
        next.lastAnswer = review.when;
        next.failedLastDay = !review.rightFirstTry;
        return next;
    }
    const qint64 lastDay = dayOf(state.lastAnswer);
    const double stability = clampStability(state.stability);
    const double difficulty = std::clamp(state.difficulty, 1.0, 10.0);
    if (day <= lastDay) {
        next.stability = sameDayStability(stability, g);
        // Once any answer of a day is wrong, the flag stays set for the rest of that day.
        next.failedLastDay = state.failedLastDay || !review.rightFirstTry;
    } else {
        // Elapsed time is counted in calendar days: an answer at 23:00 and the next one at 01:00
        // are one day apart.
        const double recall = forgettingCurve(double(day - lastDay), stability);
        next.stability = review.rightFirstTry ? recallStability(difficulty, stability, recall)
                                              : forgetStability(difficulty, stability, recall);
        next.failedLastDay = !review.rightFirstTry;
    }
    next.difficulty = nextDifficulty(difficulty, g);
    // max stops an answer replayed out of order from moving lastAnswer back.
    next.lastAnswer = std::max(state.lastAnswer, review.when);
    return next;
}

MemoryState memoryAfter(const QList<Review> &reviews, const MemoryState &start)
{
    QList<Review> ordered;
    ordered.reserve(reviews.size());
    std::copy_if(reviews.begin(), reviews.end(), std::back_inserter(ordered),
                 [](const Review &review) { return isAnswerTime(review.when); });
    // stable_sort keeps answers with equal times in their input order, since Good then Again gives
    // a different state than Again then Good.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Review &a, const Review &b) { return a.when < b.when; });
    MemoryState state = start;
    for (const Review &review : ordered)
        state = afterAnswer(state, review);
    return state;
}

double retrievability(const MemoryState &state, double when)
{
    if (state.isNew() || !isAnswerTime(state.lastAnswer) || !isAnswerTime(when))
        return 0;
    return forgettingCurve(double(dayOf(when) - dayOf(state.lastAnswer)), clampStability(state.stability));
}

qint64 dueDay(const MemoryState &state)
{
    const qint64 lastDay = dayOf(state.lastAnswer);
    const qint64 due = lastDay + intervalDays(clampStability(state.stability));
    // Example: a word last answered on day 100 with stability 10 is due on day 110; if an answer
    // on day 100 was wrong, it is due on day 101.
    return state.failedLastDay ? std::min(due, lastDay + 1) : due;
}

} // namespace schedule
