/*
 * Works out every figure of the learning history from a ProgressInput alone: day numbers from the
 * date/time values, the 365-day calendar with its streaks, the mastery of the words per page and
 * per week, the totals of a period and its most-missed words. Each function makes its own pass
 * over the answers. pagesOverTime and mostMissed find an answer's word through wordIndex, so an
 * answer whose identity names no word is skipped. pagesOverTime replays the answers in time order
 * into Counters and reads them with the same rule that masteryOf applies to a stored record.
 */
#include "progressfigures.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <cmath>

namespace progress {

namespace {
// At most this many wrong answers typed are listed for a missed word.
constexpr int kGivenShown = 3;
// Day 0: dayNumber and dateOf count from it, so a QDate and the whole part of a date/time value
// (dayOf) give the same Day.
const QDate kEpoch(1899, 12, 30);

// The distinct days with answers from `from` to `to`, ascending. Answers come
// mostly in time order, a day's answers together: a day is kept only when it
// differs from the one before, so that only a few thousand days are sorted.
QVector<Day> practisedDays(const ProgressInput &input, Day from = std::numeric_limits<Day>::min(),
                           Day to = std::numeric_limits<Day>::max())
{
    QVector<Day> days;
    for (const AnswerRecord &a : input.answers) {
        const auto day = dayOf(a.when);
        if (day && *day >= from && *day <= to && (days.isEmpty() || days.last() != *day))
            days.append(*day);
    }
    // The check in the loop drops only a repeat of the day just before; sorting and unique remove
    // the days that come back later, e.g. 5, 6, 5 becomes 5, 6.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

// Length of the run of consecutive days ending on `end`, or 0 when `end` has no answers; `days`
// must be ascending and distinct. It walks back while each earlier entry is exactly one day less,
// e.g. days 3, 5, 6, 7 and end 7 give 3.
int runEndingAt(const QVector<Day> &days, Day end)
{
    auto at = std::lower_bound(days.begin(), days.end(), end);
    if (at == days.end() || *at != end)
        return 0;
    int run = 1;
    while (at != days.begin() && *(at - 1) == *at - 1) {
        --at;
        ++run;
    }
    return run;
}

// Longest run of consecutive days in ascending distinct `days`, 0 when empty; a gap starts the run
// again at 1, e.g. 1, 2, 4, 5, 6 gives 3.
int longestRun(const QVector<Day> &days)
{
    int longest = 0;
    int run = 0;
    for (qsizetype i = 0; i < days.size(); ++i) {
        run = i > 0 && days[i] == days[i - 1] + 1 ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// Index of each word by its identity; with two words of one identity (older
// files), the first.
QHash<quint64, int> wordIndex(const ProgressInput &input)
{
    QHash<quint64, int> index;
    index.reserve(input.words.size());
    // Filled from the last word to the first, so that for a repeated identity the first word's
    // index is inserted last and stays.
    for (int i = int(input.words.size()) - 1; i >= 0; --i)
        index.insert(input.words[i].word, i);
    return index;
}
} // namespace

Day dayNumber(QDate date)
{
    return kEpoch.daysTo(date);
}

QDate dateOf(Day day)
{
    return kEpoch.addDays(day);
}

QString germanDate(QDate date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

CalendarFigures calendarFigures(const ProgressInput &input, QDate today)
{
    CalendarFigures c;
    c.last = today;
    c.first = today.addDays(1 - kCalendarDays);
    c.days.resize(kCalendarDays);
    const Day first = dayNumber(c.first);
    for (const AnswerRecord &a : input.answers) {
        const auto day = dayOf(a.when);
        // The index *day − first runs from 0 to kCalendarDays − 1; answers outside the window or
        // with no valid day are left out.
        if (!day || *day < first || *day - first >= kCalendarDays)
            continue;
        DayFigures &d = c.days[*day - first];
        ++d.answers;
        if (a.outcome == 1)
            ++d.firstTryRight;
        if (!d.computers.contains(a.computer))
            d.computers.append(a.computer);
    }
    for (const DayFigures &d : std::as_const(c.days))
        c.busiestDay = std::max(c.busiestDay, d.answers);

    const QVector<Day> days = practisedDays(input);
    const Day todayNumber = dayNumber(today);
    // A run ending yesterday still counts while today has no answer yet; once today has one, only
    // the run through today counts.
    c.currentStreak = runEndingAt(days, todayNumber);
    if (c.currentStreak == 0)
        c.currentStreak = runEndingAt(days, todayNumber - 1);
    c.longestStreak = longestRun(days);
    const Day monthStart = dayNumber(QDate(today.year(), today.month(), 1));
    c.daysThisMonth = int(std::count_if(days.begin(), days.end(),
                                        [&](Day d) { return d >= monthStart && d <= todayNumber; }));
    return c;
}

namespace {
// A word's counters as pagesOverTime rebuilds them from its answers; ergebnis stays 4, as for a
// failure, until the first answer sets it.
struct Counters
{
    int r1 = 0, r2 = 0, r3 = 0, f = 0;
    int ergebnis = 4;
    int total() const { return r1 + r2 + r3 + f; }
};

Mastery masteryOf(const Counters &c)
{
    // With no answer at all the word is New, whatever ergebnis holds.
    if (c.total() == 0)
        return Mastery::New;
    // As the modes for problem cases read a record: a run that began with a
    // miss, or misses that keep up with the right answers, mean learning.
    const bool firstRight = c.ergebnis <= 1;
    // E.g. r1 2, r2 0, r3 1, f 0 with ergebnis 1: total 3 and 2 − 1 > 0, so Known; with r3 2 the
    // difference is 0 and the word is Learning.
    const bool moreRight = c.total() >= 2 && (c.r1 + c.r2) - (c.r3 + c.f) > 0;
    return firstRight && moreRight ? Mastery::Known : Mastery::Learning;
}

void add(MasteryCount &count, Mastery m)
{
    switch (m) {
    case Mastery::New:
        ++count.fresh;
        break;
    case Mastery::Learning:
        ++count.learning;
        break;
    case Mastery::Known:
        ++count.known;
        break;
    }
}
} // namespace

Mastery masteryOf(const WordState &w)
{
    return masteryOf(Counters{w.richtig1, w.richtig2, w.richtig3, w.falsch, w.ergebnis});
}

QString knownDefinition()
{
    return QStringLiteral("Gekonnt: in der letzten Übung gleich beim ersten Versuch richtig, und von "
                          "mindestens zwei Antworten mehr beim ersten oder zweiten Versuch richtig als "
                          "erst beim dritten richtig oder falsch. Neu: noch nie gefragt.");
}

QVector<PageMastery> masteryByPage(const ProgressInput &input, PageRange pages)
{
    // QMap keeps the pages ascending, so the result comes in page order; a page with no word in
    // the range has no entry.
    QMap<qint32, PageMastery> byPage;
    for (const WordState &w : input.words) {
        if (!pages.contains(w.page))
            continue;
        PageMastery &p = byPage[w.page];
        p.page = w.page;
        add(p.count, masteryOf(w));
        if (w.beforeHistory)
            ++p.beforeHistory;
    }
    return byPage.values().toVector();
}

QVector<WeekBar> pagesOverTime(const ProgressInput &input, PageRange pages, QDate today, int weeks)
{
    QVector<WeekBar> bars;
    if (weeks <= 0)
        return bars;
    // dayOfWeek is 1 for Monday, so a Thursday (4) goes back three days.
    const QDate thisMonday = today.addDays(1 - today.dayOfWeek());
    // Oldest week first; the last bar is this week.
    for (int i = weeks - 1; i >= 0; --i)
        bars.append({thisMonday.addDays(-7 * qint64(i)), {}});

    // The answers of the words with a history in time order (as the history
    // gives them, else sorted), counted into each word's counters as the
    // weeks' ends go by: one pass over all answers.
    struct Step
    {
        double when;
        Day day;
        int word;
        quint8 outcome;
    };
    const QHash<quint64, int> index = wordIndex(input);
    QVector<Step> steps;
    steps.reserve(input.answers.size());
    for (const AnswerRecord &answer : input.answers) {
        const auto at = index.constFind(answer.word);
        const auto day = dayOf(answer.when);
        if (at == index.constEnd() || !day)
            continue;
        const WordState &w = input.words[*at];
        // Words "vor dem Verlauf" get no steps: their counters cannot be rebuilt, and they count
        // as unknown in the earlier weeks.
        if (!w.beforeHistory && pages.contains(w.page))
            steps.append({answer.when, *day, *at, answer.outcome});
    }
    const auto byTime = [](const Step &a, const Step &b) { return a.when < b.when; };
    // stable_sort keeps answers of one time in the order the history gives them.
    if (!std::is_sorted(steps.cbegin(), steps.cend(), byTime))
        std::stable_sort(steps.begin(), steps.end(), byTime);

    QVector<Counters> counters(input.words.size());
    QVector<Day> latestDay(input.words.size());
    qsizetype next = 0;
    for (qsizetype b = 0; b < bars.size(); ++b) {
        WeekBar &bar = bars[b];
        const bool thisWeek = b == bars.size() - 1;
        const Day end = dayNumber(bar.monday) + 6;
        // `next` carries over from bar to bar, so each answer is counted once, into the first week
        // whose Sunday it does not pass; this week's bar reads no answers.
        for (; !thisWeek && next < steps.size() && steps[next].day <= end; ++next) {
            const Step &a = steps[next];
            Counters &c = counters[a.word];
            // The first answer of a day stands for the first question of a run.
            if (c.total() == 0 || a.day != latestDay[a.word])
                c.ergebnis = a.outcome;
            latestDay[a.word] = a.day;
            switch (a.outcome) {
            case 1: ++c.r1; break;
            case 2: ++c.r2; break;
            case 3: ++c.r3; break;
            // Any outcome other than 1, 2 or 3 counts as failed.
            default: ++c.f; break;
            }
        }
        for (int i = 0; i < input.words.size(); ++i) {
            const WordState &w = input.words[i];
            if (!pages.contains(w.page))
                continue;
            // This week is read from the stored records, words "vor dem Verlauf" included.
            if (thisWeek) {
                add(bar.count, masteryOf(w));
                continue;
            }
            // A word entered after this week's Sunday was not yet in the file and is not counted;
            // a word with no valid entry date is.
            if (const auto entered = dayOf(w.eingegeben); entered && *entered > end)
                continue;
            if (w.beforeHistory)
                ++bar.count.unknown;
            else
                add(bar.count, masteryOf(counters[i]));
        }
    }
    return bars;
}

PeriodFigures periodFigures(const ProgressInput &input, QDate from, QDate to)
{
    PeriodFigures p;
    p.from = from;
    p.to = to;
    // Both ends are inclusive, for the answers and for the days practised.
    const Day first = dayNumber(from), last = dayNumber(to);
    for (const AnswerRecord &a : input.answers) {
        const auto day = dayOf(a.when);
        if (!day || *day < first || *day > last)
            continue;
        ++p.answers;
        if (a.outcome == 1)
            ++p.firstTryRight;
    }
    p.daysPractised = int(practisedDays(input, first, last).size());
    return p;
}

QString firstTryRate(const PeriodFigures &figures)
{
    // No answers gives the dash rather than a division by zero.
    if (figures.answers == 0)
        return QStringLiteral("–");
    // E.g. 30 right at the first try of 40 answers gives "75 %".
    return QStringLiteral("%1 %").arg(qRound(100.0 * figures.firstTryRight / figures.answers));
}

QVector<MissedWord> mostMissed(const ProgressInput &input, QDate from, QDate to, int limit)
{
    const QHash<quint64, int> index = wordIndex(input);
    QVector<int> inPeriod(input.words.size()), inHistory(input.words.size());
    QVector<QHash<QString, int>> given(input.words.size());
    const Day first = dayNumber(from), last = dayNumber(to);
    for (const AnswerRecord &a : input.answers) {
        // Only answers not right at the first try count as misses.
        if (a.outcome == 1)
            continue;
        const auto at = index.constFind(a.word);
        if (at == index.constEnd())
            continue;
        // Counted for every date, so that the misses in the counters beyond all recorded ones can
        // be told apart below.
        ++inHistory[*at];
        const auto day = dayOf(a.when);
        if (!day || *day < first || *day > last)
            continue;
        ++inPeriod[*at];
        // Wrong answers typed are collected only within the period, and an empty one is not
        // counted.
        if (!a.given.isEmpty())
            ++given[*at][a.given];
    }
    QVector<MissedWord> missed;
    for (int i = 0; i < input.words.size(); ++i) {
        const WordState &w = input.words[i];
        // What the counters hold beyond the recorded answers came before them.
        const int before = w.beforeHistory
            ? std::max(0, int(w.richtig2) + w.richtig3 + w.falsch - inHistory[i]) : 0;
        // A word with no miss in the period and none before the history is not listed.
        if (inPeriod[i] == 0 && before == 0)
            continue;
        MissedWord m{w.page, w.latin, w.german, inPeriod[i], before, given[i].keys()};
        // Most frequent wrong answer first, ties in alphabetical order.
        std::sort(m.given.begin(), m.given.end(), [&](const QString &a, const QString &b) {
            const int ca = given[i].value(a), cb = given[i].value(b);
            return ca != cb ? ca > cb : a < b;
        });
        m.given = m.given.mid(0, kGivenShown);
        missed.append(m);
    }
    // Most misses in the period first, then most before the history, then page, then Latin text.
    std::sort(missed.begin(), missed.end(), [](const MissedWord &a, const MissedWord &b) {
        if (a.missed != b.missed)
            return a.missed > b.missed;
        if (a.beforeHistory != b.beforeHistory)
            return a.beforeHistory > b.beforeHistory;
        if (a.page != b.page)
            return a.page < b.page;
        return a.latin < b.latin;
    });
    // A negative limit keeps every word.
    if (limit >= 0 && missed.size() > limit)
        missed.resize(limit);
    return missed;
}

} // namespace progress
