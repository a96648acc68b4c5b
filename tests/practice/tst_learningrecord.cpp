// The mode rules, the choice of the next word and the learning record,
// without any window.
#include "learningrecord.h"
#include "records.h"

#include <QTest>

#include <limits>

// Registers KoennenColour with the meta-type system so it can serve as a QTest data column; Stamp
// is registered the same way further down.
Q_DECLARE_METATYPE(practice::KoennenColour)

namespace {

constexpr double kOld = 40000.0;     // every time stamp of the fixture word
constexpr double kT = 45000.25;      // the moment read for the Enter
constexpr double kSecond = 45000.75; // what a second reading of now gives

// Which moment FehlerAm must hold after an answer: kOld as the fixture set it, the kT handed to
// recordAnswer, or the kSecond that a reading of the clock returns.
enum class Stamp { Unchanged, T, Second };

TWort fixtureWord(quint8 status, qint32 passes)
{
    TWort w = testWord(3, "amare", "lieben", kOld);
    w.Status = status;
    w.Ergebnis = 9;  // a value no answer writes, so a write shows
    // Every counter starts at 10, so a count that moved shows as 11 and the others must still read
    // 10; passes goes into Durchgaenge, and the rows below show that only a word at 0 has
    // Ergebnis, RichtigAm and the marks written.
    w.Richtig1 = w.Richtig2 = w.Richtig3 = w.Falsch = 10;
    w.Durchgaenge = passes;
    return w;
}

// A clock that counts how often it is read.
struct Clock
{
    int reads = 0;
    // Each reading returns kSecond, never kT, so a stamp of kSecond in a record proves
    // recordAnswer read the clock itself instead of using the moment passed in; reads lets each
    // row demand how often that happened.
    double operator()() { ++reads; return kSecond; }
};

// Compares every field and every byte of the texts, so a stray write
// anywhere in the record shows.
void compareWords(const TWort &a, const TWort &e)
{
    compareRecords(a, e, TextBytes::All);
}

} // namespace

Q_DECLARE_METATYPE(Stamp)

class TestLearningRecord : public QObject
{
    Q_OBJECT

private slots:
    void modeRules_data();
    void modeRules();
    void pickNextWord_data();
    void pickNextWord();
    void outcome_data();
    void outcome();
    void marks_data();
    void marks();
    void countersStopAtTheTop_data();
    void countersStopAtTheTop();
    void koennenColour_data();
    void koennenColour();
};

void TestLearningRecord::modeRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("ergebnis");
    QTest::addColumn<QList<int>>("counters"); // Richtig1, Richtig2, Richtig3, Falsch
    QTest::addColumn<int>("expected");

    // Mode rules as the rows give them: mode 1 asks every word (Status 2); mode 2 keeps the stored
    // Status; mode 3 asks a word only when Ergebnis is above 1 and marks the rest done (1); modes
    // 0 and 5 leave Status as stored.
    const QList<int> none{0, 0, 0, 0};
    QTest::newRow("1: done word asked again") << 1 << 1 << 1 << none << 2;
    QTest::newRow("1: failed word starts at 2") << 1 << 4 << 4 << none << 2;
    QTest::newRow("2: done stays done") << 2 << 1 << 1 << none << 1;
    QTest::newRow("2: stored 3 kept") << 2 << 3 << 4 << none << 3;
    QTest::newRow("2: stored 0 kept") << 2 << 0 << 4 << none << 0;
    QTest::newRow("3: Ergebnis 0 done") << 3 << 4 << 0 << none << 1;
    QTest::newRow("3: Ergebnis 1 done") << 3 << 4 << 1 << none << 1;
    QTest::newRow("3: Ergebnis 2 asked") << 3 << 1 << 2 << none << 2;
    QTest::newRow("3: Ergebnis 4 asked") << 3 << 1 << 4 << none << 2;
    QTest::newRow("3: Ergebnis 255 asked (unsigned)") << 3 << 1 << 255 << none << 2;
    // Mode 4 worked: {3,0,1,1} gives 3+0 minus 1+1 = 1 and is done; {1,0,0,1} gives 0 and is
    // asked; {1,0,0,0} gives 1 but, with a single answer, is asked as well; {1,1,0,0} gives 2 and
    // is done.
    QTest::newRow("4: 3-2 > 0 done") << 4 << 4 << 4 << QList<int>{3, 0, 1, 1} << 1;
    QTest::newRow("4: difference 0 asked") << 4 << 1 << 1 << QList<int>{1, 0, 0, 1} << 2;
    QTest::newRow("4: one answer asked") << 4 << 1 << 1 << QList<int>{1, 0, 0, 0} << 2;
    QTest::newRow("4: no answer asked") << 4 << 1 << 1 << none << 2;
    QTest::newRow("4: two rights done") << 4 << 4 << 4 << QList<int>{1, 1, 0, 0} << 1;
    // The last three rows check the sum is not taken in 16-bit or unsigned arithmetic: 0+0 minus
    // 1+1 must stay negative, 65535+1 must not become 0, and four full counters give a difference
    // of 0.
    QTest::newRow("4: weak outnumber, no unsigned wrap") << 4 << 1 << 1 << QList<int>{0, 0, 1, 1} << 2;
    QTest::newRow("4: full counter widened, no 16-bit wrap")
        << 4 << 4 << 4 << QList<int>{65535, 1, 0, 0} << 1;
    QTest::newRow("4: all full") << 4 << 1 << 1 << QList<int>{65535, 65535, 65535, 65535} << 2;
    QTest::newRow("0: left as stored") << 0 << 3 << 4 << none << 3;
    QTest::newRow("5: left as stored") << 5 << 1 << 4 << none << 1;
}

