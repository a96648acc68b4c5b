#include "dueplan.h"

#include <algorithm>
#include <cmath>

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

// The earliest day a word is due from, and the recall that ranks it, among
// the reasons that make it due by today.
struct Reason
{
    bool due = false;
    qint64 since = 0;
    double recall = 1;

    void add(qint64 day, double r, qint64 today)
    {
        if (day > today)
            return;
        since = due ? std::min(since, day) : day;
        recall = due ? std::min(recall, r) : r;
        due = true;
    }
};

} // namespace

qint64 dayNumber(const QDate &date)
{
    return date.isValid() ? date.toJulianDay() - kEpochJulianDay : 0;
}

QDate dateOfDay(qint64 day)
{
    return QDate::fromJulianDay(day + kEpochJulianDay);
}

QList<DueWord> dueWords(const QList<PlanWord> &words, const QList<TestDate> &tests, const QDate &today,
                        int cap, int runUpDays)
{
    if (cap <= 0 || !today.isValid())
        return {};
    const qint64 todayDay = dayNumber(today);
    const int runUp = std::max(runUpDays, 1);
    QList<ActiveTest> active;
    for (const TestDate &test : tests) {
        if (test.date.isValid() && dayNumber(test.date) > todayDay)
            active.append({dayNumber(test.date), std::min(test.fromPage, test.toPage),
                           std::max(test.fromPage, test.toPage)});
    }

    QList<DueWord> due;
    for (const PlanWord &word : words) {
        Reason reason;
        const MemoryState &state = word.state;
        const bool answered = !state.isNew() && std::isfinite(state.stability) && isAnswerTime(state.lastAnswer);
        const qint64 lastDay = answered ? dayOf(state.lastAnswer) : 0;
        if (const qint64 modelDue = answered ? dueDay(state) : todayDay + 1; modelDue <= todayDay)
            reason.add(modelDue, forgettingCurve(double(todayDay - lastDay), state.stability), todayDay);
        for (const ActiveTest &test : active) {
            if (word.page < test.fromPage || word.page > test.toPage)
                continue;
            if (!answered) {
                reason.add(todayDay, 0, todayDay);
                continue;
            }
            const qint64 runUpStart = test.day - runUp;
            const double recallAtDate = forgettingCurve(double(test.day - lastDay), state.stability);
            const qint64 from = std::max(lastDay + 1, runUpStart);
            if ((lastDay < runUpStart || recallAtDate < kTargetRetention) && from < test.day)
                reason.add(from, recallAtDate, todayDay);
        }
        if (reason.due)
            due.append({word.key, word.page, dateOfDay(reason.since), reason.recall, state.seeded});
    }

    const auto moreUrgent = [](const DueWord &a, const DueWord &b) {
        if (a.recall != b.recall)
            return a.recall < b.recall;
        if (a.dueSince != b.dueSince)
            return a.dueSince < b.dueSince;
        if (a.page != b.page)
            return a.page < b.page;
        return a.key < b.key;
    };
    const qsizetype kept = std::min<qsizetype>(cap, due.size());
    std::partial_sort(due.begin(), due.begin() + kept, due.end(), moreUrgent);
    due.resize(kept);
    return due;
}

} // namespace schedule
