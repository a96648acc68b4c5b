#include "testfolder.h"
#include "testwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

// Key preview of a window: what the window's key handler sees, in which order
// the window, the access keys and the focused control get a typed character,
// and that a consumed key reaches no control.
class TestFormKeys : public QObject
{
    Q_OBJECT

private slots:
    void keyCodes_data();
    void keyCodes();
    void consumedKeysNeverReachTheControl();
    void accessKeys_data();
    void accessKeys();
    void enterAndSpaceOnFocusedButton_data();
    void enterAndSpaceOnFocusedButton();
    void keysWithoutCharacter();

private:
    TestFolder m_folder;
};

namespace {

// One window with the kinds of controls the rules tell apart: an edit and a
// list take characters, buttons do not.
struct KeyWindow
{
    QStringList log;
    TestWindow window{QStringLiteral("w"), log};
    QLineEdit *edit = new QLineEdit(&window);
    QListWidget *list = new QListWidget(&window);
    QPushButton *ok = new QPushButton(QStringLiteral("OK"), &window);
    QPushButton *edit_ = new QPushButton(QStringLiteral("Wörter &bearbeiten"), &window);
    QPushButton *practise = new QPushButton(QStringLiteral("Wörter &üben"), &window);
    QPushButton *disabled = new QPushButton(QStringLiteral("&Neu"), &window);
    QPushButton *hidden = new QPushButton(QStringLiteral("&Xtra"), &window);

    KeyWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(list), static_cast<QWidget *>(ok),
                           static_cast<QWidget *>(edit_), static_cast<QWidget *>(practise),
                           static_cast<QWidget *>(disabled), static_cast<QWidget *>(hidden)})
            layout->addWidget(w);
        list->addItems({QStringLiteral("amo"), QStringLiteral("rego")});
        disabled->setEnabled(false);
        hidden->hide();
        window.onClick(ok, [this] { log.append(QStringLiteral("click ok")); });
        window.onClick(edit_, [this] { log.append(QStringLiteral("click b")); });
        window.onClick(practise, [this] { log.append(QStringLiteral("click ü")); });
        window.onClick(disabled, [this] { log.append(QStringLiteral("click n")); });
        window.onClick(hidden, [this] { log.append(QStringLiteral("click x")); });
        window.onKeyPress(edit, [this](int &key) { log.append(QStringLiteral("edit %1").arg(key)); });
    }

    bool showActive(QWidget *focus)
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        focus->setFocus();
        log.clear();
        return focus->hasFocus();
    }

    QWidget *target(const QString &name)
    {
        if (name == u"edit")
            return edit;
        if (name == u"list")
            return list;
        if (name == u"window")
            return &window;
        return ok;
    }
};

} // namespace

void TestFormKeys::keyCodes_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("expected");

    QTest::newRow("escape") << int(Qt::Key_Escape) << QStringLiteral("\x1b") << 0 << 27;
    QTest::newRow("return") << int(Qt::Key_Return) << QStringLiteral("\r") << 0 << 13;
    QTest::newRow("keypad_enter") << int(Qt::Key_Enter) << QStringLiteral("\r") << int(Qt::KeypadModifier) << 13;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << QStringLiteral("\b") << 0 << 8;
    QTest::newRow("small_b") << int(Qt::Key_B) << QStringLiteral("b") << 0 << int('b');
    QTest::newRow("capital_b") << int(Qt::Key_B) << QStringLiteral("B") << int(Qt::ShiftModifier) << int('B');
    QTest::newRow("small_ue") << int(Qt::Key_Udiaeresis) << QStringLiteral("ü") << 0 << 0xFC;
    QTest::newRow("capital_ue") << int(Qt::Key_Udiaeresis) << QStringLiteral("Ü") << int(Qt::ShiftModifier) << 0xDC;
}

// The window sees the character first, then the focused control's handler
// sees the same code.
void TestFormKeys::keyCodes()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(int, expected);

    KeyWindow w;
    QVERIFY(w.showActive(w.edit));
    QTest::sendKeyEvent(QTest::Click, w.edit, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.log, QStringList({QStringLiteral("w Key %1").arg(expected), QStringLiteral("edit %1").arg(expected)}));
}

void TestFormKeys::consumedKeysNeverReachTheControl()
{
    KeyWindow w;
    w.window.whenKey = [](int &key) {
        if (key == 'x')
            key = 0;
    };
    w.window.onKeyPress(w.edit, [&w](int &key) {
        w.log.append(QStringLiteral("edit %1").arg(key));
        if (key == 'z')
            key = 0;
    });
    QVERIFY(w.showActive(w.edit));

    QTest::keyClicks(w.edit, QStringLiteral("xyz"));

    QCOMPARE(w.edit->text(), QStringLiteral("y"));
    QCOMPARE(w.log, QStringList({"w Key 120", "w Key 121", "edit 121", "w Key 122", "edit 122"}));
}

