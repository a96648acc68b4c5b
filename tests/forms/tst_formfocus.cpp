#include "fileerror.h"
#include "spinedit.h"
#include "testfolder.h"
#include "testwindow.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Exit handlers: a control's exit handler runs when another control of the
// same window receives the focus, by Tab, by the mouse, or by the program,
// and never because the window was hidden.
class TestFormFocus : public QObject
{
    Q_OBJECT

private slots:
    void exitHandlerRunsWhenAnotherControlTakesTheFocus_data();
    void exitHandlerRunsWhenAnotherControlTakesTheFocus();
    void exitHandlerMayPlaceTheFocusItself();
    void hidingLeavesTheExitForLater();
    void spinFieldIsOneControl();
    void failingExitHandlerIsReported();

private:
    TestFolder m_folder;
};

namespace {

struct FocusWindow
{
    QStringList log;
    TestWindow window{QStringLiteral("w"), log};
    QLineEdit *a = new QLineEdit(&window);
    QLineEdit *b = new QLineEdit(&window);
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), &window);
    SpinEdit *spin = new SpinEdit(&window);

    FocusWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(ok);
        layout->addWidget(spin);
        window.onExit(a, [this] { log.append(QStringLiteral("exit a")); });
        window.onExit(b, [this] { log.append(QStringLiteral("exit b")); });
        window.onExit(spin, [this] { log.append(QStringLiteral("exit spin")); });
        window.onClick(ok, [this] { log.append(QStringLiteral("click ok")); });
    }

    // Shown, active, the caret in `a`, and the log empty.
    bool start()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        a->setFocus();
        log.clear();
        return a->hasFocus() && window.lastFocused() == a;
    }
};

} // namespace

void TestFormFocus::exitHandlerRunsWhenAnotherControlTakesTheFocus_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("focusAfter");

    QTest::newRow("tab") << "tab" << QStringList{"exit a"} << "b";
    // The button takes the focus on the press, so the field is left before
    // the click handler runs.
    QTest::newRow("mouse_on_button") << "mouse" << QStringList{"exit a", "click ok"} << "ok";
    QTest::newRow("by_program") << "program" << QStringList{"exit a"} << "b";
    QTest::newRow("by_program_to_itself") << "itself" << QStringList{} << "a";
}

void TestFormFocus::exitHandlerRunsWhenAnotherControlTakesTheFocus()
{
    QFETCH(QString, how);
    QFETCH(QStringList, expected);
    QFETCH(QString, focusAfter);

    FocusWindow w;
    QVERIFY(w.start());
    if (how == u"tab") {
        QTest::keyClick(w.a, Qt::Key_Tab);
    } else if (how == u"mouse") {
        QTest::mouseClick(w.ok, Qt::LeftButton);
    } else {
        w.window.focusControl(how == u"program" ? w.b : w.a);
        // The exit handler has run before focusControl returned.
        QCOMPARE(w.log, expected);
    }
    // Qt's own focus report arriving later runs nothing a second time.
    QTest::qWait(20);
    QCOMPARE(w.log, expected);

    QWidget *after = focusAfter == u"b" ? static_cast<QWidget *>(w.b)
        : focusAfter == u"ok"           ? static_cast<QWidget *>(w.ok)
                                        : static_cast<QWidget *>(w.a);
    QTRY_VERIFY(after->hasFocus());
    QCOMPARE(w.window.lastFocused(), after);
}

// The editor's Latin field may, in its exit handler, put the caret back into
// itself ("Neues Wort"): that choice stands, and the field it was leaving for
// is not left in turn.
void TestFormFocus::exitHandlerMayPlaceTheFocusItself()
{
    FocusWindow w;
    w.window.onExit(w.a, [&w] {
        w.log.append(QStringLiteral("exit a"));
        w.window.focusControl(w.a);
    });
    QVERIFY(w.start());

    w.window.focusControl(w.b);
    QTRY_VERIFY(w.a->hasFocus());
    QCOMPARE(w.window.lastFocused(), w.a);

    QTest::keyClick(w.a, Qt::Key_Tab);
    QTRY_VERIFY(w.a->hasFocus());
    QTest::qWait(20);
    QCOMPARE(w.window.lastFocused(), w.a);
    QCOMPARE(w.log, QStringList({"exit a", "exit a"}));
}

void TestFormFocus::hidingLeavesTheExitForLater()
{
    FocusWindow w;
    QVERIFY(w.start());
    w.window.hide();

    QStringList otherLog;
    TestWindow other(QStringLiteral("other"), otherLog);
    auto *otherEdit = new QLineEdit(&other);
    other.show();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    otherEdit->setFocus();
    QTRY_VERIFY(otherEdit->hasFocus());
    other.hide();

    // Shown again, the window opens on another control, as the editor opens
    // on its page field: the remembered control is left now.
    w.window.whenShown = [&w] { w.window.focusControl(w.spin); };
    w.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTRY_VERIFY(w.spin->lineEdit()->hasFocus());
    QCOMPARE(w.log, QStringList({"w Show", "exit a", "w Activate"}));
}

// The focus goes to the spin field's inner line edit; handlers registered on
// the spin field apply, and the window names the spin field as its control.
void TestFormFocus::spinFieldIsOneControl()
{
    FocusWindow w;
    QVERIFY(w.start());

    QTest::mouseClick(w.spin->lineEdit(), Qt::LeftButton);
    QTRY_VERIFY(w.spin->lineEdit()->hasFocus());
    QCOMPARE(w.window.lastFocused(), w.spin);
    QCOMPARE(w.log, QStringList({"exit a"}));

    QTest::keyClick(w.spin->lineEdit(), Qt::Key_Tab);
    QTRY_VERIFY(w.a->hasFocus());
    QCOMPARE(w.log, QStringList({"exit a", "exit spin"}));
}

void TestFormFocus::failingExitHandlerIsReported()
{
    BoxRecorder boxes;
    FocusWindow w;
    w.window.onExit(w.a, [] { throw FileError(QStringLiteral("Datenträger voll")); });
    QVERIFY(w.start());

    QTest::keyClick(w.a, Qt::Key_Tab);
    QTRY_VERIFY(w.b->hasFocus());
    QCOMPARE(boxes.texts(), QStringList({"Datenträger voll"}));
    QCOMPARE(boxes.boxes.first().kind, forms::BoxKind::Error);

    // The program goes on: the next change of the focus works as before.
    QTest::keyClick(w.b, Qt::Key_Tab);
    QTRY_VERIFY(w.ok->hasFocus());
    QCOMPARE(w.log, QStringList({"exit b"}));
}

QTEST_MAIN(TestFormFocus)
#include "tst_formfocus.moc"
