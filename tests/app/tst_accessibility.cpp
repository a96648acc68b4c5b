// What a screen reader learns about the trainer's controls, and whole
// sessions through the real windows with nothing but the keyboard.
#include "accessibility.h"
#include "accessibilitychecks.h"
#include "appstate.h"
#include "backgroundwindow.h"
#include "boxes.h"
#include "controls.h"
#include "keys.h"
#include "correctionwindow.h"
#include "editorwindow.h"
#include "importwindow.h"
#include "mainwindow.h"
#include "messages.h"
#include "optionswindow.h"
#include "paintbox.h"
#include "programwindows.h"
#include "questionwindow.h"
#include "records.h"
#include "reviewwindow.h"
#include "statisticswindow.h"
#include "testfolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

using namespace trainer;

namespace {

// The trainer as the program builds it: every window, in the program's order,
// over the word file the test wrote.
struct Trainer
{
    // Holds the word file the constructor writes and fileRecords reads back. Members are destroyed
    // in reverse order, so the windows in program go before state and before this folder.
    TestFolder folder;
    AppState state;
    std::unique_ptr<trainer::ProgramWindows> program;
    // Borrowed from program, which owns every window; each pointer stays valid only while program
    // lives.
    TForm1 *form1 = nullptr;
    TForm2 *form2 = nullptr;
    TForm3 *form3 = nullptr;
    TForm4 *form4 = nullptr;
    THintergrund *hintergrund = nullptr;
    TForm5 *form5 = nullptr;
    TForm6 *form6 = nullptr;
    TForm7 *form7 = nullptr;

    // The word file is written before ProgramWindows is built, so the windows are made over the
    // test's words. The notify hook is set before that as well, so any message raised while
    // building goes through forms::showMessage. The seed is set last, after construction, and is
    // fixed so each run draws the same sequence from state.random.
    explicit Trainer(const QVector<TWort> &words)
    {
        folder.write(QStringLiteral("vokabix2.dat"), fileBytes(words));
        state.store.notify = forms::showMessage;
        program = std::make_unique<trainer::ProgramWindows>(state);
        form1 = &program->mainWindow();
        form2 = &program->editor();
        form3 = &program->options();
        form4 = &program->question();
        hintergrund = &program->background();
        form5 = &program->review();
        form6 = &program->statistics();
        form7 = &program->correction();
        state.random.seed(4711);
    }

    // Decodes the file as it is on disk now, so the result reflects whatever the program has
    // already written.
    QVector<TWort> fileRecords() const { return recordsOf(folder.read(QStringLiteral("vokabix2.dat"))); }

    // Pairs a readable label with each window for fault messages. The background window is not in
    // this list, so everyControlIsNamed does not check it.
    QList<std::pair<const char *, QWidget *>> windows() const
    {
        return {{"main window", form1}, {"editor", form2},      {"options", form3},
                {"question", form4},    {"review", form5},      {"statistics", form6},
                {"correction", form7}};
    }
};

// Gives an empty string when nothing holds the focus, so a comparison fails with a readable value
// instead of calling spokenName on null.
QString focusedName()
{
    return focused() ? spokenName(focused()) : QString();
}

// A session at the keyboard. Each step waits until its control holds the
// keyboard focus in the program's active window, then presses keys. The steps
// run from timers, so they go on inside the modal showings that keys open; a
// key that opens a window returns only when that window has closed.
class KeyboardSession
{
public:
    // Steps play in the order they were added. The control is what must hold the focus before keys
    // runs, and keys runs exactly once.
    void at(QWidget *control, std::function<void()> keys) { m_steps.append({control, std::move(keys)}); }

    // Plays every step; false when a step waited in vain or a check failed.
    bool play()
    {
        // Resets progress so that play starts again from the first step.
        m_next = 0;
        m_failedStep = 0;
        m_done = false;
        schedule();
        // The overall limit is 60 s. QTest::qWait processes events, so the single-shot ticks fire
        // while this loop waits.
        QElapsedTimer overall;
        overall.start();
        while (!m_done && overall.elapsed() < 60000)
            QTest::qWait(5);
        // A session that never reached done ran out of time. A session that ended with a failed
        // check but no message of its own is blamed on the step recorded in m_failedStep.
        if (!m_done)
            m_failure = QStringLiteral("the session did not end");
        else if (m_failure.isEmpty() && QTest::currentTestFailed())
            m_failure = QStringLiteral("a check in step %1 failed").arg(m_failedStep);
        // Success needs both no session message and no failed QCOMPARE or QVERIFY anywhere in the
        // current test function.
        return m_failure.isEmpty() && !QTest::currentTestFailed();
    }
    QString failure() const { return m_failure; }

private:
    // One entry per at() call: the control that must hold the focus, and the keys to press once it
    // does.
    struct Step
    {
        QWidget *control;
        std::function<void()> keys;
    };

