#include "fileerror.h"
#include "spinedit.h"
#include "testfolder.h"
#include "testwindow.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

// Showing, closing, activation and the handler guard: the order of the
// window events across modal showings, modal showings that survive their
// window hiding itself, and file errors that abandon a handler.
class TestFormShowing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modalWindowTakesOverAndGivesBack();
    void practiceRunFromTheOptionsWindow();
    void reviewWindowShowsItselfAgain();
    void closeOfAHiddenWindowRunsFormClose_data();
    void closeOfAHiddenWindowRunsFormClose();
    void failingFormCloseKeepsTheWindowOpen();
    void failingHandlersAreReported();

private:
    TestFolder m_folder;
    // A modal showing that never ends would hang the run; fail loudly instead.
    QTimer m_watchdog;
};

void TestFormShowing::initTestCase()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vokabix2"));
    m_watchdog.setSingleShot(true);
    connect(&m_watchdog, &QTimer::timeout, [] { qFatal("a modal showing did not end"); });
}

void TestFormShowing::init()
{
    m_watchdog.start(10000);
}

void TestFormShowing::cleanup()
{
    m_watchdog.stop();
}

void TestFormShowing::modalWindowTakesOverAndGivesBack()
{
    QStringList log;
    TestWindow main(QStringLiteral("main"), log);
    TestWindow a(QStringLiteral("A"), log);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(log, QStringList({"main Show", "main Activate"}));
    QCOMPARE(Form::activeForm(), &main);

    // Switching to another program and back is no activation.
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherProgram));
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(log.size(), 2);

    log.clear();
    a.whenShown = [&] {
        // FormShow runs before the window is on screen, but it counts as visible.
        a.record(a.isVisible() ? "visible" : "hidden");
        QTimer::singleShot(0, &a, [&] {
            a.record(a.isModal() && Form::activeForm() == &a ? "running modal" : "not modal");
            a.close();
        });
    };
    a.showModal();
    log.append(QStringLiteral("returned"));

    QCOMPARE(log, QStringList({"A Show", "A visible", "main Deactivate", "A Activate", "A running modal", "A Close",
                               "A Deactivate", "main Activate", "returned"}));
    QVERIFY(!a.isVisible());
    QCOMPARE(Form::activeForm(), &main);
}

// The options window hides the main window and itself, shows the question
// window modally (which opens the correction window), shows the main window
// again and closes: its modal showing lasts through all of it.
void TestFormShowing::practiceRunFromTheOptionsWindow()
{
    QStringList log;
    TestWindow main(QStringLiteral("main"), log);
    TestWindow options(QStringLiteral("O"), log);
    TestWindow question(QStringLiteral("Q"), log);
    TestWindow correction(QStringLiteral("C"), log);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    log.clear();

    options.whenShown = [&] {
        QTimer::singleShot(0, &options, [&] {
            main.hide();
            options.hide();
            question.showModal();
            options.record(Form::activeForm() ? "someone active" : "nobody active");
            main.show();
            options.record(options.isShowingModally() ? "still modal" : "showing ended");
            options.close();
        });
    };
    question.whenShown = [&] {
        QTimer::singleShot(0, &question, [&] {
            correction.showModal();
            question.record("back");
            question.close();
        });
    };
    correction.whenShown = [&] { QTimer::singleShot(0, &correction, [&] { correction.close(); }); };

    options.showModal();
    log.append(QStringLiteral("returned"));

    QCOMPARE(log, QStringList({"O Show", "main Deactivate", "O Activate",
                               // the options window hid itself: it is deactivated when its showing ends
                               "Q Show", "Q Activate",
                               "C Show", "Q Deactivate", "C Activate",
                               "C Close", "C Deactivate", "Q Activate", "Q back",
                               "Q Close", "Q Deactivate", "O nobody active",
                               // showing the main window again does not activate it yet
                               "main Show", "O still modal",
                               "O Close", "O Deactivate", "main Activate", "returned"}));
    QCOMPARE(Form::activeForm(), &main);
    QVERIFY(main.isVisible());
    QTRY_VERIFY(main.isActiveWindow());
}

// The review window shows itself again after a practice run and becomes the
// active window again; the main window waits until the review window closes.
void TestFormShowing::reviewWindowShowsItselfAgain()
{
    QStringList log;
    TestWindow main(QStringLiteral("main"), log);
    TestWindow review(QStringLiteral("R"), log);
    TestWindow question(QStringLiteral("Q"), log);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    log.clear();

    bool started = false;
    review.whenShown = [&] {
        if (std::exchange(started, true))
            return;
        QTimer::singleShot(0, &review, [&] {
            main.hide();
            review.hide();
            question.showModal();
            main.show();
            review.show();
            QTimer::singleShot(0, &review, [&] { review.close(); });
        });
    };
    question.whenShown = [&] { QTimer::singleShot(0, &question, [&] { question.close(); }); };

    review.showModal();

    QCOMPARE(log, QStringList({"R Show", "main Deactivate", "R Activate",
                               "Q Show", "Q Activate", "Q Close", "Q Deactivate",
                               "main Show", "R Show", "R Activate",
                               "R Close", "R Deactivate", "main Activate"}));
}

