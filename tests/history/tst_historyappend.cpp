// What recording answers costs: the trainer's write-back appends every answer
// of the run to this computer's history with one write and one sync of the
// history file, however many answers it carries; and a word from before the
// history begins it once, with the counters it had before the run.
#include "computerid.h"
#include "historyevents.h"
#include "historyfolder.h"
#include "wordentries.h"
#include "osfile.h"
#include "records.h"
#include "testfolder.h"
#include "trainerhistory.h"
#include "wordkey.h"
#include "wordstore.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// The handle that the counting open returned for the history file, the path ending in ".verlauf".
// Writes and syncs are counted only when they are made on it, so the word file's own writes never
// count.
osfile::Handle historyHandle = osfile::kNoHandle;
// The test zeroes these just before the counted write-back.
int historyWrites = 0, historySyncs = 0;

// Starts from the system calls and swaps in open, writeAt and sync lambdas that capture nothing.
// Each lambda passes its call through unchanged and keeps its tally in the file-scope globals
// above.
osfile::Calls counting()
{
    osfile::Calls calls = osfile::systemCalls();
    calls.open = [](const QString &path, osfile::Mode mode) {
        // The real open runs first, so the handle kept is the one the write-back really uses; if
        // the history file were opened twice, only the last handle would be counted.
        const osfile::Handle handle = osfile::systemCalls().open(path, mode);
        if (path.endsWith(QLatin1String(".verlauf")))
            historyHandle = handle;
        return handle;
    };
    calls.writeAt = [](osfile::Handle handle, const char *data, qint64 size, qint64 offset) {
        historyWrites += handle == historyHandle ? 1 : 0;
        return osfile::systemCalls().writeAt(handle, data, size, offset);
    };
    calls.sync = [](osfile::Handle handle) {
        historySyncs += handle == historyHandle ? 1 : 0;
        return osfile::systemCalls().sync(handle);
    };
    return calls;
}

} // namespace