void TestLearningRecord::modeRules()
{
    QFETCH(int, mode);
    QFETCH(int, status);
    QFETCH(int, ergebnis);
    QFETCH(QList<int>, counters);
    QFETCH(int, expected);

    // Two words with Durchgaenge 7 and -1 show that startRun resets it to 0 from either side and
    // treats both entries of the array alike.
    TWort words[2] = {fixtureWord(quint8(status), 7), fixtureWord(quint8(status), -1)};
    for (TWort &w : words) {
        w.Ergebnis = quint8(ergebnis);
        w.Richtig1 = quint16(counters[0]);
        w.Richtig2 = quint16(counters[1]);
        w.Richtig3 = quint16(counters[2]);
        w.Falsch = quint16(counters[3]);
    }
    // statusForMode is checked alone, on the unchanged word, and must agree with the Status
    // startRun then writes into both words.
    QCOMPARE(int(practice::statusForMode(words[0], mode)), expected);

    TWort expectedWord = words[0];
    practice::startRun(words, 2, mode);
    expectedWord.Status = quint8(expected);
    expectedWord.Durchgaenge = 0; // reset in every mode
    compareWords(words[0], expectedWord);
    compareWords(words[1], expectedWord);
}

void TestLearningRecord::pickNextWord_data()
{
    // draws are the numbers the random callback returns in turn; expected is an index into the
    // whole array, -1 for none, and drawsMade how often the callback was called.
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("draws");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("drawsMade");

    QTest::newRow("nothing open") << QList<int>{1, 0, 1} << 0 << QList<int>{} << -1 << 0;
    QTest::newRow("empty working set") << QList<int>{} << 0 << QList<int>{} << -1 << 0;
    // With Statuses {1,2,0,3} only indexes 1 and 3 are open; draw 1 names the second open word,
    // index 3.
    QTest::newRow("rank counts open words only") << QList<int>{1, 2, 0, 3} << 0 << QList<int>{1} << 3 << 1;
    QTest::newRow("first open word") << QList<int>{1, 2, 0, 3} << 0 << QList<int>{0} << 1 << 1;
    // Draws naming the current word, index 1, are thrown back twice; the third, 2, is taken.
    QTest::newRow("current drawn: draw again") << QList<int>{2, 2, 2} << 1 << QList<int>{1, 1, 2} << 2 << 3;
    QTest::newRow("index kept from last run avoided") << QList<int>{2, 2} << 0 << QList<int>{0, 1} << 1 << 2;
    // After kMaxDraws draws that all name the current index 0, the last one is kept even though it
    // repeats the word.
    QTest::newRow("20th draw taken as it is")
        << QList<int>{2, 2} << 0 << QList<int>(practice::kMaxDraws, 0) << 0 << practice::kMaxDraws;
    // Index 1 is the only open word, so it is returned although it is the current one.
    QTest::newRow("only word left is asked again")
        << QList<int>{1, 3, 1} << 1 << QList<int>(practice::kMaxDraws, 0) << 1 << practice::kMaxDraws;
}