void TestFormKeys::accessKeys_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("expected");

    const int shift = int(Qt::ShiftModifier);
    const int alt = int(Qt::AltModifier);
    const QStringList clickB{"click b"};
    const QStringList clickUe{"click ü"};
    // The access key takes the character: the window's handler never sees it.
    QTest::newRow("b_on_button") << "button" << int(Qt::Key_B) << "b" << 0 << clickB;
    QTest::newRow("B_on_button") << "button" << int(Qt::Key_B) << "B" << shift << clickB;
    QTest::newRow("alt_b_on_button") << "button" << int(Qt::Key_B) << "b" << alt << clickB;
    QTest::newRow("alt_B_on_button") << "button" << int(Qt::Key_B) << "B" << (alt | shift) << clickB;
    QTest::newRow("ue_on_button") << "button" << int(Qt::Key_Udiaeresis) << "ü" << 0 << clickUe;
    QTest::newRow("UE_on_button") << "button" << int(Qt::Key_Udiaeresis) << "Ü" << shift << clickUe;
    QTest::newRow("b_to_window") << "window" << int(Qt::Key_B) << "b" << 0 << clickB;
    // With Alt held an access key works in any control, as Qt's own mnemonics do.
    QTest::newRow("alt_b_in_edit") << "edit" << int(Qt::Key_B) << "b" << alt << clickB;
    // Controls that take characters get the letter.
    QTest::newRow("b_in_edit") << "edit" << int(Qt::Key_B) << "b" << 0 << QStringList{"w Key 98", "edit 98"};
    QTest::newRow("ue_in_list") << "list" << int(Qt::Key_Udiaeresis) << "ü" << 0 << QStringList{"w Key 252"};
    // Disabled and hidden buttons have no access key; a letter no caption
    // names goes to the window's handler, once, although it travels from the
    // button up to the window.
    QTest::newRow("n_disabled") << "button" << int(Qt::Key_N) << "n" << 0 << QStringList{"w Key 110"};
    QTest::newRow("x_hidden") << "button" << int(Qt::Key_X) << "x" << 0 << QStringList{"w Key 120"};
    QTest::newRow("e_no_access_key") << "button" << int(Qt::Key_E) << "e" << 0 << QStringList{"w Key 101"};
}

void TestFormKeys::accessKeys()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QStringList, expected);

    KeyWindow w;
    QVERIFY(w.showActive(w.target(target) == &w.window ? static_cast<QWidget *>(w.ok) : w.target(target)));
    QWidget *focused = QApplication::focusWidget();
    QTest::sendKeyEvent(QTest::Click, w.target(target), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    // The access key clicks at once and leaves the focus where it was;
    // Qt's own Alt mnemonic would move the focus and click a moment later.
    QCOMPARE(w.log, expected);
    if (modifiers & Qt::AltModifier)
        QTest::qWait(150);
    QCOMPARE(w.log, expected);
    QCOMPARE(QApplication::focusWidget(), focused);
    if (target == u"edit")
        QCOMPARE(w.edit->text(), expected.size() == 1 ? QString() : text);
}

void TestFormKeys::enterAndSpaceOnFocusedButton_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("windowConsumes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("return") << "button" << int(Qt::Key_Return) << "\r" << false << QStringList{"w Key 13", "click ok"};
    QTest::newRow("keypad_enter") << "button" << int(Qt::Key_Enter) << "\r" << false << QStringList{"w Key 13", "click ok"};
    QTest::newRow("space") << "button" << int(Qt::Key_Space) << " " << false << QStringList{"w Key 32", "click ok"};
    QTest::newRow("return_consumed") << "button" << int(Qt::Key_Return) << "\r" << true << QStringList{"w Key 13"};
    QTest::newRow("return_in_edit") << "edit" << int(Qt::Key_Return) << "\r" << false << QStringList{"w Key 13", "edit 13"};
}

void TestFormKeys::enterAndSpaceOnFocusedButton()
{
    QFETCH(QString, target);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, windowConsumes);
    QFETCH(QStringList, expected);

    KeyWindow w;
    if (windowConsumes)
        w.window.whenKey = [](int &k) { k = 0; };
    QVERIFY(w.showActive(w.target(target)));
    QTest::sendKeyEvent(QTest::Click, w.target(target), Qt::Key(key), text, Qt::NoModifier);
    QCOMPARE(w.log, expected);
}

// Keys that type nothing go to the focused control's key-down handler, never
// to the window's character handler; without a handler the control gets them.
void TestFormKeys::keysWithoutCharacter()
{
    KeyWindow w;
    w.window.onKeyDown(w.list, [&w](int qtKey, Qt::KeyboardModifiers modifiers) {
        w.log.append(QStringLiteral("down %1 %2").arg(qtKey).arg(int(modifiers)));
    });
    QVERIFY(w.showActive(w.list));

    QTest::keyClick(w.list, Qt::Key_Delete);
    QTest::keyClick(w.list, Qt::Key_Delete, Qt::ShiftModifier);
    QTest::keyClick(w.list, Qt::Key_F5);
    // The Shift key itself is a key without a character too.
    QCOMPARE(w.log, QStringList({QStringLiteral("down %1 0").arg(int(Qt::Key_Delete)),
                                 QStringLiteral("down %1 %2").arg(int(Qt::Key_Shift)).arg(int(Qt::ShiftModifier)),
                                 QStringLiteral("down %1 %2").arg(int(Qt::Key_Delete)).arg(int(Qt::ShiftModifier)),
                                 QStringLiteral("down %1 0").arg(int(Qt::Key_F5))}));

    w.log.clear();
    w.edit->setText(QStringLiteral("ab"));
    w.edit->setFocus();
    QTest::keyClick(w.edit, Qt::Key_Left);
    QTest::keyClick(w.edit, Qt::Key_Delete);
    QCOMPARE(w.edit->text(), QStringLiteral("a"));
    QVERIFY(w.log.isEmpty());
}

QTEST_MAIN(TestFormKeys)
#include "tst_formkeys.moc"
