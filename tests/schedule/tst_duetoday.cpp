// Today's due words of a word file with the histories of two computers, and
// the class tests kept in them.
#include "duetoday.h"
#include "historyfold.h"
#include "testdates.h"

#include "historyfolder.h"
#include "records.h"
#include "testfolder.h"
#include "wordentries.h"
#include "wordkey.h"

#include <QRandomGenerator>
#include <QTest>

using namespace schedule;

namespace {

const QDate kToday(2026, 3, 2);
constexpr history::ComputerId kHome = 0x1111, kSchool = 0x2222;

double at(int day, double time = 0.5)
{
    return double(dayNumber(kToday) + day) + time;
}

history::Event answer(const TWort &word, int day, quint8 outcome, double time = 0.5)
{
    history::Event e;
    e.kind = history::Kind::Answer;
    e.key = wordkey::keyOf(word);
    e.time = at(day, time);
    e.outcome = outcome;
    return e;
}

// A pupil's word file; the histories are written by the test.
struct Words
{
    // Right five times over a month: known for months.
    TWort amicus = testWord(12, "amicus", "Freund", at(-70));
    // Right twice, then failed today and right at the second try.
    TWort bellum = testWord(12, "bellum", "Krieg", at(-50));
    // No history: counters only, mostly failed, the last time yesterday.
    TWort civis = testWord(13, "civis", "Bürger", at(-200));
    // Never answered.
    TWort dominus = testWord(13, "dominus", "Herr", at(-10));
    // Nine times right and once failed before its history, right again yesterday.
    TWort equus = testWord(14, "equus", "Pferd", at(-199));

    Words()
    {
        amicus.Richtig1 = 5;
        bellum.Richtig1 = 2;
        bellum.Richtig2 = 1;
        bellum.Falsch = 1;
        civis.Richtig1 = 1;
        civis.Falsch = 5;
        civis.Gefragt = civis.Geuebt = civis.FehlerAm = at(-1, 0.4);
        equus.Richtig1 = 10;
        equus.Falsch = 1;
        equus.Gefragt = equus.Geuebt = at(-1);
        equus.FehlerAm = at(-150);
    }
    QVector<TWort> all() const { return {amicus, bellum, civis, dominus, equus}; }
};

void writeHistories(const QString &wordFile, const Words &w)
{
    std::vector<history::Event> home;
    for (int day : {-60, -57, -50, -40, -30})
        home.push_back(answer(w.amicus, day, 1));
    for (int day : {-40, -30})
        home.push_back(answer(w.bellum, day, 1));
    history::Event before;
    before.kind = history::Kind::Created;
    before.key = wordkey::keyOf(w.equus);
    before.time = at(-30);
    before.page = 14;
    before.beforeHistory = true;
    before.counters = {9, 0, 0, 1};
    home.push_back(before);
    history::appendAndSync(wordFile, kHome, home, at(-30));
    // Today and yesterday at school.
    history::appendAndSync(wordFile, kSchool,
                           {answer(w.bellum, 0, history::kFailed), answer(w.bellum, 0, 2, 0.6),
                            answer(w.equus, -1, 1)},
                           at(0));
}

} // namespace

Q_DECLARE_METATYPE(QList<TestDate>)
Q_DECLARE_METATYPE(std::vector<history::Event>)

