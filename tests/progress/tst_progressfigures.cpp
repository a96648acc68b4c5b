// The figures of the learning history on small fixtures, in the time zone of
// a German school (Europe/Berlin), so that the clock changes of March and
// October fall between the answers.
#include "datetime.h"
#include "historyfolder.h"
#include "progressfigures.h"
#include "records.h"
#include "testfolder.h"

#include <QTest>

#include <bit>
#include <ctime>
#include <limits>

using namespace progress;

namespace {

// Turns a wall-clock time on the given date into the stored time value through
// datetime::fromDateTime, read in the local zone that main sets to Europe/Berlin, so fixtures
// named by date and hour land on the intended calendar day.
double at(QDate date, int hour, int minute = 0)
{
    return datetime::fromDateTime(QDateTime(date, QTime(hour, minute)));
}

// Fills AnswerRecord in its member order (word, time, computer, outcome, then true and the given
// text); by default a first-try answer, outcome 1, from "Zuhause" with nothing typed.
AnswerRecord answer(quint64 word, double when, quint8 outcome = 1, const QString &computer = QStringLiteral("Zuhause"),
                    const QString &given = {})
{
    return {word, when, computer, outcome, true, given};
}

// The German text is the Latin plus " (de)", and the entered and practised times are both noon of
// the given date, far from either midnight; the counters stay at their defaults for the caller to
// set.
WordState word(quint64 id, qint32 page, const char *latin, QDate entered, bool beforeHistory)
{
    WordState w;
    w.word = id;
    w.page = page;
    w.latin = QString::fromUtf8(latin);
    w.german = w.latin + QStringLiteral(" (de)");
    w.eingegeben = at(entered, 12);
    w.geuebt = w.eingegeben;
    w.beforeHistory = beforeHistory;
    return w;
}

// Only the times vary: every answer is a first-try answer to word 1, so the calendar tests count
// days and nothing else.
ProgressInput answeredOn(const QList<QDateTime> &times)
{
    ProgressInput input;
    for (const QDateTime &t : times)
        input.answers.append(answer(1, datetime::fromDateTime(t)));
    return input;
}

// Defaults to 18:00, well inside the day, when a row does not name its own hour.
QDateTime dt(int y, int m, int d, int hour = 18, int minute = 0)
{
    return QDateTime(QDate(y, m, d), QTime(hour, minute));
}

} // namespace

class TestProgressFigures : public QObject
{
    Q_OBJECT

private slots:
    void streaks_data();
    void streaks();
    void calendarDays_data();
    void calendarDays();
    void dayOnTwoComputers();
    void mastery_data();
    void mastery();
    void pagesWeekByWeek();
    void periodAndMostMissed_data();
    void periodAndMostMissed();
    void damagedAnswersAreSkipped();
    void wordFileAloneIsBeforeHistory();
    void historyBesideTheWordFile();
};

