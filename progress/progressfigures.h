#pragma once

#include "progressinput.h"

#include <QDate>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <limits>
#include <optional>

// The figures of the learning history: a calendar of the last 365 days, the
// words of some pages week by week, the figures of a period and its most
// missed words. No windows; every figure is built from a ProgressInput.
namespace progress {

// Whole days since 1899-12-30 of the local calendar. A date/time value's day
// is its whole part, so a clock change can neither shift nor double a day.
using Day = qint64;
// None for a value that is no date (not a number, before year 1 or after 9999).
inline std::optional<Day> dayOf(double when)
{
    // 1 January of year 1 and 31 December 9999, counted from 30 December 1899.
    constexpr double kFirst = -693593, kLast = 2958465;
    if (!(when >= kFirst && when < kLast + 1))  // also false for NaN
        return std::nullopt;
    return Day(std::floor(when));
}
Day dayNumber(QDate date);
QDate dateOf(Day day);
// "17.12.2026"
QString germanDate(QDate date);

constexpr int kCalendarDays = 365;

struct DayFigures
{
    int answers = 0;
    int firstTryRight = 0;
    QStringList computers;  // in the order they first answered that day
};

struct CalendarFigures
{
    QDate first;               // today − 364
    QDate last;                // today
    QVector<DayFigures> days;  // one per day from `first` to `last`
    int currentStreak = 0;     // days in a row up to today, or up to yesterday while today has none yet
    int longestStreak = 0;     // over the whole history
    int daysThisMonth = 0;     // days practised from the 1st of this month to today
    int busiestDay = 0;        // the most answers of one of these days
};
CalendarFigures calendarFigures(const ProgressInput &input, QDate today);

// How far a word is learned, read from its record as the practice modes read
// it: known when its latest run began with a right answer at the first try,
// it has at least two answers, and more of them were right at the first or
// second try than right only at the third or failed.
enum class Mastery { New, Learning, Known };
Mastery masteryOf(const WordState &word);
// The same rule in the words of the window's help line.
QString knownDefinition();

// Pages from `from` to `to`; all pages by default.
struct PageRange
{
    qint32 from = std::numeric_limits<qint32>::min();
    qint32 to = std::numeric_limits<qint32>::max();
    bool contains(qint32 page) const { return page >= from && page <= to; }
};

struct MasteryCount
{
    int fresh = 0;
    int learning = 0;
    int known = 0;
    int unknown = 0;  // words "vor dem Verlauf" in a week whose state is not known
    int total() const { return fresh + learning + known + unknown; }
};

// The words of each page in the range as their records stand now.
struct PageMastery
{
    qint32 page = 0;
    MasteryCount count;
    int beforeHistory = 0;  // of them, words whose counters come from before the history
};
QVector<PageMastery> masteryByPage(const ProgressInput &input, PageRange pages = {});

// The words of the pages at the end of each of the last `weeks` weeks
// (Monday to Sunday; the last one is this week, up to today). This week is
// read from the records; an earlier week from each word's answers up to its
// end, and a word "vor dem Verlauf" counts there as unknown.
struct WeekBar
{
    QDate monday;
    MasteryCount count;
};
QVector<WeekBar> pagesOverTime(const ProgressInput &input, PageRange pages, QDate today, int weeks);

// The answers of the days from `from` to `to`.
struct PeriodFigures
{
    QDate from;
    QDate to;
    int daysPractised = 0;
    int answers = 0;
    int firstTryRight = 0;
};
PeriodFigures periodFigures(const ProgressInput &input, QDate from, QDate to);
// "75 %", or "–" when there was no answer.
QString firstTryRate(const PeriodFigures &figures);

// A word not answered right at the first try: how often in the period, how
// often before the history began, and the wrong answers typed, most frequent
// first.
struct MissedWord
{
    qint32 page = 0;
    QString latin;
    QString german;
    int missed = 0;
    int beforeHistory = 0;
    QStringList given;
};
QVector<MissedWord> mostMissed(const ProgressInput &input, QDate from, QDate to, int limit);

} // namespace progress