class TestDueToday : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); }

    void dueFromFiles_data()
    {
        QTest::addColumn<int>("day");  // asked on kToday + day
        QTest::addColumn<QList<TestDate>>("tests");
        QTest::addColumn<QList<bool>>("cancel");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing_ahead") << 0 << QList<TestDate>{} << QList<bool>{} << QStringList{"civis"};
        // The failed word comes back the next day; the word seeded from nine
        // right answers and right again yesterday is not due after a day,
        // as it would be from that one answer alone.
        QTest::newRow("failed_today_due_tomorrow")
            << 1 << QList<TestDate>{} << QList<bool>{} << QStringList{"civis", "bellum"};
        const TestDate test{kToday.addDays(3), 14, 13};
        QTest::newRow("test_in_three_days") << 0 << QList<TestDate>{test} << QList<bool>{false}
                                            << QStringList{"dominus", "civis", "equus"};
        QTest::newRow("test_called_off") << 0 << QList<TestDate>{test, test} << QList<bool>{false, true}
                                         << QStringList{"civis"};
        QTest::newRow("test_after_the_date") << 4 << QList<TestDate>{test} << QList<bool>{false}
                                             << QStringList{"civis", "bellum"};
    }

    void dueFromFiles()
    {
        QFETCH(int, day);
        QFETCH(QList<TestDate>, tests);
        QFETCH(QList<bool>, cancel);
        QFETCH(QStringList, expected);

        TestFolder folder;
        const QString wordFile = folder.file(QStringLiteral("vokabix2.dat"));
        const Words words;
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes(words.all()));
        writeHistories(wordFile, words);
        // The tests are kept by this computer, through the word file's lock.
        for (qsizetype i = 0; i < tests.size(); ++i)
            QVERIFY(recordTestDate(wordFile, tests.at(i), cancel.at(i)));
        const QByteArray before = folder.read(QStringLiteral("vokabix2.dat"));

        const DueToday due = readDueToday(wordFile, kToday.addDays(day));
        QStringList latin;
        for (const TWort &w : due.records)
            latin << QString::fromLatin1(w.Latein.text());
        QCOMPARE(latin, expected);
        QCOMPARE(due.records.size(), due.due.size());
        for (qsizetype i = 0; i < due.due.size(); ++i)
            QCOMPARE(due.due.at(i).page, due.records.at(i).Lektion);
        QCOMPARE(due.pages, (QList<qint32>{12, 12, 13, 13, 14}));
        QCOMPARE(folder.read(QStringLiteral("vokabix2.dat")), before);
    }

    void capAndNoHistory()
    {
        TestFolder folder;
        const QString wordFile = folder.file(QStringLiteral("vokabix2.dat"));
        const Words words;
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes(words.all()));
        // Without any history every answered word is seeded from its counters.
        const DueToday due = readDueToday(wordFile, kToday.addDays(400));
        QCOMPARE(due.due.size(), 4);
        for (const DueWord &d : due.due)
            QVERIFY(d.seeded);
        QCOMPARE(readDueToday(wordFile, kToday.addDays(400), 2).records.size(), 2);

        // Records that are not words ahead of them: each due word is still
        // read whole from its own record.
        QVector<TWort> withGaps = words.all();
        withGaps.insert(0, TWort{});
        withGaps.insert(2, TWort{});
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes(withGaps));
        const DueToday gapped = readDueToday(wordFile, kToday.addDays(400));
        QStringList latin;
        for (const TWort &w : gapped.records)
            latin << QString::fromLatin1(w.Latein.text());
        latin.sort();
        QCOMPARE(latin, (QStringList{"amicus", "bellum", "civis", "equus"}));
    }

    // A word entered on two computers and made one by a merge that kept the
    // later form, whose key is not the smaller: the answers of both forms are
    // its own. Failed yesterday, it is due today; its counters alone (asked
    // today) would not make it due.
    void joinedWordKeepsItsAnswers()
    {
        TestFolder folder;
        const QString wordFile = folder.file(QStringLiteral("vokabix2.dat"));
        const TWort atHome = testWord(12, "amicus", "Freund", at(-40));
        const TWort begunAtSchool = testWord(12, "amicus", "Freund, Bekannter", at(-35));
        TWort atSchool = begunAtSchool;
        atSchool.Richtig1 = 2;
        atSchool.Falsch = 1;
        atSchool.Gefragt = atSchool.Geuebt = at(0, 0.1);
        QVERIFY(wordkey::keyOf(atSchool) > wordkey::keyOf(atHome));
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes({atSchool}));
        history::Event joined;
        joined.kind = history::Kind::Joined;
        joined.key = wordkey::keyOf(atSchool);
        joined.otherKey = wordkey::keyOf(atHome);
        joined.time = at(0);
        history::appendAndSync(wordFile, kHome,
                               {history::entryFor(history::Kind::Created, atHome, at(-40)), answer(atHome, -30, 1),
                                answer(atHome, -20, 1), joined},
                               at(0));
        history::appendAndSync(wordFile, kSchool,
                               {history::entryFor(history::Kind::Created, begunAtSchool, at(-35)),
                                answer(atSchool, -1, history::kFailed)},
                               at(-1));

        for (int reading = 0; reading < 2; ++reading) {  // made afresh, then from the cache
            const DueToday due = readDueToday(wordFile, kToday);
            QCOMPARE(due.records.size(), 1);
            QCOMPARE(due.records.first().Latein.text(), QByteArray("amicus"));
            QVERIFY(!due.due.first().seeded);
        }
    }

    // The fold kept in the cache and brought up to date with what the
    // histories gained gives the same due words as a fold made afresh, through
    // answers of two computers in order and late, class tests, counters that
    // grew without a history, a third computer's file, and a damaged cache.
    void keptFoldMatchesAFreshOne()
    {
        TestFolder folder;
        const QString wordFile = folder.file(QStringLiteral("vokabix2.dat"));
        QRandomGenerator random(32);
        QVector<TWort> words;
        for (int i = 0; i < 40; ++i) {
            TWort w = testWord(10 + i % 4, qPrintable(QStringLiteral("verbum%1").arg(i)), "Wort", at(-300 + i));
            w.Richtig1 = quint16(random.bounded(4));
            w.Falsch = quint16(random.bounded(3));
            w.Gefragt = w.Geuebt = at(-250 + i);
            words.append(w);
        }
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes(words));
        double now = -200;
        const auto dueNow = [&] {
            return readDueToday(wordFile, kToday.addDays(int(now) + 1), 1000).due;
        };
        const auto same = [](const QList<DueWord> &a, const QList<DueWord> &b) {
            if (a.size() != b.size())
                return false;
            for (qsizetype i = 0; i < a.size(); ++i) {
                if (a[i].key != b[i].key || a[i].dueSince != b[i].dueSince || a[i].recall != b[i].recall
                    || a[i].seeded != b[i].seeded)
                    return false;
            }
            return true;
        };
        int keptAndGrown = 0;
        for (int step = 0; step < 60; ++step) {
            const int what = random.bounded(10);
            std::vector<history::Event> events;
            const history::ComputerId computer = random.bounded(2) ? kHome : kSchool;
            if (what < 6) {
                for (int n = random.bounded(1, 6); n > 0; --n) {
                    now += random.bounded(3.0);
                    const int i = random.bounded(int(words.size()));
                    history::Event e = answer(words[i], 0, quint8(random.bounded(1, 5)));
                    e.time = at(int(now), 0.1 + random.bounded(0.8));
                    events.push_back(e);
                    ++(e.outcome == 1 ? words[i].Richtig1 : words[i].Falsch);
                }
            } else if (what == 6) {
                // An answer from before the newest, as a late file brings it.
                history::Event e = answer(words[random.bounded(int(words.size()))], 0, 1);
                e.time = at(int(now) - 5);
                events.push_back(e);
            } else if (what == 7) {
                events.push_back(testDateEntry({kToday.addDays(int(now) + random.bounded(2, 6)), 10, 11},
                                               random.bounded(4) == 0));
            } else if (what == 8) {
                // Practised where no history is kept: only the counters grow.
                ++words[random.bounded(int(words.size()))].Richtig2;
            } else {
                QFile cache(cachePathFor(wordFile));
                if (cache.open(QIODevice::ReadWrite) && cache.size() > 100) {
                    cache.seek(cache.size() / 2);
                    cache.write("kaputt");
                }
            }
            if (!events.empty())
                history::appendAndSync(wordFile, step == 40 ? 0x3333 : computer, events, at(int(now)));
            folder.write(QStringLiteral("vokabix2.dat"), fileBytes(words));
            if (what < 6 && foldFromCache(wordFile))
                ++keptAndGrown;
            const QList<DueWord> kept = dueNow();
            QVERIFY(QFile::remove(cachePathFor(wordFile)));
            const QList<DueWord> fresh = dueNow();
            QVERIFY2(same(kept, fresh), qPrintable(QStringLiteral("step %1").arg(step)));
        }
        // The cache was brought up to date, not only made afresh.
        QVERIFY2(keptAndGrown > 20, qPrintable(QString::number(keptAndGrown)));
    }

    void testDatesOf_data()
    {
        QTest::addColumn<std::vector<history::Event>>("entries");
        QTest::addColumn<QList<TestDate>>("expected");

        const TestDate jan{QDate(2027, 1, 12), 12, 15}, feb{QDate(2027, 2, 3), 20, 20},
            janOther{QDate(2027, 1, 12), 30, 31};
        const auto kept = [](const TestDate &t) { return testDateEntry(t); };
        const auto off = [](const TestDate &t) { return testDateEntry(t, true); };
        history::Event damaged = kept(jan);
        damaged.time = std::numeric_limits<double>::quiet_NaN();
        history::Event notATest = kept(jan);
        notATest.kind = history::Kind::Deleted;

        QTest::newRow("none") << std::vector<history::Event>{} << QList<TestDate>{};
        QTest::newRow("in_date_order") << std::vector{kept(feb), kept(jan)} << QList<TestDate>{jan, feb};
        QTest::newRow("pages_backwards_kept_in_order")
            << std::vector{kept({jan.date, 15, 12})} << QList<TestDate>{jan};
        QTest::newRow("repeat_counts_once") << std::vector{kept(jan), kept(jan)} << QList<TestDate>{jan};
        QTest::newRow("two_on_one_day") << std::vector{kept(janOther), kept(jan)} << QList<TestDate>{jan, janOther};
        QTest::newRow("called_off_whole_day")
            << std::vector{kept(jan), kept(janOther), kept(feb), off(jan)} << QList<TestDate>{feb};
        QTest::newRow("set_again_after_calling_off")
            << std::vector{kept(jan), off(jan), kept(janOther)} << QList<TestDate>{janOther};
        QTest::newRow("off_before_set_does_nothing") << std::vector{off(jan), kept(jan)} << QList<TestDate>{jan};
        QTest::newRow("damaged_time_and_other_kinds")
            << std::vector{damaged, notATest, kept(feb)} << QList<TestDate>{feb};
    }

    void testDatesOf()
    {
        QFETCH(std::vector<history::Event>, entries);
        QFETCH(QList<TestDate>, expected);
        const QList<TestDate> tests = schedule::testDatesOf(entries);
        QCOMPARE(tests.size(), expected.size());
        for (qsizetype i = 0; i < tests.size(); ++i) {
            QCOMPARE(tests.at(i).date, expected.at(i).date);
            QCOMPARE(tests.at(i).fromPage, expected.at(i).fromPage);
            QCOMPARE(tests.at(i).toPage, expected.at(i).toPage);
        }
    }

private:
    QTemporaryDir m_config;
};

QTEST_GUILESS_MAIN(TestDueToday)
#include "tst_duetoday.moc"
