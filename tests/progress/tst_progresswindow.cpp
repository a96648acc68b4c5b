// The window "Lernverlauf" on a fixture folder: it opens read-only, every
// control has a name a screen reader speaks and a place in the tab order,
// and its views show the figures of the input it was given.
#include "calendarview.h"
#include "datetime.h"
#include "progresswindow.h"
#include "records.h"
#include "testfolder.h"
#include "weekbarsview.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace progress;

namespace {

// A fixed today keeps streaks, weeks and the calendar independent of the day the tests run.
const QDate kToday(2026, 12, 17);

// "amicus" carries five right answers and three misses in its counters with no history, so the
// missed table shows it with 3; "rosa" has no miss and stays out.
QByteArray fixtureWordFile()
{
    TWort amicus = testWord(3, "amicus", "Freund", 45000.0);
    amicus.Richtig1 = 5;
    amicus.Falsch = 3;
    amicus.Ergebnis = 1;
    return fileBytes({amicus, testWord(4, "rosa", "Rose", 45000.5)});
}

// The controls a user reaches with Tab, in the order Tab reaches them.
QList<QWidget *> tabChain(QWidget *window)
{
    QList<QWidget *> chain;
    QWidget *w = window->nextInFocusChain();
    // Walks the focus chain from the window until it comes round again; the cap of 200 stops the
    // loop should the chain never return.
    while (w != window && chain.size() < 200) {
        // A spin box's inner line edit is skipped so that each spin box appears once, under its
        // own name.
        const bool inner = qobject_cast<QAbstractSpinBox *>(w->parentWidget());
        if (!inner && w->isVisibleTo(window) && (w->focusPolicy() & Qt::TabFocus) && !chain.contains(w))
            chain << w;
        w = w->nextInFocusChain();
    }
    return chain;
}

} // namespace

class TestProgressWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensOnFolder_data();
    void opensOnFolder();
    void controlsNamedInTabOrder();
    void keyboardWalksDaysAndWeeks();
};

void TestProgressWindow::opensOnFolder_data()
{
    QTest::addColumn<bool>("withWordFile");
    QTest::addColumn<QString>("problem");
    QTest::newRow("word_file") << true << QString();
    // Without a word file the window still opens, with this message and empty views.
    QTest::newRow("no_word_file") << false
        << QStringLiteral("In diesem Ordner gibt es keine Wörterdatei „vokabix2.dat“; es gibt nichts zu zeigen.");
}

void TestProgressWindow::opensOnFolder()
{
    QFETCH(bool, withWordFile);
    QFETCH(QString, problem);
    TestFolder folder;
    if (withWordFile)
        folder.write("vokabix2.dat", fixtureWordFile());
    LoadedInput loaded = loadProgressInput(QStringLiteral("vokabix2.dat"));
    QCOMPARE(loaded.problem, problem);
    ProgressWindow window(std::move(loaded.input), kToday, loaded.problem);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Lernverlauf"));
    const auto *missed = window.findChild<QTableWidget *>("missed");
    // Only what the counters say: three misses of "amicus" before the history.
    QCOMPARE(missed->rowCount(), withWordFile ? 1 : 0);
    if (withWordFile) {
        QCOMPARE(missed->item(0, 1)->text(), QStringLiteral("amicus"));
        QCOMPARE(missed->item(0, 4)->text(), QStringLiteral("3"));
    }
    // There are no answers at all, so the streak is 0 days.
    QVERIFY(window.findChild<QLabel *>("summary")->text().contains(QStringLiteral("Serie: 0 Tage")));
    window.close();
    // Read-only: after closing, the folder holds no new file, hidden ones included, and the word
    // file's bytes are unchanged.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             withWordFile ? QStringList{"vokabix2.dat"} : QStringList{});
    if (withWordFile)
        QCOMPARE(folder.read("vokabix2.dat"), fixtureWordFile());
}

