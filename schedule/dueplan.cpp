/*
 * Picks today's due words and ranks them. Dates become day numbers from a fixed epoch. The class
 * tests still ahead are collected with their page range in order. For each word, a Reason collects
 * the memory model's due day and the run-up of each test that covers the word; a word with any
 * reason becomes a candidate. Candidates are ranked by stretch, then by earliest day, page and
 * key. Only the first `cap` are sorted and turned into DueWord entries.
 */
#include "dueplan.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace schedule {
namespace {

// 1899-12-30 as a Julian day: a number, so that dates made before this
// file's statics are made convert right too.
constexpr qint64 kEpochJulianDay = 2415019;

struct ActiveTest
{
    qint64 day;
    int fromPage, toPage;
};

// The earliest day a word is due from, and how far down the forgetting curve
// it is at the lowest recall that makes it due by today (the larger, the more
// urgent: it ranks as the recall does).
struct Reason
{
    bool due = false;
    qint64 since = 0;
    double stretch = 0;

    void add(qint64 day, double s, qint64 today)
    {
        // A reason that starts after today does not make the word due today.
        if (day > today)
            return;
        // Over several reasons, `since` keeps the earliest day and `stretch` the largest value.
        // The first reason sets both values.
        since = due ? std::min(since, day) : day;
        stretch = due ? std::max(stretch, s) : s;
        due = true;
    }
};

} // namespace

qint64 dayNumber(const QDate &date)
{
    // An invalid date maps to day 0 instead of an out-of-range number.
    return date.isValid() ? date.toJulianDay() - kEpochJulianDay : 0;
}

QDate dateOfDay(qint64 day)
{
    return QDate::fromJulianDay(day + kEpochJulianDay);
}

QList<DueWord> dueWords(const QList<PlanWord> &words, const QList<TestDate> &tests, const QDate &today,
                        int cap, int runUpDays)
{
    // A cap of zero or less, or an invalid today, yields an empty list.
    if (cap <= 0 || !today.isValid())
        return {};
    const qint64 todayDay = dayNumber(today);
    // The run-up is at least one day, even when runUpDays is zero or negative.
    const int runUp = std::max(runUpDays, 1);
    QList<ActiveTest> active;
    for (const TestDate &test : tests) {
        // Tests today or in the past are skipped. The page bounds are put in order, so pages 30 to
        // 5 cover 5 to 30.
        if (test.date.isValid() && dayNumber(test.date) > todayDay)
            active.append({dayNumber(test.date), std::min(test.fromPage, test.toPage),
                           std::max(test.fromPage, test.toPage)});
    }

    // Ranked as plain numbers first: only the words kept become DueWords.
    struct Candidate
    {
        const PlanWord *word;
        qint64 since;
        double stretch;
    };
    std::vector<Candidate> due;
    for (const PlanWord &word : words) {
        Reason reason;
        const MemoryState &state = word.state;
        // A word counts as answered only if it is not new, its stability is finite and its last
        // answer time is valid. Otherwise lastDay is 0, and the model's due day is set to
        // tomorrow, so the model's branch never fires for it.
        const bool answered = !state.isNew() && std::isfinite(state.stability) && isAnswerTime(state.lastAnswer);
        const qint64 lastDay = answered ? dayOf(state.lastAnswer) : 0;
        if (const qint64 modelDue = answered ? dueDay(state) : todayDay + 1; modelDue <= todayDay)
            reason.add(modelDue, curveStretch(double(todayDay - lastDay), state.stability), todayDay);
        for (const ActiveTest &test : active) {
            if (word.page < test.fromPage || word.page > test.toPage)
                continue;
            if (!answered) {
                // A word on a test's pages that was never answered is due today with infinite
                // stretch, which ranks it above every finite stretch.
                reason.add(todayDay, std::numeric_limits<double>::infinity(), todayDay);
                continue;
            }
            // Example: a test on day 100 with runUp 3 gives a run-up start of 97. If lastDay is
            // 95, the word is due from 97. If lastDay is 98, it is due from 99 only when its
            // recall at the date is below target. If lastDay is 99, `from` is 100, which is not
            // before the test, so nothing is added.
            const qint64 runUpStart = test.day - runUp;
            const double stretchAtDate = curveStretch(double(test.day - lastDay), state.stability);
            const double recallAtDate = recallAtStretch(stretchAtDate);
            const qint64 from = std::max(lastDay + 1, runUpStart);
            if ((lastDay < runUpStart || recallAtDate < kTargetRetention) && from < test.day)
                reason.add(from, stretchAtDate, todayDay);
        }
        if (reason.due)
            due.push_back({&word, reason.since, reason.stretch});
    }

    // Higher stretch comes first, then the earlier `since`, then the lower page, then the lower
    // key. This makes the order total and repeatable for equal figures.
    const auto moreUrgent = [](const Candidate &a, const Candidate &b) {
        if (a.stretch != b.stretch)
            return a.stretch > b.stretch;
        if (a.since != b.since)
            return a.since < b.since;
        if (a.word->page != b.word->page)
            return a.word->page < b.word->page;
        return a.word->key < b.word->key;
    };
    // With a cap of 10 and 40 candidates, only the first 10 are sorted, by partial_sort. With 4
    // candidates, all 4 are kept.
    const auto kept = due.begin() + std::min<qsizetype>(cap, qsizetype(due.size()));
    std::partial_sort(due.begin(), kept, due.end(), moreUrgent);
    QList<DueWord> result;
    result.reserve(kept - due.begin());
    for (auto c = due.begin(); c != kept; ++c)
        result.append({c->word->key, c->word->page, dateOfDay(c->since), recallAtStretch(c->stretch),
                       c->word->state.seeded});
    return result;
}

} // namespace schedule