class TestHistoryAppend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends the standard locations to test folders, so the computer id made next is
        // not the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(computerid::thisComputerOnce().has_value());
    }
    // Puts the real calls back after every test, also when a failed check ends a test while the
    // counting calls are still set.
    void cleanup() { osfile::setCalls(osfile::systemCalls()); }

    void oneSyncedAppendPerWriteBack_data()
    {
        QTest::addColumn<int>("answers");
        // One answer and 99 must both cost one write and one sync.
        QTest::newRow("one answer") << 1;
        QTest::newRow("a run of 99 answers") << 99;
    }
    void oneSyncedAppendPerWriteBack()
    {
        QFETCH(int, answers);
        TestFolder folder;
        QVector<TWort> words;
        // Three words on page 5, stamped 45000.5, 45001.5 and 45002.5, all before the answer times
        // from 46000 on, each with a right count of 4.
        for (int i = 0; i < 3; ++i) {
            TWort w = testWord(5, QByteArray("verbum" + QByteArray::number(i)).constData(), "Wort", 45000.5 + i);
            w.Richtig1 = 4;  // practised before the history began
            words << w;
        }
        folder.write("vokabix2.dat", fileBytes(words));

        WordStore store(folder.file("vokabix2.dat"));
        QVERIFY(store.openAtStart());
        store.LadeLektion(5);
        TrainerHistory history(store);
        // The answers go round the words by i % 3. One answer touches only the first word; 99 give
        // each word 33. The times rise by a thousandth per answer.
        for (int i = 0; i < answers; ++i) {
            TWort &w = store.Woerter[i % 3];
            // The counter is raised before answered() is called, yet the Created entry checked
            // below must still carry 4, the count from before the run, not 5.
            ++w.Richtig1;
            history.answered(w, 0, true, 46000.0 + i / 1000.0);
        }
        // Reset just before the write-back, so that only its calls are counted.
        historyHandle = osfile::kNoHandle;
        historyWrites = historySyncs = 0;
        osfile::setCalls(counting());
        store.SpeichereWoerter();
        osfile::setCalls(osfile::systemCalls());
        QCOMPARE(historyWrites, 1);
        QCOMPARE(historySyncs, 1);

        const history::Reading reading = history::read(history::folderFor(folder.file("vokabix2.dat")));
        int recorded = 0, begun = 0;
        for (const history::Event &e : reading.events) {
            recorded += e.kind == history::Kind::Answer ? 1 : 0;
            if (e.kind == history::Kind::Created) {
                QVERIFY(e.beforeHistory);
                QCOMPARE(e.counters[0], quint16(4));
                ++begun;
            }
        }
        QCOMPARE(recorded, answers);
        // Each answered word is begun exactly once. One answer begins only the first word, 99
        // begin all three, hence qMin(answers, 3).
        QCOMPARE(begun, qMin(answers, 3));
        // Nothing is left queued for a later write-back.
        QVERIFY(history.pending().empty());
    }

    // A word from before the history is begun once: not again at the next
    // write-back, and not where another computer's history began it since.
    void oldWordBegunOnce()
    {
        TestFolder folder;
        const QString path = folder.file("vokabix2.dat");
        const TWort first = testWord(5, "amicus", "Freund", 45000.5), second = testWord(5, "bellum", "Krieg", 45000.6);
        folder.write("vokabix2.dat", fileBytes({first, second}));
        WordStore store(path);
        QVERIFY(store.openAtStart());
        TrainerHistory history(store);
        // One whole run per call: load page 5, raise a counter, record the answer, write back.
        const auto answer = [&](int i) {
            store.LadeLektion(5);
            ++store.Woerter[i].Richtig1;
            history.answered(store.Woerter[i], 0, true, 46000.0 + i);
            store.SpeichereWoerter();
        };
        answer(0);
        // The second run on the same word must not begin it again.
        answer(0);
        // A history under another computer's id begins the second word first, so the next run must
        // not begin it once more.
        history::Event begunElsewhere = history::entryFor(history::Kind::Created, second, 46000.5);
        begunElsewhere.beforeHistory = true;
        history::appendAndSync(path, 0x3333cccc4444ddddULL, {begunElsewhere}, 46000.5);
        answer(1);

        const history::Reading reading = history::read(history::folderFor(path));
        QMap<wordkey::WordKey, int> begun;
        int answers = 0;
        for (const history::Event &e : reading.events) {
            begun[e.key] += e.kind == history::Kind::Created ? 1 : 0;
            answers += e.kind == history::Kind::Answer ? 1 : 0;
        }
        QCOMPARE(answers, 3);
        QCOMPARE(begun.value(wordkey::keyOf(first)), 1);
        QCOMPARE(begun.value(wordkey::keyOf(second)), 1);
    }

    // A word the pupil entered that another computer gave the page meanwhile
    // is made one by the write-back, and this computer's history says so:
    // the other computer's answers are that word's from then on.
    void wordMadeOneIsJoined()
    {
        TestFolder folder;
        const QString path = folder.file("vokabix2.dat");
        const TWort amicus = testWord(5, "amicus", "Freund", 45000.5);
        folder.write("vokabix2.dat", fileBytes({amicus}));
        WordStore store(path);
        QVERIFY(store.openAtStart());
        TrainerHistory history(store);
        store.LadeLektion(5);
        const TWort mine = testWord(5, "bellum", "Krieg", 46000.5);
        // The pupil's new bellum, stamped 46000.5, exists only in memory; Anzahl is raised so that
        // the write-back sees it.
        store.Woerter[store.Anzahl++] = mine;

        // Meanwhile another computer writes its own bellum into the file, stamped 46000.7 with one
        // right answer, and records its beginning and that answer.
        const TWort begunThere = testWord(5, "bellum", "Krieg", 46000.7);
        TWort theirs = begunThere;
        theirs.Richtig1 = 1;
        folder.write("vokabix2.dat", fileBytes({amicus, theirs}));
        history::Event answered;
        answered.kind = history::Kind::Answer;
        answered.key = wordkey::keyOf(theirs);
        answered.time = 46000.8;
        answered.outcome = 1;
        history::appendAndSync(path, 0x3333cccc4444ddddULL,
                               {history::entryFor(history::Kind::Created, begunThere, 46000.7), answered}, 46000.8);
        store.SpeichereWoerter();

        // One bellum, the pupil's, with the practice it had there.
        const QByteArray file = folder.read("vokabix2.dat");
        QCOMPARE(file.size(), 2 * kRecordSize);
        const TWort &bellum = *reinterpret_cast<const TWort *>(file.constData() + kRecordSize);
        // The stamp kept is the pupil's, but the right count of 1 comes from the other computer's
        // record.
        QCOMPARE(wordkey::keyOf(bellum), wordkey::keyOf(mine));
        QCOMPARE(int(bellum.Richtig1), 1);
        const history::Reading reading = history::read(history::folderFor(path));
        const auto joined = std::find_if(reading.events.begin(), reading.events.end(),
                                         [](const history::Event &e) { return e.kind == history::Kind::Joined; });
        QVERIFY(joined != reading.events.end());
        QCOMPARE(joined->key, wordkey::keyOf(mine));
        QCOMPARE(joined->otherKey, wordkey::keyOf(theirs));
        const history::LearningHistory learned = history::learningHistory(reading.events);
        QCOMPARE(learned.answers.size(), size_t(1));
        // The other computer's answer is counted for the pupil's word through its aliases.
        QCOMPARE(learned.answers.front().word, learned.aliases.of(wordkey::keyOf(mine)));
    }
};

QTEST_GUILESS_MAIN(TestHistoryAppend)
#include "tst_historyappend.moc"
