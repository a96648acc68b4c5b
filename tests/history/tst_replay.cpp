// The word file as the replay of the computers' histories: the versions of
// the word file at hand and the entries of every computer, written to
// history files and read back, give the merged word file. Every row is also
// replayed with the versions the other way round (order-free) and its result
// once more with the entries a writer records with it (idempotent), and
// with the answers folded as the files are read (the same words).
#include "answerfold.h"
#include "historyevents.h"
#include "historyfolder.h"
#include "historyrecord.h"
#include "records.h"
#include "replay.h"
#include "wordkey.h"

#include <QTest>

#include <algorithm>
#include <map>

using history::Event;
using history::Kind;

// Registers both list types with Qt's meta-type system, which QTest::addColumn and QFETCH need
// before they can carry them as table columns.
Q_DECLARE_METATYPE(QList<history::Event>)
Q_DECLARE_METATYPE(QList<QVector<TWort>>)

namespace {

// Each distinct id gets its own history file in filesOf. The ids rise in this order, so the map
// there writes the files as home, school, laptop, writer.
constexpr computerid::ComputerId kHome = 0x1111aaaa2222bbbbULL;
constexpr computerid::ComputerId kSchool = 0x3333cccc4444ddddULL;
constexpr computerid::ComputerId kLaptop = 0x5555eeee6666ffffULL;
constexpr computerid::ComputerId kWriter = 0x7777000088889999ULL;

// The time each word is entered matches the time given to its created entry in the table, so the
// word and its creation record agree.
TWort amicus() { return testWord(12, "amicus", "Freund", 46000.25); }
TWort bellum() { return testWord(12, "bellum", "Krieg", 46000.5); }

// Returns a copy with the three right counters and the failed counter set; summary prints them in
// this order as r1/r2/r3/failed.
TWort counted(TWort w, quint16 r1, quint16 r2, quint16 r3, quint16 f)
{
    w.Richtig1 = r1;
    w.Richtig2 = r2;
    w.Richtig3 = r3;
    w.Falsch = f;
    return w;
}

// The key comes from wordkey::keyOf, so every entry about the same word shares it. The sequence is
// left for numbered to assign.
Event entry(Kind kind, computerid::ComputerId computer, const TWort &w, double time)
{
    Event e;
    e.kind = kind;
    e.computer = computer;
    e.key = wordkey::keyOf(w);
    e.time = time;
    e.page = w.Lektion;
    e.latin = w.Latein.text();
    e.german = w.Deutsch.text();
    return e;
}
Event created(computerid::ComputerId c, const TWort &w, double time) { return entry(Kind::Created, c, w, time); }
Event deleted(computerid::ComputerId c, const TWort &w, double time) { return entry(Kind::Deleted, c, w, time); }
// An answer entry keeps only key, time and outcome. In the table, outcome 1 adds to r1, 2 to r2
// and 4 to failed: home's 1,1 and school's 1,2,4 sum to 3/1/0/1.
Event answered(computerid::ComputerId c, const TWort &w, double time, quint8 outcome)
{
    Event e = entry(Kind::Answer, c, w, time);
    e.page = 0;
    e.latin = e.german = {};
    e.outcome = outcome;
    return e;
}
// The word is taken by value so the new texts go into the event, and its key, without touching the
// caller's word.
Event changed(computerid::ComputerId c, TWort w, double time, const char *latin, const char *german)
{
    w.Latein.setText(latin);
    w.Deutsch.setText(german);
    return entry(Kind::Changed, c, w, time);
}
// The entry carries the counters the word already had when its history began. In
// a_word_from_before_its_history both sides start from 4/0/0/2, and home's outcome 1 plus school's
// outcome 4 give 5/0/0/3.
Event createdBefore(computerid::ComputerId c, const TWort &w, double time)
{
    Event e = created(c, w, time);
    e.beforeHistory = true;
    e.counters = {w.Richtig1, w.Richtig2, w.Richtig3, w.Falsch};
    return e;
}

// Numbers each computer's entries in the order given, as its writer would.
QList<Event> numbered(QList<Event> events)
{
    // The next free sequence number for each computer; every computer starts at 1.
    std::map<computerid::ComputerId, quint32> next;
    for (Event &e : events) {
        // try_emplace inserts 1 only the first time a computer appears and otherwise returns its
        // running number.
        quint32 &sequence = next.try_emplace(e.computer, 1).first->second;
        e.sequence = sequence;
        // Advances by the number of fixed-size records the entry encodes to, so an entry spanning
        // two records uses two numbers.
        sequence += quint32(history::encode({e}, 0).size() / history::kHistoryRecordSize);
    }
    return events;
}

// The entries written into one file per computer.
std::vector<history::NamedBytes> filesOf(const QList<Event> &events)
{
    // Groups the entries by computer. The map orders the files by id, and each computer's entries
    // keep the order they were given in.
    std::map<computerid::ComputerId, std::vector<Event>> perComputer;
    for (const Event &e : events)
        perComputer[e.computer].push_back(e);
    std::vector<history::NamedBytes> files;
    for (const auto &[computer, entries] : perComputer) {
        // Each file starts with a header naming its computer, followed by its entries encoded with
        // the numbers numbered gave them.
        QByteArray bytes = history::encodeHeader(computer, 46000.0);
        for (const Event &e : entries)
            bytes += history::encode({e}, e.sequence);
        // The file is named after the computer's id in text form, with the ".verlauf" ending.
        files.push_back({computerid::toText(computer) + ".verlauf", bytes});
    }
    return files;
}

// ... and read back.
std::vector<Event> throughFiles(const QList<Event> &events)
{
    // The round trip through encode and read makes the replay see what a reader of the files gets,
    // not the in-memory events.
    return history::read(filesOf(events)).events;
}

// The replay with the answers folded as the files are read: the same words.
QByteArray replayedFolded(const std::vector<QByteArray> &versions, const QList<Event> &events)
{
    // When the files cannot be read folded, a marker text stands in for the words, so the
    // comparison with the plain replay fails visibly.
    const std::optional<history::FoldedReading> folded = history::readFolded(filesOf(events));
    return folded ? replay::replay(versions, folded->entries, &folded->answers).words : QByteArray("not folded");
}

// What a writer of `result` records with it, as kWriter's entries.
QList<Event> recordedWith(const replay::Result &result, const QList<Event> &before)
{
    // Renumbering the whole list gives the earlier entries the same numbers they had, since
    // numbered counts in list order. The writer's new entries continue its own sequence.
    QList<Event> all = before;
    for (Event e : replay::entriesFor(result, 46100.0)) {
        e.computer = kWriter;
        all << e;
    }
    return numbered(all);
}

// Keeps the list order; replayTable later reverses these bytes to check that order does not
// matter.
std::vector<QByteArray> bytesOf(const QList<QVector<TWort>> &versions)
{
    std::vector<QByteArray> bytes;
    for (const auto &v : versions)
        bytes.push_back(fileBytes(v));
    return bytes;
}

// One line per record, sorted so the record order in the file does not matter. For example,
// counted(amicus, 3, 1, 0, 1) gives "12 amicus=Freund 3/1/0/1".
QStringList summary(const QByteArray &words)
{
    QStringList lines;
    for (const TWort &w : recordsOf(words)) {
        lines << QStringLiteral("%1 %2=%3 %4/%5/%6/%7")
                     .arg(w.Lektion)
                     .arg(QString::fromLatin1(w.Latein.text()), QString::fromLatin1(w.Deutsch.text()))
                     .arg(w.Richtig1)
                     .arg(w.Richtig2)
                     .arg(w.Richtig3)
                     .arg(w.Falsch);
    }
    lines.sort();
    return lines;
}

// Cuts the word file into kRecordSize pieces and sorts them bytewise. Two results with the same
// records in another order then compare equal.
QList<QByteArray> sortedRecords(const QByteArray &words)
{
    QList<QByteArray> records;
    for (qsizetype at = 0; at < words.size(); at += kRecordSize)
        records << words.mid(at, kRecordSize);
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

// Table-driven replay checks, plus the details a result reports for the message shown after a
// merge.
class TestReplay : public QObject
{
    Q_OBJECT

private slots:
    void replayTable_data()
    {
        QTest::addColumn<QList<QVector<TWort>>>("versions");  // the word file, a sync tool's copies
        QTest::addColumn<QList<Event>>("events");
        QTest::addColumn<QList<Event>>("late");       // entries that arrive after a first merge
        QTest::addColumn<QStringList>("expected");    // page latin=german r1/r2/r3/failed
        QTest::addColumn<bool>("withoutHistory");     // words merged by the rules without history
        QTest::addColumn<int>("replaced");            // meanings left in the history only
        QTest::addColumn<int>("moved");               // words moved off a full page

        const TWort a = amicus();
        const TWort b = bellum();
        // Home creates amicus and answers twice with 1; school answers 1, 2 and 4.
        const QList<Event> practisedOnBoth{created(kHome, a, 46000.25), answered(kHome, a, 46001.0, 1),
                                           answered(kHome, a, 46001.1, 1), answered(kSchool, a, 46001.2, 1),
                                           answered(kSchool, a, 46001.3, 2), answered(kSchool, a, 46001.4, 4)};
        // Each version's counters match that computer's own answers: home's two 1s give 2/0/0/0,
        // and school's 1, 2 and 4 give 1/1/0/1.
        const QVector<TWort> home{counted(a, 2, 0, 0, 0)};
        const QVector<TWort> school{counted(a, 1, 1, 0, 1)};

        // Summed per history: r1 2+1=3, r2 1 and failed 1, so 3/1/0/1. The counters of the two
        // files are not simply added.
        QTest::newRow("practised_on_both_sums") << QList<QVector<TWort>>{home, school} << practisedOnBoth << QList<Event>{}
                                                << QStringList{"12 amicus=Freund 3/1/0/1"} << false << 0 << 0;
        // A third version identical to school's must not add school's answers a second time.
        QTest::newRow("a_copy_of_a_copy_counts_once")
            << QList<QVector<TWort>>{home, school, school} << practisedOnBoth << QList<Event>{}
            << QStringList{"12 amicus=Freund 3/1/0/1"} << false << 0 << 0;
        // Only home's three entries are on time; school's three come late. The expected line is
        // checked after the first result has been replayed again with them.
        QTest::newRow("history_arriving_late_is_exact_then")
            << QList<QVector<TWort>>{home, school} << practisedOnBoth.mid(0, 3) << practisedOnBoth.mid(3)
            << QStringList{"12 amicus=Freund 3/1/0/1"} << false << 0 << 0;
        // One answer on each of three computers, with outcomes 1, 2 and 4, gives 1/1/0/1.
        QTest::newRow("three_computers")
            << QList<QVector<TWort>>{{counted(a, 1, 0, 0, 0)}, {counted(a, 0, 1, 0, 0)}, {counted(a, 0, 0, 0, 1)}}
            << QList<Event>{created(kHome, a, 46000.25), answered(kHome, a, 46001.0, 1), answered(kSchool, a, 46001.1, 2),
                            answered(kLaptop, a, 46001.2, 4)}
            << QList<Event>{} << QStringList{"12 amicus=Freund 1/1/0/1"} << false << 0 << 0;

        // School's change at 46001.5 is later than home's at 46001.0, so amica=Freundin stands,
        // with no answers counted.
        QTest::newRow("corrected_on_both_later_wins")
            << QList<QVector<TWort>>{{testWord(12, "amicus", "Freund, Kamerad", 46000.25)}, {testWord(12, "amica", "Freundin", 46000.25)}}
            << QList<Event>{created(kHome, a, 46000.25), changed(kHome, a, 46001.0, "amicus", "Freund, Kamerad"),
                            changed(kSchool, a, 46001.5, "amica", "Freundin")}
            << QList<Event>{} << QStringList{"12 amica=Freundin 0/0/0/0"} << false << 0 << 0;

        // Both words are created on home, so every version's bellum has a history.
        const QList<Event> madeBoth{created(kHome, a, 46000.25), created(kHome, b, 46000.5)};
        // The answer at 46003.0 comes after the deletion at 46002.0, so amicus stays with school's
        // 1/0/0/0.
        QTest::newRow("deleted_here_practised_there_later_stays")
            << QList<QVector<TWort>>{{b}, {counted(a, 1, 0, 0, 0), b}}
            << madeBoth + QList<Event>{deleted(kHome, a, 46002.0), answered(kSchool, a, 46003.0, 1)} << QList<Event>{}
            << QStringList{"12 amicus=Freund 1/0/0/0", "12 bellum=Krieg 0/0/0/0"} << false << 0 << 0;
        // Here the answer comes before the deletion, so the deletion wins and only bellum remains.
        QTest::newRow("deleted_here_practised_there_before_goes")
            << QList<QVector<TWort>>{{b}, {counted(a, 1, 0, 0, 0), b}}
            << madeBoth + QList<Event>{answered(kSchool, a, 46001.0, 1), deleted(kHome, a, 46002.0)} << QList<Event>{}
            << QStringList{"12 bellum=Krieg 0/0/0/0"} << false << 0 << 0;
        // A correction after the deletion also keeps the word, with the corrected meaning.
        QTest::newRow("deleted_here_corrected_there_later_stays")
            << QList<QVector<TWort>>{{b}, {testWord(12, "amicus", "Kamerad", 46000.25), b}}
            << madeBoth + QList<Event>{deleted(kHome, a, 46002.0), changed(kSchool, a, 46003.0, "amicus", "Kamerad")}
            << QList<Event>{} << QStringList{"12 amicus=Kamerad 0/0/0/0", "12 bellum=Krieg 0/0/0/0"} << false << 0 << 0;
        // The only version lacks amicus, yet its history (created, then answered 2 by school)
        // brings it back with 0/1/0/0.
        QTest::newRow("made_there_its_file_not_yet_here")
            << QList<QVector<TWort>>{{b}} << madeBoth + QList<Event>{answered(kSchool, a, 46001.0, 2)} << QList<Event>{}
            << QStringList{"12 amicus=Freund 0/1/0/0", "12 bellum=Krieg 0/0/0/0"} << false << 0 << 0;

        // The same list imported on both computers: each import its own stamps.
        const TWort a2 = testWord(12, "amicus", "Freund", 46000.75);
        // b2's time lies 1/86400000 after a2's, so the two words imported on school have stamps
        // that differ from each other and from home's.
        const TWort b2 = testWord(12, "bellum", "Krieg", 46000.75 + 1.0 / 86400000);
        // The two imports count as one list, one line per word. Home's answer 1 and school's 1 and
        // 4 give amicus 2/0/0/1.
        QTest::newRow("the_same_list_on_both_is_one_list")
            << QList<QVector<TWort>>{{counted(a, 1, 0, 0, 0), b}, {counted(a2, 1, 0, 0, 1), b2}}
            << madeBoth + QList<Event>{created(kSchool, a2, 46000.75), created(kSchool, b2, 46000.75),
                                       answered(kHome, a, 46001.0, 1), answered(kSchool, a2, 46001.1, 1),
                                       answered(kSchool, a2, 46001.2, 4)}
            << QList<Event>{} << QStringList{"12 amicus=Freund 2/0/0/1", "12 bellum=Krieg 0/0/0/0"} << false << 0 << 0;
        // The meaning entered later (Kamerad, 46000.75) stands and takes the counts of both sides,
        // 1/0/0/1. Freund is left in the history only, so replaced is 1.
        QTest::newRow("same_page_and_latin_the_later_meaning_stands")
            << QList<QVector<TWort>>{{counted(a, 1, 0, 0, 0)}, {counted(testWord(12, "amicus", "Kamerad", 46000.75), 0, 0, 0, 1)}}
            << QList<Event>{created(kHome, a, 46000.25), created(kSchool, testWord(12, "amicus", "Kamerad", 46000.75), 46000.75),
                            answered(kHome, a, 46001.0, 1), answered(kSchool, testWord(12, "amicus", "Kamerad", 46000.75), 46001.1, 4)}
            << QList<Event>{} << QStringList{"12 amicus=Kamerad 1/0/0/1"} << false << 1 << 0;

        // A computer with an older version practised without history; an
        // old word of both files has no history at all.
        const TWort old = testWord(12, "corpus", "Leib", 45000.0);
        // School's counters have no entries behind them, so the rules without history join its
        // 0/0/0/3 to home's 2/0/0/0. corpus sums to 1/2/0/0, domus from school alone is kept, and
        // withoutHistory is true.
        QTest::newRow("one_side_without_history")
            << QList<QVector<TWort>>{{counted(a, 2, 0, 0, 0), counted(old, 1, 0, 0, 0)},
                                     {counted(a, 0, 0, 0, 3), counted(old, 0, 2, 0, 0), testWord(13, "domus", "Haus", 46005.0)}}
            << QList<Event>{created(kHome, a, 46000.25), answered(kHome, a, 46001.0, 1), answered(kHome, a, 46001.1, 1)}
            << QList<Event>{}
            << QStringList{"12 amicus=Freund 2/0/0/3", "12 corpus=Leib 1/2/0/0", "13 domus=Haus 0/0/0/0"} << true << 0 << 0;
        // The result follows the history, not home's file: 4/0/0/2 before history plus one right
        // and one failed answer gives 5/0/0/3.
        QTest::newRow("a_word_from_before_its_history")
            << QList<QVector<TWort>>{{counted(old, 5, 0, 0, 2)}, {counted(old, 4, 0, 0, 2)}}
            << QList<Event>{createdBefore(kHome, counted(old, 4, 0, 0, 2), 46001.0), answered(kHome, old, 46001.0, 1),
                            createdBefore(kSchool, counted(old, 4, 0, 0, 2), 46001.5), answered(kSchool, old, 46001.5, 4)}
            << QList<Event>{} << QStringList{"12 corpus=Leib 5/0/0/3"} << false << 0 << 0;

        // 99 words on both, two new ones on each side: 103 on page 9.
        QVector<TWort> shared;
        QList<Event> madeShared;
        QStringList onPage;
        // The 99 shared words get stamps 46000.000 to 46000.098 and share one creation entry time.
        for (int i = 0; i < 99; ++i) {
            const QByteArray latin = "verbum" + QByteArray::number(i);
            shared << testWord(9, latin.constData(), "Wort", 46000.0 + i / 1000.0);
            madeShared << created(kHome, shared.last(), 46000.0);
            onPage << QStringLiteral("9 %1=Wort 0/0/0/0").arg(QString::fromLatin1(latin));
        }
        // The two words per side go on page 9: home's two bring it to 101, so school's later two
        // must move.
        const QVector<TWort> homeNew{testWord(9, "novum0", "neu", 46001.0), testWord(9, "novum1", "neu", 46001.1)};
        const QVector<TWort> schoolNew{testWord(9, "novum2", "neu", 46001.2), testWord(9, "novum3", "neu", 46001.3)};
        for (const TWort &w : homeNew)
            madeShared << created(kHome, w, w.Eingegeben);
        for (const TWort &w : schoolNew)
            madeShared << created(kSchool, w, w.Eingegeben);
        // Expected: home's new words stay on page 9 and school's go to page 10, so moved is 2.
        onPage << "9 novum0=neu 0/0/0/0" << "9 novum1=neu 0/0/0/0" << "10 novum2=neu 0/0/0/0" << "10 novum3=neu 0/0/0/0";
        // summary sorts its lines as text, so the expected list is sorted the same way ("10 ..."
        // before "9 ...").
        onPage.sort();
        QTest::newRow("no_page_above_101_words") << QList<QVector<TWort>>{shared + homeNew, shared + schoolNew} << madeShared
                                                 << QList<Event>{} << onPage << false << 0 << 2;
    }
    void replayTable()
    {
        QFETCH(QList<QVector<TWort>>, versions);
        QFETCH(QList<Event>, events);
        QFETCH(QList<Event>, late);
        QFETCH(QStringList, expected);
        QFETCH(bool, withoutHistory);
        QFETCH(int, replaced);
        QFETCH(int, moved);

        // Numbering the on-time and late entries together lets the late ones continue each
        // computer's sequence. onTime keeps the same numbers for its prefix.
        const QList<Event> all = numbered(events + late);
        const QList<Event> onTime = all.mid(0, events.size());
        std::vector<QByteArray> files = bytesOf(versions);
        // Replays each version with the on-time history. The folded reading must then give the
        // very same words.
        replay::Result result = replay::replay(files, throughFiles(onTime));
        QCOMPARE(replayedFolded(files, onTime), result.words);
        // The charts' reading, the answers read straight into their entries.
        const history::LearningHistory charts = history::learningHistory(filesOf(all));
        // The same answers and before-history counts must come out whether learningHistory reads
        // the files or the entries already read from them.
        const history::LearningHistory whole = history::learningHistory(throughFiles(all));
        QCOMPARE(charts.answers, whole.answers);
        QCOMPARE(charts.countedBefore, whole.countedBefore);

        // Reversing the versions must give the same records; only their order may differ, so both
        // sides are sorted.
        std::reverse(files.begin(), files.end());
        QCOMPARE(sortedRecords(replay::replay(files, throughFiles(onTime)).words), sortedRecords(result.words));

        // Adds the entries a writer of this result records, numbered after everything already
        // there.
        QList<Event> recorded = recordedWith(result, all);
        // With late entries, the first result becomes the only version and is replayed with the
        // whole history. The folded reading is checked against it once more.
        if (!late.isEmpty()) {
            const QByteArray folded = replayedFolded({result.words}, recorded);
            result = replay::replay({result.words}, throughFiles(recorded));
            QCOMPARE(folded, result.words);
        }

        QCOMPARE(summary(result.words), expected);
        QCOMPARE(result.joinedWithoutHistory, withoutHistory);
        QCOMPARE(result.replaced.size(), replaced);
        // Counts moved words across all moves, since each move can carry several keys.
        qsizetype movedWords = 0;
        for (const replay::Moved &m : result.moved)
            movedWords += m.keys.size();
        QCOMPARE(movedWords, moved);

        // Idempotence: recording the final result again and replaying it onto itself must leave
        // the same records.
        recorded = recordedWith(result, recorded);
        QCOMPARE(sortedRecords(replay::replay({result.words}, throughFiles(recorded)).words), sortedRecords(result.words));
    }

    // What the result tells for the message: where the words of a full page
    // went, which meaning stood and which stays in the history only.
    void resultForTheMessage()
    {
        // 103 words on page 9 and one on page 10. The two latest, verbum101 and verbum102, exceed
        // 101 and go to page 11, as the expected entry shows.
        QVector<TWort> page;
        for (int i = 0; i < 103; ++i)
            page << testWord(9, ("verbum" + QByteArray::number(i)).constData(), "Wort", 46000.0 + i / 1000.0);
        page << testWord(10, "domus", "Haus", 45000.0);
        // No history entries, so only the page rule acts.
        const replay::Result full = replay::replay({fileBytes(page)}, {});
        QCOMPARE(full.moved, (QList<replay::Moved>{{9, 11, {"verbum101", "verbum102"},
                                                    {wordkey::keyOf(page[101]), wordkey::keyOf(page[102])}}}));

        const TWort first = testWord(12, "amicus", "Freund", 46000.25);
        const TWort second = testWord(12, "amicus", "Kamerad", 46000.5);
        // Two versions with the same page and latin: Kamerad, entered later, stands and Freund is
        // reported as replaced. The pair in joined is the first word's key with the second's.
        const replay::Result same = replay::replay({fileBytes({first}), fileBytes({second})}, {});
        QCOMPARE(same.replaced, (QList<replay::Replaced>{{"amicus", 12, "Kamerad", {"Freund"}}}));
        QCOMPARE(same.joined, (QList<std::pair<wordkey::WordKey, wordkey::WordKey>>{{wordkey::keyOf(first), wordkey::keyOf(second)}}));
    }
};

QTEST_GUILESS_MAIN(TestReplay)
#include "tst_replay.moc"