void TestLearningRecord::pickNextWord()
{
    QFETCH(QList<int>, statuses);
    QFETCH(int, current);
    QFETCH(QList<int>, draws);
    QFETCH(int, expected);
    QFETCH(int, drawsMade);

    QVector<TWort> words;
    for (int s : statuses)
        words.append(fixtureWord(quint8(s), 0));
    int open = 0;
    for (int s : statuses)
        open += s > 1 ? 1 : 0;

    int made = 0;
    const qint32 picked = practice::pickNextWord(
        words.data(), qint32(words.size()), current, [&](quint32 bound) -> quint32 {
            // QCOMPARE returns from the function it stands in on failure, so it sits in a void
            // lambda inside this one, which must return a number.
            [&] { QCOMPARE(int(bound), open); }();
            // Past the scripted draws the callback answers 0 but still counts the call, so extra
            // draws show up in made.
            return made < draws.size() ? quint32(draws[made++]) : (++made, 0u);
        });
    QCOMPARE(picked, expected);
    QCOMPARE(made, drawsMade);
}

void TestLearningRecord::outcome_data()
{
    QTest::addColumn<int>("versuch");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("passes");
    QTest::addColumn<int>("status");

    QTest::addColumn<int>("expVersuch");
    QTest::addColumn<int>("expStatus");
    QTest::addColumn<QList<int>>("expCounters"); // Richtig1, Richtig2, Richtig3, Falsch
    QTest::addColumn<int>("expErgebnis");
    QTest::addColumn<bool>("expRichtigAm");     // RichtigAm and the three marks move to t
    QTest::addColumn<Stamp>("expFehlerAm");
    QTest::addColumn<bool>("expOver");
    QTest::addColumn<bool>("expBeep");
    QTest::addColumn<int>("expReads");

    // A right answer at the first try lowers Status by one, never below 0, and beeps; at the
    // second or third try it keeps Status, stamps FehlerAm with kT and stays silent; either way
    // the question is over and Geuebt and Gefragt take kT.
    const QList<int> same{10, 10, 10, 10};
    // clang-format off
    QTest::newRow("right 1st try, first question") << 0 << true << 0 << 2
        << 0 << 1 << QList<int>{11, 10, 10, 10} << 1 << true << Stamp::Unchanged << true << true << 0;
    QTest::newRow("right 1st try, asked again") << 0 << true << 1 << 3
        << 0 << 2 << QList<int>{11, 10, 10, 10} << 9 << false << Stamp::Unchanged << true << true << 0;
    QTest::newRow("right 2nd try, first question") << 1 << true << 0 << 2
        << 1 << 2 << QList<int>{10, 11, 10, 10} << 2 << false << Stamp::T << true << false << 0;
    QTest::newRow("right 3rd try, first question") << 2 << true << 0 << 3
        << 2 << 3 << QList<int>{10, 10, 11, 10} << 3 << false << Stamp::T << true << false << 0;
    QTest::newRow("right 3rd try, asked again") << 2 << true << 2 << 4
        << 2 << 4 << QList<int>{10, 10, 11, 10} << 9 << false << Stamp::T << true << false << 0;
    // A wrong answer at the first or second try only moves Versuch on: the question is not over
    // and nothing else in the record changes.
    QTest::newRow("wrong 1st try") << 0 << false << 0 << 2
        << 1 << 2 << same << 9 << false << Stamp::Unchanged << false << false << 0;
    QTest::newRow("wrong 2nd try") << 1 << false << 0 << 2
        << 2 << 2 << same << 9 << false << Stamp::Unchanged << false << false << 0;
    // The third wrong answer counts Falsch, raises Status by one up to 4, and stamps FehlerAm from
    // one clock reading. Ergebnis takes 1, 2, 3 or 4 for a failure only when Durchgaenge is 0; the
    // repeated-question rows leave the fixture's 9.
    QTest::newRow("wrong 3rd try, first question") << 2 << false << 0 << 2
        << 3 << 3 << QList<int>{10, 10, 10, 11} << 4 << false << Stamp::Second << true << false << 1;
    QTest::newRow("wrong 3rd try, Status 4 stays") << 2 << false << 0 << 4
        << 3 << 4 << QList<int>{10, 10, 10, 11} << 4 << false << Stamp::Second << true << false << 1;
    QTest::newRow("wrong 3rd try, asked again") << 2 << false << 3 << 3
        << 3 << 4 << QList<int>{10, 10, 10, 11} << 9 << false << Stamp::Second << true << false << 1;
    // Status 0 with a right first-try answer stays 0 instead of stepping below zero to 255.
    QTest::newRow("Status 0 never wraps to 255") << 0 << true << 1 << 0
        << 0 << 0 << QList<int>{11, 10, 10, 10} << 9 << false << Stamp::Unchanged << true << true << 0;
    // clang-format on
}