    // Tied to m_timers, so no tick outlives the session.
    void schedule() { QTimer::singleShot(1, &m_timers, [this] { tick(); }); }

    // The control's own window must be the active form. The focus may sit on the control or on any
    // widget inside it, such as a spin field's inner edit or any widget of a whole window passed
    // as the control.
    bool ready(QWidget *control) const
    {
        QWidget *now = focused();
        return Form::activeForm() == control->window() && now
            && (now == control || control->isAncestorOf(now));
    }

    // One tick per timer shot. It either stops the session, marks it done, keeps waiting for the
    // current step, or runs the current step's keys.
    void tick()
    {
        // A QCOMPARE that fails inside keys returns from that lambda and leaves the test marked
        // failed. Because m_next was already advanced, m_failedStep becomes the 1-based number of
        // that step. For example, a failure in the first step gives m_next == 1, reported as "step
        // 1".
        if (!m_failure.isEmpty() || QTest::currentTestFailed()) {
            if (m_failedStep == 0)
                m_failedStep = m_next;
            abandon();
            return;
        }
        // Reached after the last step's keys have run, because m_next was advanced before they
        // ran.
        if (m_next == m_steps.size()) {
            m_done = true;
            return;
        }
        const Step &step = m_steps.at(m_next);
        // While the control lacks the focus, the wait clock starts on the first such tick and
        // keeps running across later ticks.
        if (!ready(step.control)) {
            if (!m_waiting.isValid())
                m_waiting.start();
            // After 5 s the step fails with a message built from the step number, the expected
            // control and window, and the actual active window and focus. The tick still
            // reschedules, so the next tick sees the failure and abandons.
            if (m_waiting.elapsed() > 5000) {
                const Form *active = Form::activeForm();
                m_failure = QStringLiteral("step %1: the keyboard did not reach \"%2\" in \"%3\"; "
                                           "active: \"%4\", focus: \"%5\"")
                                .arg(m_next + 1)
                                .arg(spokenName(step.control), step.control->window()->windowTitle(),
                                     active ? active->windowTitle() : QStringLiteral("none"), focusedName());
            }
            schedule();
            return;
        }
        // Clears the wait clock, so the next step gets its own full 5 s.
        m_waiting.invalidate();
        // Advanced before keys runs, because keys may block inside a modal window while later
        // ticks already need the next step.
        ++m_next;
        // Scheduled first: the keys may open a window and return only after it closed.
        schedule();
        step.keys();
    }

    // Closes what the session left open, the innermost window first.
    void abandon()
    {
        // Closes one modal window per tick and reschedules, so each modal loop can unwind before
        // the window beneath it is closed. When no modal window remains active, the session is
        // done; a window shown without modality, such as the main window, stays open.
        Form *active = Form::activeForm();
        if (active && active->isShowingModally()) {
            active->close();
            schedule();
            return;
        }
        m_done = true;
    }

    // Serves only as the context object for the single-shot timers and holds no data of its own.
    QObject m_timers;
    QList<Step> m_steps;
    // The index of the step being waited for. Once a step has run, it equals that step's 1-based
    // number.
    qsizetype m_next = 0;
    bool m_done = false;
    // Invalid while no step is waiting; started on the first tick that finds its control without
    // the focus.
    QElapsedTimer m_waiting;
    QString m_failure;
    // Zero means no step has been blamed yet. The first blamed step is kept, even if later ticks
    // see the failure again.
    qsizetype m_failedStep = 0;
};

} // namespace

