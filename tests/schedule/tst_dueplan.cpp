#include "dueplan.h"
#include "fsrs.h"
#include "records.h"
#include "seed.h"

#include <QMap>
#include <QTest>

#include <initializer_list>
#include <utility>

using namespace schedule;

namespace {

const QDate kToday(2026, 3, 2);

// A state from answers on days relative to kToday (positive: right at the
// first try, negative: failed), each at noon.
MemoryState answered(std::initializer_list<std::pair<int, bool>> answers)
{
    QList<Review> reviews;
    for (const auto &[day, right] : answers)
        reviews.append({double(dayNumber(kToday) + day) + 0.5, right});
    return memoryAfter(reviews);
}

// Words of a pupil's file, by key.
const QMap<quint64, PlanWord> &fixture()
{
    static const QMap<quint64, PlanWord> words = [] {
        const MemoryState fiveRightsOverAMonth =
            answered({{-60, true}, {-57, true}, {-50, true}, {-40, true}, {-30, true}});
        TWort oldCounters = testWord(13, "via", "Weg", dayNumber(kToday) - 200.0);
        oldCounters.Richtig1 = 9;
        oldCounters.Falsch = 1;
        oldCounters.Gefragt = oldCounters.Geuebt = dayNumber(kToday) - 20.0;
        TWort oldFailures = oldCounters;
        oldFailures.Richtig1 = 1;
        oldFailures.Falsch = 5;
        oldFailures.Gefragt = oldFailures.Geuebt = oldFailures.FehlerAm = dayNumber(kToday) - 0.6;
        QMap<quint64, PlanWord> map;
        const auto add = [&](quint64 key, qint32 page, const MemoryState &state) {
            map.insert(key, {key, page, state});
        };
        add(1, 12, fiveRightsOverAMonth);                        // known for months
        add(2, 12, answered({{-6, true}, {-4, true}}));          // safe for a week
        add(3, 13, answered({{-5, true}}));                      // overdue
        add(4, 13, {});                                          // never answered
        add(5, 20, fiveRightsOverAMonth);                        // known, another page
        add(6, 20, answered({{-3, true}}));                      // due since yesterday
        add(7, 30, answered({{-60, true}, {-50, true}, {-30, true}, {0, false}, {0, true}})); // failed today
        add(8, 12, answered({{-40, true}, {-30, true}, {0, true}})); // answered today
        add(9, 13, seededState(oldCounters));                    // seeded, mostly right
        add(10, 13, seededState(oldFailures));                   // seeded, failed yesterday
        return map;
    }();
    return words;
}

QList<PlanWord> wordsOf(const QList<quint64> &keys)
{
    QList<PlanWord> list;
    for (quint64 key : keys)
        list.append(fixture().value(key));
    return list;
}

QList<quint64> keysOf(const QList<DueWord> &due)
{
    QList<quint64> keys;
    for (const DueWord &word : due)
        keys.append(word.key);
    return keys;
}

TestDate testIn(int days, int fromPage, int toPage)
{
    return {kToday.addDays(days), fromPage, toPage};
}

} // namespace

Q_DECLARE_METATYPE(QList<TestDate>)

class TestDuePlan : public QObject
{
    Q_OBJECT

private slots:
    void dueWords_data()
    {
        QTest::addColumn<QList<quint64>>("words");
        QTest::addColumn<QList<TestDate>>("tests");
        QTest::addColumn<int>("day");  // asked on kToday + day
        QTest::addColumn<int>("cap");
        QTest::addColumn<QList<quint64>>("expected");

        const QList<quint64> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        QTest::newRow("no_test") << all << QList<TestDate>{} << 0 << 99 << QList<quint64>{3, 10, 6};
        // Three days ahead: the run-up has begun, every word of the pages not
        // answered in it is due, the never answered first, then by the
        // recall at the date; the word answered today is not.
        QTest::newRow("test_in_three_days")
            << all << QList<TestDate>{testIn(3, 12, 13)} << 0 << 99 << QList<quint64>{4, 10, 3, 6, 2, 1, 9};
        QTest::newRow("pages_in_either_order")
            << all << QList<TestDate>{testIn(3, 13, 12)} << 0 << 99 << QList<quint64>{4, 10, 3, 6, 2, 1, 9};
        QTest::newRow("capped") << all << QList<TestDate>{testIn(3, 12, 13)} << 0 << 3 << QList<quint64>{4, 10, 3};
        QTest::newRow("cap_zero") << all << QList<TestDate>{testIn(3, 12, 13)} << 0 << 0 << QList<quint64>{};
        // Ten days ahead only the new word and those due anyway.
        QTest::newRow("test_in_ten_days")
            << all << QList<TestDate>{testIn(10, 12, 13)} << 0 << 99 << QList<quint64>{4, 3, 10, 6};
        QTest::newRow("failed_today_due_tomorrow") << QList<quint64>{7} << QList<TestDate>{} << 1 << 99
                                                   << QList<quint64>{7};
        QTest::newRow("failed_today_not_again_today") << QList<quint64>{7} << QList<TestDate>{} << 0 << 99
                                                      << QList<quint64>{};
        QTest::newRow("right_five_times_not_due_for_weeks")
            << QList<quint64>{1} << QList<TestDate>{} << 42 << 99 << QList<quint64>{};
        QTest::newRow("right_five_times_due_at_last")
            << QList<quint64>{1} << QList<TestDate>{} << 75 << 99 << QList<quint64>{1};
        QTest::newRow("seeded_failed_yesterday") << QList<quint64>{9, 10} << QList<TestDate>{} << 0 << 99
                                                 << QList<quint64>{10};
        QTest::newRow("seeded_known_later") << QList<quint64>{9} << QList<TestDate>{} << 3 << 99
                                            << QList<quint64>{};
        // Two tests over page 12: the earlier one brings it forward; page 20
        // waits for the later one's run-up; between the two only that.
        const QList<TestDate> overlapping{testIn(3, 10, 12), testIn(10, 12, 20)};
        QTest::newRow("overlapping_today") << QList<quint64>{1, 5} << overlapping << 0 << 99 << QList<quint64>{1};
        QTest::newRow("overlapping_between") << QList<quint64>{1, 5} << overlapping << 4 << 99
                                             << QList<quint64>{};
        QTest::newRow("overlapping_second_run_up")
            << QList<quint64>{1, 5} << overlapping << 7 << 99 << QList<quint64>{1, 5};
        QTest::newRow("test_today_plans_nothing")
            << all << QList<TestDate>{testIn(0, 12, 13)} << 0 << 99 << QList<quint64>{3, 10, 6};
        QTest::newRow("test_in_the_past")
            << all << QList<TestDate>{testIn(-1, 1, 99)} << 0 << 99 << QList<quint64>{3, 10, 6};
        QTest::newRow("invalid_date") << all << QList<TestDate>{{QDate(), 1, 99}} << 0 << 99
                                      << QList<quint64>{3, 10, 6};
    }