void TestLearningRecord::outcome()
{
    QFETCH(int, versuch);
    QFETCH(bool, accepted);
    QFETCH(int, passes);
    QFETCH(int, status);
    QFETCH(int, expVersuch);
    QFETCH(int, expStatus);
    QFETCH(QList<int>, expCounters);
    QFETCH(int, expErgebnis);
    QFETCH(bool, expRichtigAm);
    QFETCH(Stamp, expFehlerAm);
    QFETCH(bool, expOver);
    QFETCH(bool, expBeep);
    QFETCH(int, expReads);

    TWort word = fixtureWord(quint8(status), passes);
    TWort expected = word;
    expected.Status = quint8(expStatus);
    expected.Richtig1 = quint16(expCounters[0]);
    expected.Richtig2 = quint16(expCounters[1]);
    expected.Richtig3 = quint16(expCounters[2]);
    expected.Falsch = quint16(expCounters[3]);
    expected.Ergebnis = quint8(expErgebnis);
    // RichtigAm and the three marks take kT only for a right first-try answer to the word's first
    // question in the run.
    if (expRichtigAm)
        expected.RichtigAm = expected.TagMarke = expected.WocheMarke = expected.MonatMarke = kT;
    if (expFehlerAm != Stamp::Unchanged)
        expected.FehlerAm = expFehlerAm == Stamp::T ? kT : kSecond;
    if (expOver)
        expected.Geuebt = expected.Gefragt = kT;

    Clock clock;
    qint32 tries = versuch;
    const practice::AnswerOutcome result =
        practice::recordAnswer(word, tries, accepted, kT, std::ref(clock));

    QCOMPARE(tries, expVersuch);
    QCOMPARE(result.questionOver, expOver);
    QCOMPARE(result.beep, expBeep);
    QCOMPARE(clock.reads, expReads);
    compareWords(word, expected);
}

void TestLearningRecord::marks_data()
{
    QTest::addColumn<double>("tagAge");
    QTest::addColumn<double>("wocheAge");
    QTest::addColumn<double>("monatAge");
    QTest::addColumn<int>("passes");
    QTest::addColumn<QList<bool>>("moved"); // TagMarke, WocheMarke, MonatMarke

    // Ages are taken off kT; a mark moves only when it is strictly older than one, seven or thirty
    // days.
    QTest::newRow("exactly 1, 7, 30 days: strict, nothing moves")
        << 1.0 << 7.0 << 30.0 << 0 << QList<bool>{false, false, false};
    QTest::newRow("a quarter day more: all move") << 1.25 << 7.25 << 30.25 << 0 << QList<bool>{true, true, true};
    // With ages 1, 8 and 20 only the week mark, 8 > 7, is old enough.
    QTest::newRow("1, 8, 20 days: only the week moves") << 1.0 << 8.0 << 20.0 << 0 << QList<bool>{false, true, false};
    QTest::newRow("marks in the future stay") << -2.0 << -8.0 << -31.0 << 0 << QList<bool>{false, false, false};
    QTest::newRow("asked again in the run: nothing moves")
        << 5.0 << 10.0 << 40.0 << 1 << QList<bool>{false, false, false};
}