void TestProgressWindow::controlsNamedInTabOrder()
{
    // An empty input is enough: the tab order and the names must not depend on any figures.
    ProgressWindow window(ProgressInput{}, kToday);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QStringList names, spoken;
    for (QWidget *w : tabChain(&window)) {
        names << w->objectName();
        spoken << w->accessibleName();
    }
    // The expected order runs from the calendar through the page choice, the weeks, the period and
    // the missed table to the name and the three buttons.
    QCOMPARE(names, QStringList({"calendar", "allPages", "somePages", "fromPage", "toPage", "weeks", "from", "to", "missed",
                                 "name", "saveButton", "printButton", "closeButton"}));
    QVERIFY2(!spoken.contains(QString()), qPrintable(spoken.join(u'|')));
    // A button is spoken as it reads, without its access-key mark and the dots.
    for (auto *button : window.findChildren<QAbstractButton *>())
        QCOMPARE(button->accessibleName(), QString(button->text()).remove(u'&').remove(QStringLiteral(" …")));
}

void TestProgressWindow::keyboardWalksDaysAndWeeks()
{
    ProgressInput input;
    WordState w;
    w.word = 7;
    w.page = 5;
    w.latin = QStringLiteral("via");
    w.eingegeben = datetime::fromDateTime(QDateTime(QDate(2026, 11, 2), QTime(12, 0)));
    w.beforeHistory = false;
    w.richtig1 = 2;
    w.ergebnis = 1;
    input.words = {w};
    // Both answers fall on 10 December, the second a little later from another computer, so that
    // day lists two computers.
    const double tenth = datetime::fromDateTime(QDateTime(QDate(2026, 12, 10), QTime(8, 0)));
    input.answers = {{7, tenth, QStringLiteral("Schule"), 1, true, {}},
                     {7, tenth + 0.4, QStringLiteral("Zuhause"), 1, true, {}}};
    ProgressWindow window(input, kToday);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *calendar = window.findChild<CalendarView *>("calendar");
    calendar->setFocus();
    QTest::keyClick(calendar, Qt::Key_Left);  // a week back: Thursday 10 December
    QCOMPARE(calendar->accessibleDescription(),
             QStringLiteral("Donnerstag, 10.12.2026: 2 Antworten, 2 beim ersten Versuch richtig; Rechner: Schule, Zuhause"));
    // Up moves one day back, to Wednesday 9 December, which has no answer.
    QTest::keyClick(calendar, Qt::Key_Up);
    QCOMPARE(calendar->accessibleDescription(), QStringLiteral("Mittwoch, 09.12.2026: nicht geübt"));

    auto *weeks = window.findChild<WeekBarsView *>("weeks");
    // The bars begin at the week of today, 14 December, where "via" counts as known from its
    // counters.
    QCOMPARE(weeks->accessibleDescription(),
             QStringLiteral("Woche ab 14.12.2026: 1 gekonnt, 0 am Lernen, 0 neu, 0 vor dem Verlauf"));
    weeks->setFocus();
    // Two weeks back, 30 November: "via" was entered in November and first answered on 10
    // December, so it counts as new.
    QTest::keyClick(weeks, Qt::Key_Left);
    QTest::keyClick(weeks, Qt::Key_Left);
    QCOMPARE(weeks->accessibleDescription(),
             QStringLiteral("Woche ab 30.11.2026: 0 gekonnt, 0 am Lernen, 1 neu, 0 vor dem Verlauf"));

    // Pages 1 to 4 hold no word: the bars are empty.
    window.findChild<QRadioButton *>("somePages")->setChecked(true);
    window.findChild<QSpinBox *>("fromPage")->setValue(1);
    window.findChild<QSpinBox *>("toPage")->setValue(4);
    QCOMPARE(weeks->accessibleDescription(),
             QStringLiteral("Woche ab 14.12.2026: 0 gekonnt, 0 am Lernen, 0 neu, 0 vor dem Verlauf"));

    // The report takes the name without its surrounding spaces, and its period covers the two
    // answers.
    window.findChild<QLineEdit *>("name")->setText(QStringLiteral("  Anna Muster "));
    QCOMPARE(window.report().name, QStringLiteral("Anna Muster"));
    QCOMPARE(window.report().period.answers, 2);
}

QTEST_MAIN(TestProgressWindow)
#include "tst_progresswindow.moc"
