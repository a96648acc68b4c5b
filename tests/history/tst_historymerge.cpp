// Conflict copies merged the way the trainer's start and `vokabix2-liste
// merge` merge them, with the histories of two computers in "Verlauf": the
// files on disk, the message, the copy moved away, and the same copy merged
// once more changing nothing.
#include "computerid.h"
#include "conflictmerge.h"
#include "historyfolder.h"
#include "historymerge.h"
#include "records.h"
#include "testfolder.h"
#include "wordkey.h"

#include <QStandardPaths>
#include <QTest>

using history::Event;
using history::Kind;

namespace {

constexpr computerid::ComputerId kSchool = 0x3333cccc4444ddddULL;
// A conflict copy beside the word file. After each merge it must be under "Sicherungen", and a
// CopyMerged entry carries this name as its Latin text.
const QString kCopy = QStringLiteral("vokabix2.sync-conflict-20261217-101010-ABCDEFG.dat");

TWort amicus() { return testWord(3, "amicus", "Freund", 46000.25); }
TWort bellum() { return testWord(3, "bellum", "Krieg", 46000.5); }
// A word from before the histories began.
TWort canis() { return testWord(4, "canis", "Hund", 45000.5); }

// Sets the right and wrong counters that shownWords prints as right/wrong.
TWort counted(TWort w, quint16 r1, quint16 f)
{
    w.Richtig1 = r1;
    w.Falsch = f;
    return w;
}

// An answer entry carries only key, time and outcome. Every other kind also carries the word's
// page and both texts.
Event entry(Kind kind, const TWort &w, double time, quint8 outcome = 0)
{
    Event e;
    e.kind = kind;
    e.key = wordkey::keyOf(w);
    e.time = time;
    if (kind == Kind::Answer) {
        e.outcome = outcome;
        return e;
    }
    e.page = w.Lektion;
    e.latin = w.Latein.text();
    e.german = w.Deutsch.text();
    return e;
}

// Prints each whole record as "page Latin German right/wrong", joined by commas, for example "3
// amicus Freund 4/1"; bytes after the last whole record are left out.
QString shownWords(const QByteArray &file)
{
    QStringList shown;
    for (qsizetype i = 0; i + kRecordSize <= file.size(); i += kRecordSize) {
        const auto &w = *reinterpret_cast<const TWort *>(file.constData() + i);
        shown << QStringLiteral("%1 %2 %3 %4/%5").arg(w.Lektion).arg(QString::fromLatin1(w.Latein.text()),
                                                                      QString::fromLatin1(w.Deutsch.text()))
                     .arg(w.Richtig1).arg(w.Falsch);
    }
    return shown.join(u", ");
}

} // namespace

// Lets QFETCH carry these types in the data tables.
Q_DECLARE_METATYPE(QVector<TWort>)
Q_DECLARE_METATYPE(QList<history::Event>)

