// One vocabulary on two computers of a version without learning histories: a
// folder for each, the word file changed in both by the real write-back (a
// process of its own), the other computer's file beside this one under a sync
// tool's conflict name. (Both folders are this computer's, so their histories
// are removed; two computers with histories are merged in tst_historymerge
// and scripts/sync-trial.sh.) The trainer's start
// and "vokabix2-liste merge" each end with every word and every practice of
// both (a word corrected on one side once, with the later form), the copy in
// "Sicherungen" and the day's backup taken.
#include "appstate.h"
#include "boxes.h"
#include "dailybackup.h"
#include "pagefit.h"
#include "programwindows.h"
#include "records.h"
#include "testfolder.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kWordFile = QStringLiteral("vokabix2.dat");

QVector<TWort> baseWords()
{
    QVector<TWort> words;
    const char *const latin[] = {"amicus", "bellum", "corpus", "domus", "equus"};
    for (const qint32 page : {7, 8}) {
        for (int i = 0; i < 5; ++i)
            words << testWord(page, latin[i], "Bedeutung", 45000.0 + page + i / 10.0);
    }
    return words;
}

// The trainer's write-back of one page in `folder`: a word practised and
// retyped, one deleted, one new.
bool changeOnePage(const QString &folder, qint32 page)
{
    QProcess child;
    child.start(QStringLiteral(CHANGE_CHILD), {QStringLiteral("writeback"), folder, QString::number(page)});
    child.write("go\n");
    child.closeWriteChannel();
    return child.waitForFinished(60000) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

int runMerge(const QString &folder, const QStringList &arguments, QString *said)
{
    QProcess command;
    command.setWorkingDirectory(folder);
    command.start(QStringLiteral(LIST_COMMAND), QStringList{QStringLiteral("merge")} + arguments);
    if (!command.waitForFinished(60000) || command.exitStatus() != QProcess::NormalExit)
        return -1;
    *said = QString::fromUtf8(command.readAllStandardError());
    return command.exitCode();
}

} // namespace