void TestProgressFigures::streaks_data()
{
    // Each row lists answer times, the day taken as today, and the expected current streak,
    // longest streak and number of days practised in today's month.
    QTest::addColumn<QList<QDateTime>>("answers");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("thisMonth");
    // 29 December to 2 January without a gap gives a five-day streak, while only 1 and 2 January
    // count in the month; 23:59 and 00:01 fall on different days.
    QTest::newRow("across_year_end")
        << QList<QDateTime>{dt(2025, 12, 29), dt(2025, 12, 30), dt(2025, 12, 31, 23, 59), dt(2026, 1, 1, 0, 1), dt(2026, 1, 2)}
        << QDate(2026, 1, 2) << 5 << 5 << 2;
    // Two answers on 1 December count as one day: the streak is 3 and the month has 1 day.
    QTest::newRow("across_month_end")
        << QList<QDateTime>{dt(2026, 11, 29), dt(2026, 11, 30), dt(2026, 12, 1), dt(2026, 12, 1, 7)}
        << QDate(2026, 12, 1) << 3 << 3 << 1;
    // Today, 17 December, has no answer yet, but the run up to yesterday still counts as the
    // current streak of 3.
    QTest::newRow("today_not_yet_practised")
        << QList<QDateTime>{dt(2026, 12, 14), dt(2026, 12, 15), dt(2026, 12, 16)} << QDate(2026, 12, 17) << 3 << 3 << 3;
    // 13 and 16 December are missing, and 16 is yesterday, so the current streak is 0; the longest
    // is 10 to 12, and December has five days practised.
    QTest::newRow("a_day_missed_ends_the_streak")
        << QList<QDateTime>{dt(2026, 12, 10), dt(2026, 12, 11), dt(2026, 12, 12), dt(2026, 12, 14), dt(2026, 12, 15)}
        << QDate(2026, 12, 17) << 0 << 3 << 5;
    // The four days of 2019 stay the longest streak; today's answer alone makes the current one 1.
    QTest::newRow("longest_long_ago")
        << QList<QDateTime>{dt(2019, 5, 1), dt(2019, 5, 2), dt(2019, 5, 3), dt(2019, 5, 4), dt(2026, 12, 17)}
        << QDate(2026, 12, 17) << 1 << 4 << 1;
    // 29 March: 2:00 becomes 3:00. The day keeps its date, no day is doubled.
    QTest::newRow("spring_clock_change")
        << QList<QDateTime>{dt(2026, 3, 28, 23, 30), dt(2026, 3, 29, 1, 30), dt(2026, 3, 29, 3, 30), dt(2026, 3, 30, 0, 10)}
        << QDate(2026, 3, 30) << 3 << 3 << 3;
    // 25 October: 3:00 becomes 2:00 again; the hour seen twice is one day.
    QTest::newRow("autumn_clock_change")
        << QList<QDateTime>{dt(2026, 10, 24, 23, 50), dt(2026, 10, 25, 2, 30), dt(2026, 10, 25, 23, 30), dt(2026, 10, 26, 0, 5)}
        << QDate(2026, 10, 26) << 3 << 3 << 3;
    QTest::newRow("no_answer") << QList<QDateTime>{} << QDate(2026, 12, 17) << 0 << 0 << 0;
}

void TestProgressFigures::streaks()
{
    QFETCH(QList<QDateTime>, answers);
    QFETCH(QDate, today);
    const CalendarFigures c = calendarFigures(answeredOn(answers), today);
    QTEST(c.currentStreak, "current");
    QTEST(c.longestStreak, "longest");
    QTEST(c.daysThisMonth, "thisMonth");
}

void TestProgressFigures::calendarDays_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<int>("index");  // of the calendar day it counts on; -1 for none
    // The 365 days end on today at index 364 and begin at 18 December 2025, 364 days earlier;
    // 23:59:59 of 17 December 2025 is one second before that window and counts nowhere.
    const QDate today(2026, 12, 17);
    QTest::newRow("today") << dt(2026, 12, 17, 0, 0) << 364;
    QTest::newRow("first_of_365_days") << QDateTime(today.addDays(-364), QTime(0, 0)) << 0;
    QTest::newRow("the_day_before_them") << QDateTime(today.addDays(-365), QTime(23, 59, 59)) << -1;
    QTest::newRow("tomorrow") << dt(2026, 12, 18, 0, 0) << -1;
    // The index is 364 minus the days from that date to today; the rows on 29 March just before
    // and after the skipped hour must land on the same index.
    QTest::newRow("after_spring_change") << dt(2026, 3, 29, 3, 1) << int(QDate(2026, 3, 29).daysTo(today) * -1 + 364);
    QTest::newRow("before_spring_change") << dt(2026, 3, 29, 1, 59) << int(QDate(2026, 3, 29).daysTo(today) * -1 + 364);
    QTest::newRow("late_on_autumn_change") << dt(2026, 10, 25, 23, 59) << int(QDate(2026, 10, 25).daysTo(today) * -1 + 364);
}

