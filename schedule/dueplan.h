#pragma once

#include "fsrs.h"

#include <QDate>
#include <QList>

// Which words are due today, most urgent first, by the memory model and the
// class tests ahead.
namespace schedule {

struct PlanWord
{
    quint64 key;        // the word's identity
    qint32 page;
    MemoryState state;  // new for a word never answered
};

// A class test on `date` over the pages `fromPage` to `toPage` (in either order).
struct TestDate
{
    QDate date;
    int fromPage;
    int toPage;
};

struct DueWord
{
    quint64 key;
    qint32 page;
    QDate dueSince;
    double recall;  // the recall probability that makes it due; lower is more urgent
    bool seeded;
};

// The last days before a test date in which every word of its pages is
// answered at least once more.
constexpr int kRunUpDays = 3;

// Today's due words, most urgent first, at most `cap`:
// - a word answered before is due when its recall probability falls to the
//   target, and the day after a day on which it was answered wrong; ranked by
//   its recall today;
// - toward a test date after today, for a word of its pages: one not answered
//   in the run-up (the `runUpDays` days before the date) is due from the
//   run-up's first day, and one whose recall at the date would be below the
//   target is due from that day too and then again the day after each answer,
//   as long as that day is before the date; ranked by its recall at the date;
//   a word never answered is due at once, ranked first;
// - a test date today or in the past plans nothing; a word never answered
//   and on no test's pages is not due.
QList<DueWord> dueWords(const QList<PlanWord> &words, const QList<TestDate> &tests, const QDate &today,
                        int cap, int runUpDays = kRunUpDays);

// Days since 1899-12-30, the day numbers of the word file's date/time values
// (0 for an invalid date).
qint64 dayNumber(const QDate &date);
QDate dateOfDay(qint64 day);

} // namespace schedule