class TestAccessibility : public BoxRecordingTest
{
    Q_OBJECT

private:
    std::unique_ptr<Trainer> m_trainer;  // windows that are named, never shown
    // Keys have the form "window.objectName" and are used by the rows of names_data. Each control
    // is looked up once, here.
    QHash<QString, QWidget *> m_controls;

private slots:
    // One Trainer over an empty word list, shared by the naming tests. Its windows are queried but
    // never shown.
    void initTestCase()
    {
        m_trainer = std::make_unique<Trainer>(QVector<TWort>{});
        const Trainer &t = *m_trainer;
        m_controls = {
            {"main.Button3", control<QPushButton>(*t.form1, "Button3")},        {"main.Button1", control<QPushButton>(*t.form1, "Button1")},
            {"main.Button2", control<QPushButton>(*t.form1, "Button2")},        {"main.Button4", control<QPushButton>(*t.form1, "Button4")},
            {"editor.ListBox1", control<QListWidget>(*t.form2, "ListBox1")},    {"editor.LektionEdit", control<SpinEdit>(*t.form2, "LektionEdit")},
            {"editor.Label1", control<QLabel>(*t.form2, "Label1")},        {"editor.Neueswortbutton", control<QPushButton>(*t.form2, "Neueswortbutton")},
            {"editor.Button2", control<QPushButton>(*t.form2, "Button2")},      {"editor.Button1", control<QPushButton>(*t.form2, "Button1")},
            {"editor.LateinEdit", control<QLineEdit>(*t.form2, "LateinEdit")}, {"editor.Label2", control<QLabel>(*t.form2, "Label2")},
            {"editor.DeutschEdit", control<QLineEdit>(*t.form2, "DeutschEdit")}, {"editor.Label3", control<QLabel>(*t.form2, "Label3")},
            {"options.SpinEdit1", control<SpinEdit>(*t.form3, "SpinEdit1")}, {"options.Label1", control<QLabel>(*t.form3, "Label1")},
            {"options.CheckBox1", control<QCheckBox>(*t.form3, "CheckBox1")}, {"options.LD", control<QRadioButton>(*t.form3, "LD")},
            {"options.Min2Bed", control<QRadioButton>(*t.form3, "Min2Bed")},     {"options.Button4", control<QPushButton>(*t.form3, "Button4")},
            {"question.FrageLabel", control<QLabel>(*t.form4, "FrageLabel")}, {"question.AntwortEdit", control<QLineEdit>(*t.form4, "AntwortEdit")},
            {"question.OK", control<QPushButton>(*t.form4, "OK")},              {"question.Button1", control<QPushButton>(*t.form4, "Button1")},
            {"question.Shape1", control<Ellipse>(*t.form4, "Shape1")},
            {"correction.Edit1", control<QLineEdit>(*t.form7, "Edit1")},      {"correction.Edit2", control<QLineEdit>(*t.form7, "Edit2")},
            {"correction.Button2", control<QPushButton>(*t.form7, "Button2")},
            {"review.SpinEdit1", control<SpinEdit>(*t.form5, "SpinEdit1")},  {"review.Label1", control<QLabel>(*t.form5, "Label1")},
            {"review.TrackBar1", control<QSlider>(*t.form5, "TrackBar1")},  {"review.Label3", control<QLabel>(*t.form5, "Label3")},
            {"review.TrackBar2", control<QSlider>(*t.form5, "TrackBar2")},  {"review.Label4", control<QLabel>(*t.form5, "Label4")},
            {"review.TrackBar3", control<QSlider>(*t.form5, "TrackBar3")},  {"review.Label6", control<QLabel>(*t.form5, "Label6")},
            {"review.TrackBar4", control<QSlider>(*t.form5, "TrackBar4")},  {"review.Label5", control<QLabel>(*t.form5, "Label5")},
            {"review.Button3", control<QPushButton>(*t.form5, "Button3")},
            {"statistics.PaintBox1", control<PaintBox>(*t.form6, "PaintBox1")}, {"statistics.RadioButton2", control<QRadioButton>(*t.form6, "RadioButton2")},
        };
    }
    // Releases the shared windows once every test function has run.
    void cleanupTestCase()
    {
        m_trainer.reset();
    }