void TestProgressFigures::calendarDays()
{
    QFETCH(QDateTime, when);
    QFETCH(int, index);
    const CalendarFigures c = calendarFigures(answeredOn({when}), QDate(2026, 12, 17));
    QCOMPARE(c.days.size(), kCalendarDays);
    QCOMPARE(c.first, QDate(2025, 12, 18));
    // Every other day must stay at zero, so an answer counted twice or on a neighbouring day fails
    // here.
    for (int i = 0; i < c.days.size(); ++i)
        QCOMPARE(c.days[i].answers, i == index ? 1 : 0);
    // Maps the index back through first to check it names the answer's own date.
    if (index >= 0)
        QCOMPARE(c.first.addDays(index), when.date());
}

void TestProgressFigures::dayOnTwoComputers()
{
    const QDate day(2026, 12, 16);
    ProgressInput input;
    // Outcomes 1, 4, 1, 2 give two first-try answers; three answers come from "Schule" and one
    // from "Zuhause", yet each computer is listed once.
    input.answers = {answer(1, at(day, 7), 1, QStringLiteral("Schule")), answer(2, at(day, 7, 5), 4, QStringLiteral("Schule")),
                     answer(1, at(day, 19), 1, QStringLiteral("Zuhause")), answer(3, at(day, 19, 1), 2, QStringLiteral("Schule"))};
    const CalendarFigures c = calendarFigures(input, QDate(2026, 12, 17));
    // Index 363 is 16 December, the day before today.
    const DayFigures &d = c.days[363];
    QCOMPARE(d.answers, 4);
    QCOMPARE(d.firstTryRight, 2);
    QCOMPARE(d.computers, QStringList({"Schule", "Zuhause"}));
    QCOMPARE(c.busiestDay, 4);
    // Today has no answer and yesterday has, so the current streak is 1.
    QCOMPARE(c.currentStreak, 1);
}

void TestProgressFigures::mastery_data()
{
    // The columns are the three right counters, the wrong counter and the last result (ergebnis),
    // then the expected mastery.
    QTest::addColumn<int>("r1");
    QTest::addColumn<int>("r2");
    QTest::addColumn<int>("r3");
    QTest::addColumn<int>("f");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<int>("mastery");
    QTest::newRow("never_asked") << 0 << 0 << 0 << 0 << 4 << int(Mastery::New);
    QTest::newRow("one_answer_right") << 1 << 0 << 0 << 0 << 1 << int(Mastery::Learning);
    QTest::newRow("more_right_than_wrong") << 3 << 0 << 1 << 1 << 1 << int(Mastery::Known);
    QTest::newRow("as_many_right_as_wrong") << 1 << 0 << 0 << 1 << 1 << int(Mastery::Learning);
    // Nine right answers against one miss still give Learning when ergebnis is 2, while the row
    // above with ergebnis 1 is Known.
    QTest::newRow("latest_run_began_with_a_miss") << 9 << 0 << 0 << 1 << 2 << int(Mastery::Learning);
    // 1 right at the first try and 2 at the second against 2 wrong yields Known, so second-try
    // answers count on the right side.
    QTest::newRow("second_try_counts_as_right") << 1 << 2 << 0 << 2 << 1 << int(Mastery::Known);
    // The two counters add up to 131070, beyond a quint16, so a sum kept in 16 bits would wrap.
    QTest::newRow("counters_at_their_limit") << 65535 << 65535 << 0 << 0 << 1 << int(Mastery::Known);
}

void TestProgressFigures::mastery()
{
    QFETCH(int, r1);
    QFETCH(int, r2);
    QFETCH(int, r3);
    QFETCH(int, f);
    QFETCH(int, ergebnis);
    WordState w;
    // The int columns are narrowed to the counter types of WordState; every row stays inside their
    // ranges.
    w.richtig1 = quint16(r1);
    w.richtig2 = quint16(r2);
    w.richtig3 = quint16(r3);
    w.falsch = quint16(f);
    w.ergebnis = quint8(ergebnis);
    QTEST(int(masteryOf(w)), "mastery");
}