class TestHistoryMerge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(computerid::thisComputerOnce().has_value());
        // The other computer's id must differ from this one's, or both histories would belong to
        // one computer.
        QVERIFY(*computerid::thisComputerOnce() != kSchool);
    }

    // Each row holds the word file here, the conflict copy, the entries of this computer and of
    // the other, the file expected after the merge and a piece of the message.
    void mergedFromHistories_data()
    {
        QTest::addColumn<QVector<TWort>>("here");
        QTest::addColumn<QVector<TWort>>("there");
        QTest::addColumn<QList<Event>>("hereEntries");
        QTest::addColumn<QList<Event>>("thereEntries");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("said");

        const TWort a = amicus(), b = bellum();
        const Event madeA = entry(Kind::Created, a, 46001), madeB = entry(Kind::Created, b, 46001);
        // The result 4/1 is the two files' counters added, 2/0 plus 2/1.
        QTest::newRow("practised on both: the answers add up")
            << QVector<TWort>{counted(a, 2, 0)} << QVector<TWort>{counted(a, 2, 1)}
            << QList<Event>{madeA, entry(Kind::Answer, a, 46002, 1), entry(Kind::Answer, a, 46002.1, 1)}
            << QList<Event>{entry(Kind::Answer, a, 46003, 1), entry(Kind::Answer, a, 46003.1, 1),
                            entry(Kind::Answer, a, 46003.2, 4)}
            << "3 amicus Freund 4/1" << "genau zusammengezählt";
        // The correction there at 46003 is later than the one here at 46002, so its German stands.
        QTest::newRow("corrected on both: the later correction stands, as one word")
            << QVector<TWort>{withGerman(a, "Freund, Kamerad")} << QVector<TWort>{withGerman(a, "Kamerad")}
            << QList<Event>{madeA, entry(Kind::Changed, withGerman(a, "Freund, Kamerad"), 46002)}
            << QList<Event>{entry(Kind::Changed, withGerman(a, "Kamerad"), 46003)}
            << "3 amicus Kamerad 0/0" << "1 geändertes Wort";
        // The deletion here at 46002 comes before the answer there at 46003, so the word comes
        // back with that answer's 1/0.
        QTest::newRow("deleted here, practised there later: it stays")
            << QVector<TWort>{a} << QVector<TWort>{a, counted(b, 1, 0)}
            << QList<Event>{madeA, madeB, entry(Kind::Deleted, b, 46002)}
            << QList<Event>{entry(Kind::Answer, b, 46003, 1)}
            << "3 amicus Freund 0/0, 3 bellum Krieg 1/0" << "1 gelöschtes Wort ist wieder da";
        // Now the deletion at 46004 is later than the answer at 46003, so the word stays gone.
        QTest::newRow("deleted here, practised there before: it stays deleted")
            << QVector<TWort>{a} << QVector<TWort>{a, counted(b, 1, 0)}
            << QList<Event>{madeA, madeB, entry(Kind::Deleted, b, 46004)}
            << QList<Event>{entry(Kind::Answer, b, 46003, 1)}
            << "3 amicus Freund 0/0" << "enthielt nichts";
        // The other computer's deletion removes the word here, though this file still holds it.
        QTest::newRow("deleted there: it goes here too")
            << QVector<TWort>{a, b} << QVector<TWort>{a}
            << QList<Event>{madeA, madeB} << QList<Event>{entry(Kind::Deleted, b, 46003)}
            << "3 amicus Freund 0/0" << "1 auf einem anderen Rechner gelöschtes Wort";
        // Same page and texts, but a stamp of its own, 46000.75: a second beginning of the same
        // word.
        const TWort other = testWord(3, "amicus", "Freund", 46000.75);
        QTest::newRow("the same list imported on both: one word")
            << QVector<TWort>{counted(a, 1, 0)} << QVector<TWort>{other}
            << QList<Event>{madeA, entry(Kind::Answer, a, 46002, 1)} << QList<Event>{entry(Kind::Created, other, 46001.5)}
            << "3 amicus Freund 1/0" << "jetzt ein Wort mit den Übungen aller Fassungen: „amicus“ (Seite 3)";
        // Canis has entries in neither history, so the larger counters win: 3/0 over 1/0.
        QTest::newRow("a word without history: the larger counters, and said so")
            << QVector<TWort>{a, counted(canis(), 1, 0)} << QVector<TWort>{a, counted(canis(), 3, 0)}
            << QList<Event>{madeA} << QList<Event>{}
            << "3 amicus Freund 0/0, 4 canis Hund 3/0" << "gilt wie bisher";
        // The other computer has no history file, so its counter of 3 is kept over this side's 1.
        QTest::newRow("the other computer's history not here yet: its practice is kept")
            << QVector<TWort>{counted(a, 1, 0)} << QVector<TWort>{counted(a, 3, 0)}
            << QList<Event>{madeA, entry(Kind::Answer, a, 46002, 1)} << QList<Event>{}
            << "3 amicus Freund 3/0" << "noch nicht angekommen";
    }

    void mergedFromHistories()
    {
        QFETCH(QVector<TWort>, here);
        QFETCH(QVector<TWort>, there);
        QFETCH(QList<Event>, hereEntries);
        QFETCH(QList<Event>, thereEntries);
        QFETCH(QString, expected);
        QFETCH(QString, said);

        TestFolder folder;
        const QString wordFile = folder.file("vokabix2.dat");
        folder.write("vokabix2.dat", fileBytes(here));
        folder.write(kCopy, fileBytes(there));
        const computerid::ComputerId home = *computerid::thisComputerOnce();
        history::appendAndSync(wordFile, home, {hereEntries.begin(), hereEntries.end()}, 46000);
        // An empty list writes no file for the other computer, as the last two rows need.
        if (!thereEntries.isEmpty())
            history::appendAndSync(wordFile, kSchool, {thereEntries.begin(), thereEntries.end()}, 46000);

        // joinByHistory builds the join from the histories in "Verlauf" beside the word file; the
        // other arguments are the same in every call in this file.
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(
            wordFile, {folder.file(kCopy)}, false, 2000, {}, history::joinByHistory(wordFile));
        const QString message = conflictmerge::message(outcome);
        QCOMPARE(shownWords(folder.read("vokabix2.dat")), expected);
        QVERIFY2(message.contains(said), qPrintable(message));
        // In every row the one copy is moved to "Sicherungen", whether or not the word file was
        // written.
        QCOMPARE(outcome.copies.size(), 1);
        QVERIFY(outcome.copies.first().moved);
        QVERIFY(QFile::exists(folder.file("Sicherungen/" + kCopy)));
        // Only a written word file is reported as changed on two computers, and only then is the
        // copy's merge recorded in this computer's history.
        if (outcome.wroteWordFile) {
            QVERIFY2(message.contains(u"auf zwei Rechnern verändert"), qPrintable(message));
            const history::Reading reading = history::read(history::folderFor(wordFile));
            QVERIFY(std::any_of(reading.events.begin(), reading.events.end(), [&](const Event &e) {
                return e.kind == Kind::CopyMerged && e.computer == home && e.latin == kCopy.toUtf8();
            }));
        } else {
            QVERIFY2(!message.contains(u"auf zwei Rechnern verändert"), qPrintable(message));
        }

        // The same copy once more (a sync tool brought it again): nothing changes.
        const QByteArray merged = folder.read("vokabix2.dat");
        // The same bytes come back under the same name; the second merge must neither write nor
        // change a byte.
        folder.write(kCopy, fileBytes(there));
        const conflictmerge::Outcome again = conflictmerge::mergeCopies(
            wordFile, {folder.file(kCopy)}, false, 2000, {}, history::joinByHistory(wordFile));
        QVERIFY2(!again.wroteWordFile, qPrintable(conflictmerge::message(again)));
        QCOMPARE(folder.read("vokabix2.dat"), merged);
    }

    // Two beginnings of one word that a write-back had made one word already:
    // the files hold it once, so the message names no word "mehrmals"; the
    // merge records the join, and the next merge finds nothing to tell.
    void formsOnlyTheHistoriesKnewJoinedQuietly()
    {
        TestFolder folder;
        const QString wordFile = folder.file("vokabix2.dat");
        // Other has the same texts but its own stamp. The other computer's history begins it, yet
        // records its answer under amicus's key.
        const TWort a = amicus(), other = testWord(3, "amicus", "Freund", 46000.75);
        folder.write("vokabix2.dat", fileBytes({counted(a, 1, 0)}));
        folder.write(kCopy, fileBytes({counted(a, 2, 0)}));
        history::appendAndSync(wordFile, *computerid::thisComputerOnce(),
                               {entry(Kind::Created, a, 46001), entry(Kind::Answer, a, 46002, 1)}, 46000);
        history::appendAndSync(wordFile, kSchool,
                               {entry(Kind::Created, other, 46001.5), entry(Kind::Answer, a, 46003, 1)}, 46000);
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(
            wordFile, {folder.file(kCopy)}, false, 2000, {}, history::joinByHistory(wordFile));
        const QString message = conflictmerge::message(outcome);
        // One record with 2/0: one answer from each history, the same as the copy's counters.
        QCOMPARE(shownWords(folder.read("vokabix2.dat")), QStringLiteral("3 amicus Freund 2/0"));
        QVERIFY2(!message.contains(u"mehrmals"), qPrintable(message));
        const history::Reading reading = history::read(history::folderFor(wordFile));
        QVERIFY(std::any_of(reading.events.begin(), reading.events.end(),
                            [](const Event &e) { return e.kind == Kind::Joined; }));
    }

    // Without any history the copies are merged by the larger counters, as
    // before, and nothing is written into "Verlauf".
    void withoutHistoriesTheJoinRules()
    {
        TestFolder folder;
        const QString wordFile = folder.file("vokabix2.dat");
        // Neither side gets any history entries, so the counter join alone decides.
        folder.write("vokabix2.dat", fileBytes({counted(amicus(), 2, 0)}));
        folder.write(kCopy, fileBytes({counted(amicus(), 3, 1)}));
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(
            wordFile, {folder.file(kCopy)}, false, 2000, {}, history::joinByHistory(wordFile));
        // The copy's larger counters, 3/1, win over 2/0.
        QCOMPARE(shownWords(folder.read("vokabix2.dat")), QStringLiteral("3 amicus Freund 3/1"));
        QVERIFY(!outcome.copies.first().byHistory);
        // The merge made no "Verlauf" folder.
        QVERIFY(!QFileInfo::exists(history::folderFor(wordFile)));
    }
};

QTEST_GUILESS_MAIN(TestHistoryMerge)
#include "tst_historymerge.moc"
