#include "fsrs.h"
#include "records.h"
#include "seed.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace schedule;

namespace {

// Stability and difficulty agree to a millionth (relative for stability),
// the recall probability to a millionth, the interval exactly: the reference
// rounds to eight decimals after each step.
constexpr double kTolerance = 1e-6;

// "46000.3+ 46000.31-": times, right at the first try (+) or not (-).
QList<Review> parseAnswers(const QString &text)
{
    QList<Review> reviews;
    for (const QString &token : text.split(u' ', Qt::SkipEmptyParts))
        reviews.append({token.chopped(1).toDouble(), token.endsWith(u'+')});
    return reviews;
}

} // namespace

class TestScheduler : public QObject
{
    Q_OBJECT

private slots:
    void matchesReference_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<double>("stability");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("later");
        QTest::addColumn<double>("recallLater");

        QFile file(QStringLiteral(FSRS_REFERENCE));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        int rows = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u"case\t"))
                continue;
            const QStringList f = line.split(u'\t');
            QCOMPARE(f.size(), 7);
            QTest::newRow(qPrintable(f[0])) << f[1] << f[2].toDouble() << f[3].toDouble() << f[4].toInt()
                                            << f[5].toInt() << f[6].toDouble();
            ++rows;
        }
        QVERIFY2(rows >= 20, "the reference table is cut short");
    }

    void matchesReference()
    {
        QFETCH(QString, answers);
        QFETCH(double, stability);
        QFETCH(double, difficulty);
        QFETCH(int, interval);
        QFETCH(int, later);
        QFETCH(double, recallLater);

        QList<Review> reviews = parseAnswers(answers);
        const MemoryState state = memoryAfter(reviews);
        QVERIFY2(std::abs(state.stability - stability) <= kTolerance * stability,
                 qPrintable(QString::number(state.stability, 'g', 12)));
        QVERIFY2(std::abs(state.difficulty - difficulty) <= kTolerance,
                 qPrintable(QString::number(state.difficulty, 'g', 12)));
        QCOMPARE(intervalDays(state.stability), interval);
        const double lastAnswer = reviews.last().when;
        QCOMPARE(state.lastAnswer, lastAnswer);
        QVERIFY(std::abs(retrievability(state, lastAnswer + later) - recallLater) <= kTolerance);
        QCOMPARE(dueDay(state), dayOf(lastAnswer) + (state.failedLastDay ? 1 : interval));

        // The answers' order in the list does not count, only their times.
        std::reverse(reviews.begin(), reviews.end());
        const MemoryState reversed = memoryAfter(reviews);
        QCOMPARE(reversed.stability, state.stability);
        QCOMPARE(reversed.difficulty, state.difficulty);
    }

    // Answers at impossible times are left out; a state is never made from them.
    void answersAtImpossibleTimesAreLeftOut()
    {
        const double nan = std::nan("");
        const double inf = HUGE_VAL;
        const QList<Review> clean{{46000.3, true}, {46003.7, true}};
        const QList<Review> mixed{{nan, false}, {46000.3, true}, {inf, false}, {-inf, false},
                                  {1e300, false}, {46003.7, true}, {-1e7, false}};
        const MemoryState expected = memoryAfter(clean);
        const MemoryState state = memoryAfter(mixed);
        QCOMPARE(state.stability, expected.stability);
        QCOMPARE(state.difficulty, expected.difficulty);
        QVERIFY(memoryAfter({{nan, true}, {inf, true}}).isNew());
        QCOMPARE(retrievability(expected, nan), 0.0);
        QCOMPARE(retrievability(MemoryState{}, 46001.0), 0.0);
    }

    // Answers that continue a seeded state grow it like any other.
    void answersContinueFromAStart()
    {
        const MemoryState start = memoryAfter({{46000.3, true}});
        const MemoryState continued = memoryAfter({{46003.7, true}}, start);
        const MemoryState whole = memoryAfter({{46000.3, true}, {46003.7, true}});
        QCOMPARE(continued.stability, whole.stability);
        QCOMPARE(continued.difficulty, whole.difficulty);
        // An answer dated before the start's latest one is one of that day.
        const MemoryState late = memoryAfter({{45990.0, false}}, start);
        QCOMPARE(late.lastAnswer, start.lastAnswer);
        QVERIFY(late.failedLastDay);
        QCOMPARE(late.stability, sameDayStability(start.stability, Grade::Again));
    }

    void seededState_data()
    {
        QTest::addColumn<TWort>("wort");
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<double>("difficulty");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<double>("lastAnswer");

        const double entered = 46000.25;
        const auto word = [&](quint16 r1, quint16 r2, quint16 r3, quint16 f, double asked, double failedAt) {
            TWort w = testWord(12, "amare", "lieben", entered);
            w.Richtig1 = r1;
            w.Richtig2 = r2;
            w.Richtig3 = r3;
            w.Falsch = f;
            w.Gefragt = w.Geuebt = asked;
            w.FehlerAm = failedAt;
            return w;
        };
        const double easiest = initialDifficulty(Grade::Good);
        const double nan = std::nan("");

        QTest::newRow("never_answered") << word(0, 0, 0, 0, entered, entered) << true << 0.0 << 0 << false << 0.0;
        QTest::newRow("imported_never_answered")
            << word(0, 0, 0, 0, 46100.5, 46100.5) << true << 0.0 << 0 << false << 0.0;
        // One right answer: the initial stability of Good.
        QTest::newRow("right_once") << word(1, 0, 0, 0, entered + 0.1, entered) << false << easiest << 2 << false
                                    << entered + 0.1;
        // Five right answers within one evening fit no interval: still the first one's.
        QTest::newRow("right_five_times_one_evening")
            << word(5, 0, 0, 0, entered + 0.1, entered) << false << easiest << 2 << false << entered + 0.1;
        // Five over a month: the intervals 2 and 12 fit, the next (50) does not.
        QTest::newRow("right_five_times_over_a_month")
            << word(5, 0, 0, 0, entered + 30, entered) << false << easiest << 50 << false << entered + 30;
        // Half the questions not right at the first try, the latest right:
        // the intervals 2 and 8 fit into the 20 days.
        QTest::newRow("half_wrong_latest_right")
            << word(3, 1, 1, 1, entered + 20, entered + 10) << false << easiest + 0.5 * (10 - easiest) << 22
            << false << entered + 20;
        // The latest question failed: a lapse from a stability of 37.5 days
        // (intervals 2, 10 and 38 do not all fit into 40 days).
        QTest::newRow("latest_failed") << word(4, 0, 0, 1, entered + 40, entered + 40.001) << false
                                       << easiest + 0.2 * (10 - easiest) << 3 << true << entered + 40;
        QTest::newRow("never_right_first_try")
            << word(0, 2, 1, 3, entered + 5, entered + 5) << false << 10.0 << 1 << true << entered + 5;
        TWort damaged = word(2, 0, 0, 0, nan, entered);
        damaged.Geuebt = entered + 9;
        QTest::newRow("damaged_asked_stamp") << damaged << false << easiest << 12 << false << entered + 9;
        TWort noTimes = word(2, 0, 0, 0, nan, nan);
        noTimes.Eingegeben = noTimes.Geuebt = HUGE_VAL;
        QTest::newRow("no_usable_time") << noTimes << true << 0.0 << 0 << false << 0.0;
        // Eleven intervals fit into 4000 days, then the rest of the right answers does not count.
        QTest::newRow("counters_at_their_limit")
            << word(65535, 65535, 65535, 65535, entered + 4000, entered) << false
            << easiest + 0.75 * (10 - easiest) << 1578 << false << entered + 4000;
    }

    void seededState()
    {
        QFETCH(TWort, wort);
        QFETCH(bool, isNew);
        QFETCH(double, difficulty);
        QFETCH(int, interval);
        QFETCH(bool, failed);
        QFETCH(double, lastAnswer);

        const MemoryState state = schedule::seededState(wort);
        QCOMPARE(state.isNew(), isNew);
        QCOMPARE(state.seeded, !isNew);
        if (isNew)
            return;
        QVERIFY(std::abs(state.difficulty - difficulty) < 1e-9);
        QCOMPARE(intervalDays(state.stability), interval);
        QCOMPARE(state.failedLastDay, failed);
        QCOMPARE(state.lastAnswer, lastAnswer);
    }
};

Q_DECLARE_METATYPE(TWort)

QTEST_GUILESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