void TestProgressFigures::pagesWeekByWeek()
{
    ProgressInput input;
    // Known now; how it went before is not known.
    WordState old = word(1, 1, "amicus", QDate(2026, 1, 1), true);
    old.richtig1 = 3;
    old.ergebnis = 1;
    // Failed in the first week, right three times in the second.
    WordState learned = word(2, 1, "rosa", QDate(2026, 12, 1), false);
    learned.richtig1 = 3;
    learned.falsch = 1;
    learned.ergebnis = 1;
    input.answers << answer(2, at(QDate(2026, 12, 2), 17), 4) << answer(2, at(QDate(2026, 12, 8), 17), 1)
                  << answer(2, at(QDate(2026, 12, 8), 18), 1) << answer(2, at(QDate(2026, 12, 9), 17), 1);
    // Entered in the second week, never asked.
    const WordState fresh = word(3, 1, "via", QDate(2026, 12, 10), false);
    // Another page.
    const WordState other = word(4, 2, "bellum", QDate(2026, 11, 1), false);
    input.answers << answer(4, at(QDate(2026, 12, 2), 17), 1);
    // Right at the second and third try only.
    WordState hard = word(5, 1, "iter", QDate(2026, 11, 1), false);
    hard.richtig2 = 1;
    hard.richtig3 = 1;
    hard.ergebnis = 3;
    input.answers << answer(5, at(QDate(2026, 12, 1), 17), 2) << answer(5, at(QDate(2026, 12, 8), 17), 3);
    input.words = {old, learned, fresh, other, hard};

    // Page range 1 to 1 leaves out "bellum" on page 2; today, Wednesday 16 December, lies in the
    // last of four weeks, so the bars start on Monday 23 November.
    const QVector<WeekBar> bars = pagesOverTime(input, {1, 1}, QDate(2026, 12, 16), 4);
    QCOMPARE(bars.size(), 4);
    QCOMPARE(bars[0].monday, QDate(2026, 11, 23));
    QCOMPARE(bars[3].monday, QDate(2026, 12, 14));
    const auto counts = [](const WeekBar &b) {
        return QList<int>{b.count.fresh, b.count.learning, b.count.known, b.count.unknown};
    };
    //                                  new learning known unknown
    QCOMPARE(counts(bars[0]), QList<int>({1, 0, 0, 1}));  // "iter" entered, not asked yet
    // Week of 30 November: "rosa" failed on 2 December and "iter" was right only at the second try
    // on 1 December, both learning; "amicus" is still unknown.
    QCOMPARE(counts(bars[1]), QList<int>({0, 2, 0, 1}));
    // Week of 7 December: "via" is entered, "iter" is learning after a third-try answer, "rosa" is
    // known after three right answers, "amicus" is unknown.
    QCOMPARE(counts(bars[2]), QList<int>({1, 1, 1, 1}));
    // In the week holding today "amicus" becomes known from its counters, and "iter" stays
    // learning with ergebnis 3.
    QCOMPARE(counts(bars[3]), QList<int>({1, 1, 2, 0}));  // from the records

    // masteryByPage takes no page range and uses the counters alone: page 1 counts four words, one
    // before the history, and "bellum" on page 2 is new although the history holds its answer.
    const QVector<PageMastery> pages = masteryByPage(input);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].page, 1);
    QCOMPARE(pages[0].count.total(), 4);
    QCOMPARE(pages[0].count.known, 2);
    QCOMPARE(pages[0].beforeHistory, 1);
    QCOMPARE(pages[1].count.learning, 0);
    QCOMPARE(pages[1].count.fresh, 1);
}