void TestFormShowing::closeOfAHiddenWindowRunsFormClose_data()
{
    QTest::addColumn<bool>("closeWhileShowing");
    QTest::addColumn<QStringList>("expected");

    // Nothing to ask: the question window closes within its FormShow; the
    // close must not be lost, and the showing must not wait for another.
    QTest::newRow("nothing_to_ask") << true << QStringList{"Q Show", "Q Close", "returned", "Q Close"};
    // The last word done: the window closes at once, the timer's tick
    // closes the hidden window a second time.
    QTest::newRow("after_the_last_word")
        << false << QStringList{"Q Show", "main Deactivate", "Q Activate", "Q Close", "Q Deactivate",
                                "main Activate", "returned", "Q Close"};
}

void TestFormShowing::closeOfAHiddenWindowRunsFormClose()
{
    QFETCH(bool, closeWhileShowing);
    QFETCH(QStringList, expected);

    QStringList log;
    TestWindow main(QStringLiteral("main"), log);
    TestWindow question(QStringLiteral("Q"), log);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    log.clear();

    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, &question, [&] { question.close(); });
    question.whenShown = [&] {
        auto closeAndArm = [&] {
            question.close();
            timer.start();
        };
        if (closeWhileShowing)
            closeAndArm();
        else
            QTimer::singleShot(0, &question, closeAndArm);
    };

    question.showModal();
    log.append(QStringLiteral("returned"));
    QVERIFY(!question.isVisible());

    QTRY_COMPARE(log, expected);
    QCOMPARE(Form::activeForm(), &main);
}

void TestFormShowing::failingFormCloseKeepsTheWindowOpen()
{
    BoxRecorder boxes;
    QStringList log;
    TestWindow main(QStringLiteral("main"), log);
    TestWindow editor(QStringLiteral("E"), log);
    main.show();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    log.clear();

    int attempts = 0;
    editor.whenClosing = [&] {
        if (++attempts == 1)
            throw FileError(QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr verfügbar."));
    };
    editor.whenShown = [&] {
        QTimer::singleShot(0, &editor, [&] {
            editor.close();
            editor.record(editor.isVisible() ? "still open" : "closed");
            QTimer::singleShot(0, &editor, [&] { editor.close(); });
        });
    };
    editor.showModal();

    QCOMPARE(log, QStringList({"E Show", "main Deactivate", "E Activate", "E Close", "E still open", "E Close",
                               "E Deactivate", "main Activate"}));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().kind, forms::BoxKind::Error);
    QCOMPARE(boxes.boxes.first().caption, QStringLiteral("Vokabix2"));
    QCOMPARE(boxes.boxes.first().text, QStringLiteral("Auf dem Datenträger ist kein Speicherplatz mehr verfügbar."));
}

// A file error abandons the handler it happens in, and the handlers that
// called it directly, and shows the error box; the program goes on. Where
// Qt's own code lies between two handlers (a signal), the error stops at the
// inner handler, so it never unwinds through Qt.
void TestFormShowing::failingHandlersAreReported()
{
    BoxRecorder boxes;
    QStringList log;
    TestWindow window(QStringLiteral("w"), log);
    auto *failing = new QPushButton(QStringLiteral("Fehler"), &window);
    auto *outer = new QPushButton(QStringLiteral("Außen"), &window);
    auto *inner = new QPushButton(QStringLiteral("Innen"), &window);
    auto *viaSignal = new QPushButton(QStringLiteral("Signal"), &window);
    auto *spin = new SpinEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    for (QWidget *control : std::initializer_list<QWidget *>{failing, outer, inner, viaSignal, spin})
        layout->addWidget(control);
    window.onClick(failing, [&] {
        log.append(QStringLiteral("failing"));
        throw FileError(QStringLiteral("Zugriff verweigert"));
    });
    window.onClick(outer, [&] {
        log.append(QStringLiteral("outer start"));
        window.clickButton(inner);
        log.append(QStringLiteral("outer end"));
    });
    window.onClick(inner, [&] { throw FileError(QStringLiteral("E/A-Fehler")); });
    window.onClick(viaSignal, [&] {
        log.append(QStringLiteral("signal start"));
        spin->setValue(3);
        log.append(QStringLiteral("signal end"));
    });
    connect(spin, &SpinEdit::changed, &window, [] { Form::guard([] { throw std::runtime_error("kaputt"); }); });
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    log.clear();

    QTest::mouseClick(failing, Qt::LeftButton);
    QTest::mouseClick(failing, Qt::LeftButton);
    window.clickButton(outer);
    window.clickButton(viaSignal);

    QCOMPARE(log, QStringList({"failing", "failing", "outer start", "signal start", "signal end"}));
    QCOMPARE(boxes.texts(), QStringList({"Zugriff verweigert", "Zugriff verweigert", "E/A-Fehler", "kaputt"}));
    for (const forms::ShownBox &box : boxes.boxes)
        QCOMPARE(box.caption, QStringLiteral("Vokabix2"));
}

QTEST_MAIN(TestFormShowing)
#include "tst_formshowing.moc"