void TestLearningRecord::marks()
{
    QFETCH(double, tagAge);
    QFETCH(double, wocheAge);
    QFETCH(double, monatAge);
    QFETCH(int, passes);
    QFETCH(QList<bool>, moved);

    TWort word = fixtureWord(2, passes);
    word.TagMarke = kT - tagAge;
    word.WocheMarke = kT - wocheAge;
    word.MonatMarke = kT - monatAge;
    const TWort before = word;

    Clock clock;
    qint32 tries = 0;
    practice::recordAnswer(word, tries, true, kT, std::ref(clock));

    QCOMPARE(double(word.TagMarke), moved[0] ? kT : double(before.TagMarke));
    QCOMPARE(double(word.WocheMarke), moved[1] ? kT : double(before.WocheMarke));
    QCOMPARE(double(word.MonatMarke), moved[2] ? kT : double(before.MonatMarke));
    // RichtigAm follows the same passes rule as the marks: kT on a first question, kept on a
    // repeat.
    QCOMPARE(double(word.RichtigAm), passes == 0 ? kT : double(before.RichtigAm));
}

void TestLearningRecord::countersStopAtTheTop_data()
{
    QTest::addColumn<int>("versuch");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("counter"); // 0 Richtig1 ... 3 Falsch

    QTest::newRow("Richtig1") << 0 << true << 0;
    QTest::newRow("Richtig2") << 1 << true << 1;
    QTest::newRow("Richtig3") << 2 << true << 2;
    QTest::newRow("Falsch") << 2 << false << 3;
}

void TestLearningRecord::countersStopAtTheTop()
{
    QFETCH(int, versuch);
    QFETCH(bool, accepted);
    QFETCH(int, counter);

    constexpr quint16 top = std::numeric_limits<quint16>::max();
    // Starting one below the top checks that the last step reaches it; starting at the top checks
    // that the counter stays there instead of wrapping to 0.
    for (const quint16 start : {quint16(top - 1), top}) {
        TWort word = fixtureWord(3, 0);
        quint16 *counters[] = {&word.Richtig1, &word.Richtig2, &word.Richtig3, &word.Falsch};
        *counters[counter] = start;
        Clock clock;
        qint32 tries = versuch;
        practice::recordAnswer(word, tries, accepted, kT, std::ref(clock));
        QCOMPARE(*counters[counter], top);
        // The other three counters stay at the fixture's 10, so the answer touched exactly one.
        for (int other = 0; other < 4; ++other) {
            if (other != counter)
                QCOMPARE(*counters[other], quint16(10));
        }
    }
}

void TestLearningRecord::koennenColour_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<practice::KoennenColour>("colour");

    using practice::KoennenColour;
    // Status 1 is green, 2 yellow, 3 and 4 red; every other value gives Unchanged.
    QTest::newRow("0 unchanged") << 0 << KoennenColour::Unchanged;
    QTest::newRow("1 green") << 1 << KoennenColour::Green;
    QTest::newRow("2 yellow") << 2 << KoennenColour::Yellow;
    QTest::newRow("3 red") << 3 << KoennenColour::Red;
    QTest::newRow("4 red") << 4 << KoennenColour::Red;
    QTest::newRow("5 unchanged") << 5 << KoennenColour::Unchanged;
    QTest::newRow("255 unchanged") << 255 << KoennenColour::Unchanged;
}

void TestLearningRecord::koennenColour()
{
    QFETCH(int, status);
    QFETCH(practice::KoennenColour, colour);
    QCOMPARE(practice::koennenColour(quint8(status)), colour);
}

QTEST_GUILESS_MAIN(TestLearningRecord)
#include "tst_learningrecord.moc"