void TestProgressFigures::periodAndMostMissed_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("answers");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QStringList>("missed");  // latin: in the period / before the history / answers given
    // With no answer in November the rate shows a dash, and "amicus" still appears with its two
    // misses from before the history, which no period limits.
    QTest::newRow("no_answer_in_period") << QDate(2026, 11, 1) << QDate(2026, 11, 30) << 0 << 0 << QStringLiteral("–")
                                         << QStringList{"amicus: 0/2/"};
    // Answers on 2, 3 and 17 December give three days and six answers, two right at the first try,
    // 33 %; the list runs from most misses in the period down, and each given text appears once.
    QTest::newRow("whole_history") << QDate(2026, 12, 1) << QDate(2026, 12, 17) << 3 << 6 << QStringLiteral("33 %")
        << QStringList{"rosa: 3/0/Rosse, Ross", "via: 1/0/", "amicus: 0/2/"};
    // The answer at 23:59 still falls on 3 December; neither answer that day is right at the first
    // try, and "Rosse", given twice, is listed once.
    QTest::newRow("one_day") << QDate(2026, 12, 3) << QDate(2026, 12, 3) << 1 << 2 << QStringLiteral("0 %")
        << QStringList{"rosa: 2/0/Rosse", "amicus: 0/2/"};
}

void TestProgressFigures::periodAndMostMissed()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    ProgressInput input;
    WordState amicus = word(1, 1, "amicus", QDate(2026, 1, 1), true);
    amicus.richtig1 = 5;
    amicus.falsch = 2;
    input.words = {amicus, word(2, 1, "rosa", QDate(2026, 12, 1), false), word(3, 2, "via", QDate(2026, 12, 1), false)};
    input.answers = {answer(2, at(QDate(2026, 12, 2), 10), 1), answer(2, at(QDate(2026, 12, 3), 10), 4, {}, QStringLiteral("Rosse")),
                     answer(2, at(QDate(2026, 12, 3), 23, 59), 2, {}, QStringLiteral("Rosse")),
                     answer(2, at(QDate(2026, 12, 17), 8), 3, {}, QStringLiteral("Ross")),
                     answer(3, at(QDate(2026, 12, 17), 8), 2), answer(3, at(QDate(2026, 12, 17), 9), 1)};
    const PeriodFigures p = periodFigures(input, from, to);
    QTEST(p.daysPractised, "days");
    QTEST(p.answers, "answers");
    QTEST(firstTryRate(p), "rate");
    QStringList missed;
    for (const MissedWord &m : mostMissed(input, from, to, 10))
        missed << QStringLiteral("%1: %2/%3/%4").arg(m.latin).arg(m.missed).arg(m.beforeHistory).arg(m.given.join(u", "));
    QTEST(missed, "missed");
}