    // A doubled '&' stands for one ampersand, and a '&' with nothing after it is simply dropped.
    void captionWithoutAccessKey_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("mark before an umlaut") << QStringLiteral("Wörter &üben") << QStringLiteral("Wörter üben");
        QTest::newRow("mark inside a word") << QStringLiteral("Langfristige Pr&oblemfälle")
                                            << QStringLiteral("Langfristige Problemfälle");
        QTest::newRow("doubled mark is an ampersand") << QStringLiteral("Tom && &Jerry") << QStringLiteral("Tom & Jerry");
        QTest::newRow("mark at the end") << QStringLiteral("Ende&") << QStringLiteral("Ende");
        QTest::newRow("no mark") << QStringLiteral("Fertig (Esc)") << QStringLiteral("Fertig (Esc)");
    }
    void captionWithoutAccessKey()
    {
        QFETCH(QString, caption);
        QFETCH(QString, spoken);
        QCOMPARE(forms::withoutAccessKey(caption), spoken);
    }

    // Every button, field, list, track bar and picture of every window.
    void everyControlIsNamed()
    {
        // Faults are gathered from all listed windows before the check, so one run reports every
        // unnamed control at once.
        QStringList faults;
        for (const auto &[name, window] : m_trainer->windows())
            faults << unnamedControls(window, name);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The importer's window links beside the trainer's windows.
    void importerControlsAreNamed()
    {
        // Built on its own, not through Trainer. It is the importer's TForm1, from a different
        // namespace than the trainer's main window.
        seitenimport::TForm1 window;
        const QStringList faults = unnamedControls(&window, "importer");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

        QCOMPARE(spokenName(control<QPushButton>(window, "Button1")), QStringLiteral("obige Seitennummer von Ruvald importieren"));
        QCOMPARE(spokenName(control<QPlainTextEdit>(window, "Memo1")), QStringLiteral("Hinweis"));
        // The page field is named after its label, also where the focus sits.
        QCOMPARE(spokenName(control<SpinEdit>(window, "SpinEdit1")), QStringLiteral("Seite"));
        // The inner line edit carries the same name, because that is where the keyboard focus
        // lands.
        QCOMPARE(spokenName(control<SpinEdit>(window, "SpinEdit1")->lineEdit()), QStringLiteral("Seite"));
        QVERIFY(labelledBy(control<SpinEdit>(window, "SpinEdit1"), control<QLabel>(window, "Label1")));
    }

    // The label column holds a key into m_controls, not a caption. An empty description is
    // compared too, so a row without one requires the control to have no description.
    void names_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("label");  // the label a reader relates to the field

        // Each row is named after its control key, which keeps QTest's row names unique.
        auto row = [](const char *control, const QString &name, const QString &description = {},
                      const QString &label = {}) {
            QTest::newRow(control) << QString::fromLatin1(control) << name << description << label;
        };
        row("main.Button3", QStringLiteral("Wörter üben"));
        row("main.Button1", QStringLiteral("Wörter bearbeiten"));
        row("main.Button2", QStringLiteral("Wörter repetieren"));
        row("main.Button4", QStringLiteral("Beenden"));
        row("editor.ListBox1", QStringLiteral("Wörter"));
        row("editor.LektionEdit", QStringLiteral("Seite"), {}, "editor.Label1");
        row("editor.Neueswortbutton", QStringLiteral("Neues Wort"));
        row("editor.Button2", QStringLiteral("Fertig (Esc)"));
        row("editor.Button1", QStringLiteral("Eingabehilfe"));
        row("editor.LateinEdit", QStringLiteral("Latein"), {}, "editor.Label2");
        row("editor.DeutschEdit", QStringLiteral("Deutsch"), {}, "editor.Label3");
        row("options.SpinEdit1", QStringLiteral("Seite"), {}, "options.Label1");
        row("options.CheckBox1", QStringLiteral("Können anzeigen"));
        row("options.LD", QStringLiteral("Latein - Deutsch"));
        row("options.Min2Bed", QStringLiteral("Mindestens zwei Bedeutungen"));
        row("options.Button4", QStringLiteral("Langfristige Problemfälle"));
        // The label shows the word asked, which is what a reader must speak.
        row("question.FrageLabel", QStringLiteral("Frage"), QStringLiteral("Frage"));
        row("question.AntwortEdit", QStringLiteral("Antwort"));
        row("question.OK", QStringLiteral("OK"));
        row("question.Button1", QStringLiteral("Abändern"));
        row("question.Shape1", QStringLiteral("Fortschritt"));
        row("correction.Edit1", QStringLiteral("Latein"));
        row("correction.Edit2", QStringLiteral("Deutsch"));
        row("correction.Button2", QStringLiteral("Rückgängig"));
        row("review.SpinEdit1", QStringLiteral("Anzahl Wörter pro Portion"), {}, "review.Label1");
        row("review.TrackBar1", QStringLiteral("Alter"),
            QStringLiteral("Alter: wie lange wurde das Wort nicht mehr geübt?"), "review.Label3");
        row("review.TrackBar2", QStringLiteral("Können"),
            QStringLiteral("Können: Anzahl Richtig - Anzahl Falsch"), "review.Label4");
        row("review.TrackBar3", QStringLiteral("Aktualität"),
            QStringLiteral("Aktuallität: bevorzugt erst kürzlich eingegebene Wörter"), "review.Label6");
        row("review.TrackBar4", QStringLiteral("Zufall"),
            QStringLiteral("Zufall: erhöht die Chance für nicht ganz zutreffende Wörter"), "review.Label5");
        row("review.Button3", QStringLiteral("Statistik..."));
        row("statistics.PaintBox1", QStringLiteral("Diagramm"));
        row("statistics.RadioButton2", QStringLiteral("Verhältnis richtige-mittlere-falsche Eingaben"));
    }
    void names()
    {
        QFETCH(QString, control);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, label);

        // An unknown key yields null, which the next check turns into a failure instead of a
        // crash.
        QWidget *widget = m_controls.value(control);
        QVERIFY(widget);
        QCOMPARE(spokenName(widget), name);
        QCOMPARE(spokenDescription(widget), description);
        // Checked only for rows that name a label; the other rows make no claim about relations.
        if (!label.isEmpty())
            QVERIFY(labelledBy(widget, qobject_cast<QLabel *>(m_controls.value(label))));
        // The focus of a spin field sits in its inner edit, its arrows are buttons.
        if (auto *spin = qobject_cast<SpinEdit *>(widget)) {
            QCOMPARE(spokenName(spin->lineEdit()), name);
            // Every button child of the spin field counts. Sorting makes the comparison
            // independent of child order, and "erhöhen" sorts before "verringern".
            QStringList arrows;
            for (QAbstractButton *arrow : spin->findChildren<QAbstractButton *>())
                arrows << spokenName(arrow);
            arrows.sort();
            QCOMPARE(arrows, QStringList({name + QStringLiteral(" erhöhen"), name + QStringLiteral(" verringern")}));
        }
    }

    // From the main menu into the editor, type two words, then practise the
    // page and correct a word, all with the keyboard.
    void keyboardOnlyEditAndPractise()
    {
        // This word is on page 9, outside the page 4 practised below, so its record must come back
        // byte for byte unchanged.
        const TWort other = testWord(9, "video", "sehen");
        Trainer t({other});
        // Holds the right answers typed during practice, while corrected holds the new German
        // meanings typed in the correction window.
        const QHash<QString, QString> meaning{{"amo", "lieben"}, {"domus", "Haus"}};
        const QHash<QString, QString> corrected{{"amo", "gern haben"}, {"domus", QStringLiteral("Haus, Gebäude")}};
        QString first;
        QString second;

        KeyboardSession session;
        // The key "b", pressed while on "Wörter üben", must lead into the editor, where the next
        // step waits.
        session.at(control<QPushButton>(*t.form1, "Button3"), [&] {
            QCOMPARE(focusedName(), QStringLiteral("Wörter üben"));
            typeIntoFocus("b");
        });
        // Ctrl+A selects the page text so that "4" replaces it. From then on, Return moves the
        // focus from page to Latin to German, and from German on to the next word. Escape leaves
        // the editor.
        session.at(control<SpinEdit>(*t.form2, "LektionEdit"), [&] {
            QCOMPARE(focusedName(), QStringLiteral("Seite"));
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeIntoFocus("4");
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("Latein"));
            typeIntoFocus("amo");
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("Deutsch"));
            typeIntoFocus("lieben");
            pressKey(Qt::Key_Return);
            typeIntoFocus("domus");
            pressKey(Qt::Key_Return);
            typeIntoFocus("Haus");
            pressKey(Qt::Key_Return);
            pressKey(Qt::Key_Escape);
        });
        // Three records are expected: the earlier word and the two new ones, both on page 4. The
        // key "u" then opens the options.
        session.at(control<QPushButton>(*t.form1, "Button3"), [&] {
            const QVector<TWort> file = t.fileRecords();
            QCOMPARE(file.size(), 3);
            QCOMPARE(file[1].Latein.text(), QByteArray("amo"));
            QCOMPARE(file[1].Deutsch.text(), QByteArray("lieben"));
            QCOMPARE(file[2].Latein.text(), QByteArray("domus"));
            QCOMPARE(file[2].Lektion, 4);
            typeIntoFocus("u");
        });
        // The options offer the page last entered, 4. The first Return moves the focus to "Neu
        // üben", and the second one starts the run.
        session.at(control<SpinEdit>(*t.form3, "SpinEdit1"), [&] {
            QCOMPARE(control<SpinEdit>(*t.form3, "SpinEdit1")->text(), QStringLiteral("4"));
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("Neu üben"));
            pressKey(Qt::Key_Return);
        });
        // The order in which words are asked is not fixed by the test, so the word shown is
        // recorded and its answer is looked up.
        session.at(control<QLineEdit>(*t.form4, "AntwortEdit"), [&] {
            first = control<QLabel>(*t.form4, "FrageLabel")->text();
            // A reader speaks the word asked, then what it is.
            QCOMPARE(spokenName(control<QLabel>(*t.form4, "FrageLabel")), first);
            QCOMPARE(spokenDescription(control<QLabel>(*t.form4, "FrageLabel")), QStringLiteral("Frage"));
            QCOMPARE(focusedName(), QStringLiteral("Antwort"));
            typeIntoFocus(meaning.value(first));
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("OK"));
            typeIntoFocus("a");  // "&Abändern", while the focus is on OK
        });
        // In the correction window, Return walks from Latin to German to OK. Ctrl+A makes the new
        // meaning replace the old German text.
        session.at(control<QLineEdit>(*t.form7, "Edit1"), [&] {
            QCOMPARE(focusedName(), QStringLiteral("Latein"));
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("Deutsch"));
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeIntoFocus(corrected.value(first));
            pressKey(Qt::Key_Return);
            QCOMPARE(focusedName(), QStringLiteral("OK"));
            pressKey(Qt::Key_Return);
        });
        // The first Return submits the answer and the second presses OK. The run then ends with
        // the message checked at the end.
        session.at(control<QLineEdit>(*t.form4, "AntwortEdit"), [&] {
            second = control<QLabel>(*t.form4, "FrageLabel")->text();
            QCOMPARE(spokenName(control<QLabel>(*t.form4, "FrageLabel")), second);
            typeIntoFocus(meaning.value(second));
            pressKey(Qt::Key_Return);
            pressKey(Qt::Key_Return);
        });
        session.at(control<QPushButton>(*t.form1, "Button3"), [&] { pressKey(Qt::Key_Escape); });

        // The background is shown before the main window, in the order the program shows them.
        t.hintergrund->show();
        t.form1->show();
        QVERIFY2(session.play(), qPrintable(session.failure()));
        QVERIFY(!t.form1->isVisible());
        // After the main window has closed, the word file must no longer be open.
        QVERIFY(!t.state.store.Wortdatei.isOpen());
        QCOMPARE(QSet<QString>({first, second}), QSet<QString>({"amo", "domus"}));

        const QVector<TWort> file = t.fileRecords();
        QCOMPARE(file.size(), 3);
        // The untouched word is compared as raw record bytes, so any change to any field would
        // fail.
        QCOMPARE(recordBytes(file[0]), recordBytes(other));
        for (const TWort &w : {file[1], file[2]}) {
            const QString latin = QString::fromLatin1(w.Latein.text());
            QCOMPARE(w.Lektion, 4);
            // Windows-1252 and Latin-1 agree on the umlauts used here.
            QCOMPARE(w.Deutsch.text(), (latin == first ? corrected : meaning).value(latin).toLatin1());
            // Each practised word was answered right at the first try, once, in a single pass.
            QCOMPARE(w.Richtig1, quint16(1));
            QCOMPARE(w.Falsch, quint16(0));
            QCOMPARE(w.Durchgaenge, 1);
        }
        // The settings file starts with the four bytes 04 00 00 00, matching the page 4 entered in
        // the editor.
        QCOMPARE(t.folder.read(QStringLiteral("Vokabix2.ini")).left(4), QByteArray("\x04\x00\x00\x00", 4));
        // Enter in the editor's German field twice, then two answers right at the first try.
        QCOMPARE(beeps(), QList<int>({0, 0, 1, 1}));
        // Only the end-of-run message appeared; no other box was raised during the session.
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("Keine weiteren Wörter"));
    }

    // A review portion chosen, practised and followed by the chart, all with
    // the keyboard.
    void keyboardOnlyReview()
    {
        // Six words on six different pages. A portion of five therefore leaves exactly one word
        // unasked.
        const QVector<TWort> words{testWord(3, "amo", "lieben"),  testWord(5, "domus", "Haus"),
                                   testWord(8, "bellum", "Krieg"), testWord(12, "cena", "Mahlzeit"),
                                   testWord(20, "video", "sehen"), testWord(21, "via", "Weg")};
        QHash<QString, QString> meaning;
        for (const TWort &w : words)
            meaning.insert(QString::fromLatin1(w.Latein.text()), QString::fromLatin1(w.Deutsch.text()));
        Trainer t(words);
        QStringList asked;

        KeyboardSession session;
        // The key "r" on the main window opens the review window, where the next step waits.
        session.at(control<QPushButton>(*t.form1, "Button3"), [&] { typeIntoFocus("r"); });
        // Ctrl+A makes "5" replace the portion size. Three Right presses move the age slider,
        // which is checked afterwards to hold 3, and four Tabs then reach "Los!".
        session.at(control<SpinEdit>(*t.form5, "SpinEdit1"), [&] {
            QCOMPARE(focusedName(), QStringLiteral("Anzahl Wörter pro Portion"));
            pressKey(Qt::Key_A, Qt::ControlModifier);
            typeIntoFocus("5");
            pressKey(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("Alter"));
            for (int i = 0; i < 3; ++i)
                pressKey(Qt::Key_Right);
            for (int i = 0; i < 4; ++i)
                pressKey(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("Los!"));
            pressKey(Qt::Key_Return);
        });
        // One step per word of the portion. Each answer is looked up from the label shown, then
        // Return is pressed twice, once for the answer and once for OK.
        for (int i = 0; i < 5; ++i) {
            session.at(control<QLineEdit>(*t.form4, "AntwortEdit"), [&] {
                asked << control<QLabel>(*t.form4, "FrageLabel")->text();
                typeIntoFocus(meaning.value(asked.last()));
                pressKey(Qt::Key_Return);
                pressKey(Qt::Key_Return);
            });
        }
        // After the run, the focus is expected back on the review window's Button1. Two Tabs from
        // there reach "Statistik...".
        session.at(control<QPushButton>(*t.form5, "Button1"), [&] {
            pressKey(Qt::Key_Tab);
            pressKey(Qt::Key_Tab);
            QCOMPARE(focusedName(), QStringLiteral("Statistik..."));
            pressKey(Qt::Key_Return);
        });
        // The statistics window itself is the control, so the focus may sit on any widget inside
        // it.
        session.at(t.form6, [&] { pressKey(Qt::Key_Escape); });
        session.at(control<QPushButton>(*t.form5, "Button3"), [&] { pressKey(Qt::Key_Escape); });
        session.at(control<QPushButton>(*t.form1, "Button3"), [&] { pressKey(Qt::Key_Escape); });

        t.hintergrund->show();
        t.form1->show();
        QVERIFY2(session.play(), qPrintable(session.failure()));
        QVERIFY(!t.form1->isVisible());
        QCOMPARE(control<QSlider>(*t.form5, "TrackBar1")->value(), 3);
        QCOMPARE(asked.size(), 5);
        // Five distinct words, so no word was asked twice in the portion.
        QCOMPARE(QSet<QString>(asked.begin(), asked.end()).size(), 5);

        const QVector<TWort> file = t.fileRecords();
        QCOMPARE(file.size(), words.size());
        int untouched = 0;
        // An asked word must show one right answer in one pass. Any other word must equal one of
        // the original records byte for byte.
        for (const TWort &w : file) {
            const QString latin = QString::fromLatin1(w.Latein.text());
            if (asked.contains(latin)) {
                QCOMPARE(w.Richtig1, quint16(1));
                QCOMPARE(w.Durchgaenge, 1);
            } else {
                const auto same = std::find_if(words.begin(), words.end(), [&](const TWort &o) {
                    return recordBytes(o) == recordBytes(w);
                });
                QVERIFY(same != words.end());
                ++untouched;
            }
        }
        QCOMPARE(untouched, 1);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("Keine weiteren Wörter"));
    }
};

// Creates the application before the test object and runs every private slot in declaration order.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