class TestTwoComputers : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { dailybackup::resetForTesting(); }

    void merged_data()
    {
        QTest::addColumn<QString>("copyName");
        QTest::addColumn<bool>("byTrainer");
        const QStringList names{
            QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat"),
            QStringLiteral("vokabix2 (conflicted copy 2026-12-17 101500).dat"),
            QStringLiteral("vokabix2 (conflicted copy Schule 2026-12-17 101500).dat"),
            QStringLiteral("vokabix2 (Anna's conflicted copy 2026-12-17).dat"),
            QStringLiteral("vokabix2 (Konfliktkopie von Anna 2026-12-17).dat"),
            QStringLiteral("vokabix2_conflict-20261217-101500.dat"),
        };
        for (const QString &name : names) {
            QTest::addRow("trainer: %s", qPrintable(name)) << name << true;
            QTest::addRow("command: %s", qPrintable(name)) << name << false;
        }
    }

    void merged()
    {
        QFETCH(QString, copyName);
        QFETCH(bool, byTrainer);
        TestFolder folder;
        const QDir root(folder.path());
        QVERIFY(root.mkdir(QStringLiteral("home")) && root.mkdir(QStringLiteral("school")));
        const QString home = root.filePath(QStringLiteral("home"));
        const QString school = root.filePath(QStringLiteral("school"));
        folder.write(QStringLiteral("home/") + kWordFile, fileBytes(baseWords()));
        folder.write(QStringLiteral("school/") + kWordFile, fileBytes(baseWords()));
        QVERIFY(changeOnePage(home, 7));
        QVERIFY(changeOnePage(school, 8));
        QVERIFY(QDir(home + QStringLiteral("/Verlauf")).removeRecursively());
        QVERIFY(QDir(school + QStringLiteral("/Verlauf")).removeRecursively());
        // The write-backs were yesterday: the merge takes today's backup.
        QVERIFY(QDir(home + QStringLiteral("/Sicherungen")).removeRecursively());
        const QByteArray atHome = folder.read(QStringLiteral("home/") + kWordFile);
        const QByteArray atSchool = folder.read(QStringLiteral("school/") + kWordFile);
        QVERIFY(atHome != atSchool);
        folder.write(QStringLiteral("home/") + copyName, atSchool);

        if (byTrainer) {
            BoxRecorder boxes;
            {
                AppState state(home);
                state.store.notify = forms::showMessage;
                trainer::ProgramWindows program(state);
                QVERIFY(!program.hasFileError());
            }
            QCOMPARE(boxes.texts().size(), 1);
            const QString text = boxes.texts().first();
            QCOMPARE(text, QStringLiteral("Die Wörterdatei war auf zwei Rechnern verändert worden. Aus „%1“ wurden "
                                          "übernommen: 2 neue Wörter. 2 Wörter standen auf ihrer Seite mehrmals und "
                                          "sind jetzt je ein Wort mit den Übungen aller Fassungen: „amicus“ (Seite 7; "
                                          "Bedeutung jetzt „Bedeutung (geändert)“ statt „Bedeutung“), „amicus“ "
                                          "(Seite 8; Bedeutung jetzt „Bedeutung (geändert)“ statt „Bedeutung“). Die "
                                          "Kopie liegt jetzt in „Sicherungen“.")
                               .arg(copyName));
        } else {
            QString said;
            QCOMPARE(runMerge(home, {}, &said), 0);
            QVERIFY2(said.contains(QStringLiteral("2 neue Wörter. 2 Wörter standen auf ihrer Seite mehrmals")), qPrintable(said));
        }

        const QByteArray result = folder.read(QStringLiteral("home/") + kWordFile);
        QVERIFY(pagefit::keepsEveryWord(result, atHome));
        QVERIFY(pagefit::keepsEveryWord(result, atSchool));
        QCOMPARE(folder.read(QStringLiteral("home/Sicherungen/") + copyName), atSchool);
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("home/") + copyName)));
        const QString backup = QStringLiteral("home/Sicherungen/vokabix2-%1.dat").arg(QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(folder.read(backup), atHome);

        // With nothing left to merge the start shows and writes nothing.
        if (byTrainer) {
            BoxRecorder boxes;
            AppState state(home);
            state.store.notify = forms::showMessage;
            trainer::ProgramWindows program(state);
            QVERIFY(boxes.texts().isEmpty());
            QCOMPARE(folder.read(QStringLiteral("home/") + kWordFile), result);
        }
    }

    // The command's outcomes: a damaged copy refused (1) while the good one
    // beside it is merged, the word file named as its own copy skipped or,
    // named alone, refused (1), a wrong call (2); no copy at all is no fault (0).
    void commandOutcomes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("damagedCopy");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        QTest::addColumn<bool>("written");
        const QString good = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");
        QTest::newRow("damaged_copy") << QStringList() << true << 1
                                      << QStringLiteral("ist kein Vielfaches von 332 Bytes. Sie bleibt, wo sie ist.") << true;
        QTest::newRow("no_copy") << QStringList() << false << 0 << QStringLiteral("liegt keine Konfliktkopie") << false;
        QTest::newRow("missing_copy") << QStringList{QStringLiteral("fehlt.dat")} << false << 1
                                      << QStringLiteral("Die Kopie „fehlt.dat“ gibt es nicht") << false;
        QTest::newRow("word_file_alone") << QStringList{kWordFile} << false << 1
                                         << QStringLiteral("„vokabix2.dat“ ist die Wörterdatei selbst; übernommen werden "
                                                           "Kopien von ihr. Es wurde nichts geschrieben.") << false;
        QTest::newRow("word_file_in_a_glob") << QStringList{good, kWordFile} << true << 0
                                             << QStringLiteral("„vokabix2.dat“ ist die Wörterdatei selbst und keine "
                                                               "Kopie von ihr; sie wurde übersprungen.") << true;
        QTest::newRow("unknown_option") << QStringList{QStringLiteral("--page"), QStringLiteral("3")} << true << 2
                                        << QStringLiteral("Die Option „--page“ gibt es bei merge nicht.") << false;
    }

    void commandOutcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, damagedCopy);
        QFETCH(bool, written);
        TestFolder folder;
        const QByteArray words = fileBytes(baseWords());
        folder.write(kWordFile, words);
        folder.write(QStringLiteral("vokabix2_conflict-20261217-101500.dat"), fileBytes(baseWords().mid(0, 3)) + "x");
        if (!damagedCopy)
            QVERIFY(QFile::remove(folder.file(QStringLiteral("vokabix2_conflict-20261217-101500.dat"))));
        const TWort novum = testWord(9, "novum", "neu", 46000.0);
        folder.write(QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat"), fileBytes({novum}));
        if (!damagedCopy)
            QVERIFY(QFile::remove(folder.file(QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat"))));

        QString output;
        QTEST(runMerge(folder.path(), arguments, &output), "exitCode");
        QFETCH(QString, said);
        QVERIFY2(output.contains(said), qPrintable(output));
        QCOMPARE(folder.read(kWordFile), written ? words + recordBytes(novum) : words);
        QCOMPARE(QDir(folder.file(QStringLiteral("Sicherungen"))).exists(), written);
    }
};

QTEST_MAIN(TestTwoComputers)
#include "tst_twocomputers.moc"
