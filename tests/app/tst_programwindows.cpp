// The trainer's start as the program makes it: the statistics are those of
// the word file at the start, even when a change replaces the file at once;
// the random generator that practice and review share is seeded.
#include "appstate.h"
#include "programwindows.h"
#include "records.h"
#include "statisticswindow.h"
#include "testfolder.h"
#include "twort.h"

#include <QApplication>
#include <QFile>
#include <QtTest>

namespace {

TWort answeredOnPage(qint32 page, quint16 right)
{
    TWort word = newWord(page, "verbum", "Wort", "", 45000.0);
    word.Richtig1 = right;
    return word;
}

bool statisticsWindowExists()
{
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *window) {
        return qobject_cast<const trainer::TForm6 *>(window) != nullptr;
    });
}

} // namespace

class TestProgramWindows : public QObject
{
    Q_OBJECT

private slots:
    void startReadsStatisticsAndSeeds()
    {
        TestFolder folder;
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes({answeredOnPage(8, 3), answeredOnPage(9, 4)}));
        AppState state;
        const QRandomGenerator unseeded = state.random;
        trainer::ProgramWindows program(state);
        QVERIFY(!program.hasFileError());
        QVERIFY(state.random != unseeded);

        // A change replaces the file as a whole, as a write-back does.
        folder.write(QStringLiteral("neu.dat"), fileBytes({answeredOnPage(30, 500)}));
        QVERIFY(QFile::remove(folder.file(QStringLiteral("vokabix2.dat"))));
        QVERIFY(QFile::rename(folder.file(QStringLiteral("neu.dat")), folder.file(QStringLiteral("vokabix2.dat"))));

        // The window is made as soon as the figures are in, unasked.
        QTRY_VERIFY(statisticsWindowExists());
        const StatisticsFigures &figures = program.statistics().figures();
        QCOMPARE(figures.bar(8).Gesamt, 3);
        QCOMPARE(figures.bar(9).Gesamt, 4);
        QCOMPARE(figures.bar(30).Gesamt, 0);
        QCOMPARE(figures.MaxGesamt, 4);
    }
};

QTEST_MAIN(TestProgramWindows)
#include "tst_programwindows.moc"
