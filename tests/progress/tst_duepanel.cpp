// The due words in "Lernverlauf": today's count per page and the plan toward
// each class test ahead, and "Heute üben", which starts the trainer's run of
// due words in the word file's folder.
#include "duepanel.h"
#include "duetoday.h"
#include "progresswindow.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using schedule::DueToday;
using schedule::DueWord;
using schedule::TestDate;

namespace {

const QDate kToday(2026, 12, 17);

DueToday dueOn(const QList<qint32> &duePages, const QList<TestDate> &tests)
{
    DueToday due;
    due.pages = {12, 12, 12, 13, 13, 20};
    due.tests = tests;
    for (qint32 page : duePages)
        due.due.append(DueWord{quint64(due.due.size()), page, kToday, 0.5, false});
    return due;
}

} // namespace

Q_DECLARE_METATYPE(DueToday)

class TestDuePanel : public QObject
{
    Q_OBJECT

private slots:
    void overview_data()
    {
        QTest::addColumn<DueToday>("due");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("nothing") << dueOn({}, {}) << QStringList{"Heute ist nichts fällig."};
        QTest::newRow("per_page") << dueOn({13, 12, 12}, {})
                                  << QStringList{"Heute fällig: 3 Wörter (Seite 12: 2, Seite 13: 1)"};
        QTest::newRow("one_word") << dueOn({20}, {}) << QStringList{"Heute fällig: 1 Wort (Seite 20: 1)"};
        QTest::newRow("test_ahead")
            << dueOn({13}, {{QDate(2027, 1, 12), 13, 12}})
            << QStringList{"Heute fällig: 1 Wort (Seite 13: 1)",
                           "Klassenarbeit am 12.01.2027, Seiten 12–13: 5 Wörter, heute 1 fällig; vom 09.01.2027 an "
                           "kommt jedes Wort noch einmal dran."};
        // In its run-up already; a test today or past plans nothing and is not shown.
        QTest::newRow("run_up_begun_and_past_tests")
            << dueOn({}, {{kToday.addDays(-3), 1, 99}, {kToday, 12, 12}, {kToday.addDays(2), 20, 20}})
            << QStringList{"Heute ist nichts fällig.",
                           "Klassenarbeit am 19.12.2026, Seite 20: 1 Wort, heute 0 fällig; vom 17.12.2026 an "
                           "kommt jedes Wort noch einmal dran."};
    }

    void overview()
    {
        QFETCH(DueToday, due);
        QFETCH(QStringList, lines);
        const progress::DueOverview overview = progress::dueOverview(due, kToday);
        QCOMPARE(overview.lines, lines);
        QCOMPARE(overview.dueToday, int(due.due.size()));
    }

    // "Heute üben" starts the trainer with --faellig in the word file's
    // folder; it is off when nothing is due; a start that fails is told.
    void practiseTodayStartsTheTrainer()
    {
        QStringList calls;
        bool started = true;
        const DuePanel::Starter start = [&](const QString &program, const QStringList &arguments,
                                            const QString &folder) {
            calls << QFileInfo(program).fileName() << arguments << folder;
            return started;
        };
        DuePanel idle(progress::dueOverview(dueOn({}, {}), kToday), QStringLiteral("/tmp/a/vokabix2.dat"), start);
        QVERIFY(!idle.findChild<QPushButton *>()->isEnabled());

        DuePanel panel(progress::dueOverview(dueOn({12}, {}), kToday), QStringLiteral("/tmp/a/vokabix2.dat"), start);
        QPushButton *button = panel.findChild<QPushButton *>();
        QCOMPARE(button->text(), QStringLiteral("&Heute üben"));
        button->click();
        QCOMPARE(calls, (QStringList{"vokabix2", "--faellig", "/tmp/a"}));

        started = false;
        QString told;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told = box->text();
                box->accept();
            }
        });
        button->click();
        QCOMPARE(told, QStringLiteral("Vokabix2 ließ sich nicht starten. Bitte Vokabix2 selbst öffnen."));
    }

    void problemShown()
    {
        progress::DueOverview overview;
        overview.problem = QStringLiteral("Die fälligen Wörter ließen sich nicht lesen: kaputt");
        DuePanel panel(overview, QStringLiteral("vokabix2.dat"));
        QCOMPARE(panel.findChild<QLabel *>()->text(), overview.problem);
        QVERIFY(!panel.findChild<QPushButton *>()->isEnabled());
    }

    // The window does not wait for the due words: the panel says they are
    // being worked out and shows them when they are known.
    void workedOutBesideTheStart()
    {
        QTemporaryDir folder;
        const QString wordFile = folder.filePath(QStringLiteral("vokabix2.dat"));
        ProgressWindow window(progress::ProgressInput{}, kToday);
        DuePanel *panel = DuePanel::addTo(window, wordFile, kToday);
        QCOMPARE(panel->findChild<QLabel *>()->text(), QStringLiteral("Die fälligen Wörter werden berechnet …"));
        QVERIFY(!panel->findChild<QPushButton *>()->isEnabled());
        const progress::DueOverview known = progress::loadDueOverview(wordFile, kToday);
        QTRY_COMPARE(panel->findChild<QLabel *>()->text(), known.problem.isEmpty() ? known.lines.join(u'\n') : known.problem);
    }
};

QTEST_MAIN(TestDuePanel)
#include "tst_duepanel.moc"