    void dueWords()
    {
        QFETCH(QList<quint64>, words);
        QFETCH(QList<TestDate>, tests);
        QFETCH(int, day);
        QFETCH(int, cap);
        QFETCH(QList<quint64>, expected);

        const QDate today = kToday.addDays(day);
        const QList<DueWord> due = schedule::dueWords(wordsOf(words), tests, today, cap);
        QCOMPARE(keysOf(due), expected);
        for (const DueWord &word : due) {
            QVERIFY(word.dueSince <= today);
            QCOMPARE(word.page, fixture().value(word.key).page);
            QCOMPARE(word.seeded, fixture().value(word.key).state.seeded);
        }
    }

    // Without practising, every word of the test's pages not answered since
    // the run-up began comes due on a day before the date; once the date has
    // passed, the plan is gone.
    void everyPageWordDueBeforeTheDate_data()
    {
        QTest::addColumn<int>("daysAhead");
        QTest::newRow("tomorrow") << 1;
        QTest::newRow("three_days") << 3;
        QTest::newRow("ten_days") << 10;
        QTest::newRow("two_months") << 60;
    }

    void everyPageWordDueBeforeTheDate()
    {
        QFETCH(int, daysAhead);
        const QList<quint64> pageWords{1, 2, 3, 4, 9, 10};
        const QList<TestDate> tests{testIn(daysAhead, 12, 13)};
        QSet<quint64> seen;
        for (int day = 0; day < daysAhead; ++day) {
            for (const DueWord &word : schedule::dueWords(wordsOf(pageWords), tests, kToday.addDays(day), 99))
                seen.insert(word.key);
        }
        QCOMPARE(seen, QSet<quint64>(pageWords.begin(), pageWords.end()));

        const QList<DueWord> after = schedule::dueWords(wordsOf({1, 8}), tests, kToday.addDays(daysAhead + 1), 99);
        QCOMPARE(keysOf(after), QList<quint64>{});
    }

    // Practising what is due each day, all right, brings every word of the
    // pages to the target recall at the date.
    void practisingReachesTheTargetByTheDate()
    {
        const QDate date = kToday.addDays(5);
        QList<PlanWord> words = wordsOf({1, 2, 3, 8, 9, 10});
        words.append({11, 12, answered({{-2, false}, {-1, false}})});
        for (QDate day = kToday; day < date; day = day.addDays(1)) {
            const QList<DueWord> due = schedule::dueWords(words, {{date, 12, 13}}, day, 99);
            for (PlanWord &word : words) {
                if (keysOf(due).contains(word.key))
                    word.state = afterAnswer(word.state, {double(dayNumber(day)) + 0.6, true});
            }
        }
        for (const PlanWord &word : words) {
            QVERIFY2(dayOf(word.state.lastAnswer) >= dayNumber(date) - kRunUpDays, qPrintable(QString::number(word.key)));
            QVERIFY2(retrievability(word.state, double(dayNumber(date)) + 0.3) >= kTargetRetention,
                     qPrintable(QString::number(word.key)));
        }
    }
};

QTEST_GUILESS_MAIN(TestDuePlan)
#include "tst_dueplan.moc"