void TestProgressFigures::damagedAnswersAreSkipped()
{
    ProgressInput input;
    input.words = {word(1, 1, "amicus", QDate(2026, 12, 1), false)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Times that are NaN, infinite or far outside any date must be dropped; the answer of unknown
    // word 99 and the one with outcome 200 both fall on 16 December.
    input.answers = {answer(1, nan, 4), answer(1, std::numeric_limits<double>::infinity(), 4), answer(1, -1e300, 4),
                     answer(1, 1e300, 4), answer(99, at(QDate(2026, 12, 16), 9), 4),
                     answer(1, at(QDate(2026, 12, 16), 9), 200)};
    const CalendarFigures c = calendarFigures(input, QDate(2026, 12, 17));
    QCOMPARE(c.days[363].answers, 2);  // the unknown word's answer counts as practice
    // Only 16 December is practised, so the longest streak is 1.
    QCOMPARE(c.longestStreak, 1);
    const QVector<MissedWord> missed = mostMissed(input, QDate(2026, 1, 1), QDate(2026, 12, 31), 10);
    // Word 99 has no state and is not listed; with the damaged times dropped, the outcome-200
    // answer is the single miss of "amicus".
    QCOMPARE(missed.size(), 1);
    QCOMPARE(missed[0].missed, 1);
    // pagesOverTime must still return its two bars with these answers and a default page range.
    QCOMPARE(pagesOverTime(input, {}, QDate(2026, 12, 17), 2).size(), 2);
}

void TestProgressFigures::wordFileAloneIsBeforeHistory()
{
    TestFolder folder;
    TWort amicus = testWord(3, "amicus", "Freund", 46000.5);
    amicus.Richtig1 = 4;
    amicus.Ergebnis = 1;
    TWort notAWord = testWord(3, "x");
    notAWord.Art = 'X';
    // The word with Art 'X' and the trailing "abc" are both dropped, leaving two words.
    folder.write("vokabix2.dat", fileBytes({amicus, notAWord, testWord(4, "M\xE4nner", "Männer")}) + "abc");
    const QByteArray before = folder.read("vokabix2.dat");
    const ProgressInput input = readProgressInput(folder.file("vokabix2.dat"));
    QCOMPARE(input.words.size(), 2);
    QVERIFY(input.answers.isEmpty());
    // The word's id is the bit pattern of its entered time, 46000.5.
    QCOMPARE(input.words[0].word, std::bit_cast<quint64>(46000.5));
    // The Latin "M\xE4nner" is stored as a single byte per letter and read back as "Männer".
    QCOMPARE(input.words[1].latin, QStringLiteral("Männer"));
    QVERIFY(input.words[0].beforeHistory && input.words[1].beforeHistory);
    // With no history, mastery comes from the counters: four right and ergebnis 1 give Known.
    QCOMPARE(masteryOf(input.words[0]), Mastery::Known);
    // Reading leaves the word file byte for byte as it was.
    QCOMPARE(folder.read("vokabix2.dat"), before);
}

void TestProgressFigures::historyBesideTheWordFile()
{
    // amicus: two answers, both in the history; puella: three counted, one
    // recorded, so two come from before the history.
    TestFolder folder;
    TWort amicus = testWord(3, "amicus", "Freund", 46000.5);
    amicus.Richtig1 = 1;
    amicus.Falsch = 1;
    TWort puella = testWord(3, "puella", "M\xE4" "dchen", 46001.5);
    puella.Richtig1 = 3;
    folder.write("vokabix2.dat", fileBytes({amicus, puella}));
    const QString wordFile = folder.file("vokabix2.dat");
    // Each answer names its word by the bit pattern of its entered time, the same id the reader
    // gives the word.
    auto answered = [](double key, double when, quint8 outcome) {
        history::Event e;
        e.kind = history::Kind::Answer;
        e.key = std::bit_cast<quint64>(key);
        e.time = when;
        e.outcome = outcome;
        return e;
    };
    history::appendAndSync(wordFile, 0x1111, {answered(46000.5, 46002.5, 1), answered(46001.5, 46002.6, 1)}, 46002.5);
    history::appendAndSync(wordFile, 0x2222, {answered(46000.5, 46003.5, history::kFailed)}, 46003.5);

    const ProgressInput input = readProgressInput(wordFile);
    QCOMPARE(input.answers.size(), 3);
    // The failed answer at 46003.5, the latest, comes third and from the other computer.
    QCOMPARE(input.answers[2].outcome, history::kFailed);
    QVERIFY(input.answers[0].computer != input.answers[2].computer);
    // "amicus" counts 1 right and 1 wrong, both recorded, so it is not before the history;
    // "puella" counts 3 but has only one recorded answer.
    QVERIFY(!input.words[0].beforeHistory);
    QVERIFY(input.words[1].beforeHistory);
}

int main(int argc, char *argv[])
{
    // Before Qt reads the zone: the clock changes of a German school year.
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    QCoreApplication app(argc, argv);
    // QTest::qExec runs in place of QTEST_MAIN so that the zone is set before any test reads it.
    TestProgressFigures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_progressfigures.moc"
