#include "ansivalidator.h"
#include "ellipse.h"
#include "messages.h"
#include "spinedit.h"
#include "testfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

// The controls of the window layer: the spin field, the Windows-1252 text
// field, the ellipse and the message boxes.
class TestControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void spinFieldReadsAndClamps_data();
    void spinFieldReadsAndClamps();
    void spinFieldTakesPastedText();
    void spinFieldSteps();
    void spinFieldKeepsTextWhenWindowHides();
    void textFieldRefusesWhatWindows1252CannotHold_data();
    void textFieldRefusesWhatWindows1252CannotHold();
    void ellipsePaintsItsBrushColour();
    void messageBoxes_data();
    void messageBoxes();
    void hooksReplaceBoxesAndBeeps();

private:
    TestFolder m_folder;
};

namespace {

// A window with a spin field and a second control to leave it for.
struct SpinWindow
{
    QWidget window;
    SpinEdit *spin = new SpinEdit(&window);
    QLineEdit *other = new QLineEdit(&window);

    SpinWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(spin);
        layout->addWidget(other);
    }

    bool start()
    {
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        spin->setFocus();
        return spin->lineEdit()->hasFocus();
    }
};

// Types each character as its own key press, also characters no key of the
// test keyboard has.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

void TestControls::initTestCase()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Vokabix2"));
}

void TestControls::spinFieldReadsAndClamps_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("typed");
    // What the field takes of it; every other character beeps.
    QTest::addColumn<QString>("taken");
    QTest::addColumn<int>("valueWhileTyping");
    QTest::addColumn<QString>("textAfterLeaving");

    // The editor's page field.
    QTest::newRow("page_12") << -10000 << 10000 << "12" << "12" << 12 << "12";
    QTest::newRow("page_lone_minus") << -10000 << 10000 << "-" << "-" << -10000 << "-";
    QTest::newRow("page_empty") << -10000 << 10000 << "" << "" << -10000 << "";
    QTest::newRow("page_letters") << -10000 << 10000 << "abc" << "" << -10000 << "";
    QTest::newRow("page_letter_after_number") << -10000 << 10000 << "77N" << "77" << 77 << "77";
    QTest::newRow("page_sign_after_digit") << -10000 << 10000 << "7-" << "7" << 7 << "7";
    QTest::newRow("page_two_signs") << -10000 << 10000 << "-+5" << "-5" << -5 << "-5";
    QTest::newRow("page_blank_and_point") << -10000 << 10000 << "1 2.5" << "125" << 125 << "125";
    QTest::newRow("page_20000") << -10000 << 10000 << "20000" << "20000" << 20000 << "10000";
    QTest::newRow("page_-20000") << -10000 << 10000 << "-20000" << "-20000" << -20000 << "-10000";
    QTest::newRow("page_beyond_32_bits") << -10000 << 10000 << "99999999999" << "99999999999" << -10000
                                         << "99999999999";
    QTest::newRow("page_plus_sign") << -10000 << 10000 << "+7" << "+7" << 7 << "+7";
    // The review's portion size.
    QTest::newRow("portion_letters") << 5 << 99 << "abc" << "" << 5 << "";
    QTest::newRow("portion_3") << 5 << 99 << "3" << "3" << 3 << "5";
    QTest::newRow("portion_100") << 5 << 99 << "100" << "100" << 100 << "99";
    // The options window's page field: limits 0 and 0 mean none.
    QTest::newRow("free_12") << 0 << 0 << "12" << "12" << 12 << "12";
    QTest::newRow("free_lone_minus") << 0 << 0 << "-" << "-" << 0 << "-";
    QTest::newRow("free_empty") << 0 << 0 << "" << "" << 0 << "";
    QTest::newRow("free_letters") << 0 << 0 << "abc" << "" << 0 << "";
    QTest::newRow("free_letter_after_number") << 0 << 0 << "77N" << "77" << 77 << "77";
    QTest::newRow("free_20000") << 0 << 0 << "20000" << "20000" << 20000 << "20000";
    QTest::newRow("free_-3") << 0 << 0 << "-3" << "-3" << -3 << "-3";
    QTest::newRow("free_beyond_32_bits") << 0 << 0 << "99999999999" << "99999999999" << 0 << "99999999999";
    QTest::newRow("free_largest") << 0 << 0 << "2147483647" << "2147483647" << std::numeric_limits<int>::max()
                                  << "2147483647";
    QTest::newRow("free_smallest") << 0 << 0 << "-2147483648" << "-2147483648"
                                   << std::numeric_limits<int>::min() << "-2147483648";
    QTest::newRow("free_largest_plus_one") << 0 << 0 << "2147483648" << "2147483648" << 0 << "2147483648";
}

// Only digits and a leading sign are taken while typing, each refused
// character beeps, every change of the text is reported, and leaving the
// field brings only a number outside the limits into range.
void TestControls::spinFieldReadsAndClamps()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QString, typed);
    QFETCH(QString, taken);
    QFETCH(int, valueWhileTyping);
    QFETCH(QString, textAfterLeaving);

    SpinWindow w;
    w.spin->setRange(minimum, maximum);
    w.spin->setText(QString());
    QVERIFY(w.start());
    QSignalSpy changed(w.spin, &SpinEdit::changed);
    QList<int> beeps;
    forms::setBeepHook([&beeps](int type) { beeps << type; });

    QTest::keyClicks(w.spin->lineEdit(), typed);
    forms::setBeepHook(nullptr);
    QCOMPARE(w.spin->text(), taken);
    QCOMPARE(w.spin->value(), valueWhileTyping);
    QCOMPARE(changed.count(), taken.size());
    QCOMPARE(beeps, QList<int>(typed.size() - taken.size(), 0));

    w.other->setFocus();
    QVERIFY(w.other->hasFocus());
    QCOMPARE(w.spin->text(), textAfterLeaving);
    QCOMPARE(changed.count(), taken.size() + (textAfterLeaving == taken ? 0 : 1));
    if (textAfterLeaving != taken)
        QCOMPARE(w.spin->value(), textAfterLeaving.toInt());
}

void TestControls::spinFieldTakesPastedText()
{
    // Pasting is no typing: the text stays and reads as the lower limit.
    SpinWindow w;
    w.spin->setRange(-10000, 10000);
    w.spin->setText(QString());
    QVERIFY(w.start());
    QList<int> beeps;
    forms::setBeepHook([&beeps](int type) { beeps << type; });
    w.spin->lineEdit()->insert(QStringLiteral("77N"));
    QTest::keyClick(w.spin->lineEdit(), Qt::Key_Backspace);
    forms::setBeepHook(nullptr);
    QCOMPARE(w.spin->text(), QStringLiteral("77"));
    // Shortcuts are no typing either: select all, then a digit replaces it.
    forms::setBeepHook([&beeps](int type) { beeps << type; });
    QTest::keyClick(w.spin->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.spin->lineEdit(), QStringLiteral("5"));
    forms::setBeepHook(nullptr);
    QCOMPARE(w.spin->text(), QStringLiteral("5"));
    w.spin->lineEdit()->insert(QStringLiteral("x"));
    QCOMPARE(w.spin->value(), -10000);
    QVERIFY(beeps.isEmpty());
}

void TestControls::spinFieldSteps()
{
    SpinWindow w;
    w.spin->setRange(-10000, 10000);
    QVERIFY(w.start());
    QSignalSpy changed(w.spin, &SpinEdit::changed);

    // Set by the program, a value is brought into range at once.
    w.spin->setValue(20000);
    QCOMPARE(w.spin->text(), QStringLiteral("10000"));
    QTest::keyClick(w.spin->lineEdit(), Qt::Key_Up);
    QCOMPARE(w.spin->text(), QStringLiteral("10000"));
    QTest::keyClick(w.spin->lineEdit(), Qt::Key_Down);
    QCOMPARE(w.spin->text(), QStringLiteral("9999"));
    // Setting the text it already has is no change.
    w.spin->setText(QStringLiteral("9999"));
    QCOMPARE(changed.count(), 2);

    // A text that is no number steps from the lower limit.
    w.spin->setText(QStringLiteral("abc"));
    const QList<QToolButton *> arrows = w.spin->findChildren<QToolButton *>();
    QCOMPARE(arrows.size(), 2);
    QTest::mouseClick(arrows.at(0), Qt::LeftButton);
    QCOMPARE(w.spin->text(), QStringLiteral("-9999"));
    QTest::mouseClick(arrows.at(1), Qt::LeftButton);
    QCOMPARE(w.spin->text(), QStringLiteral("-10000"));
    QCOMPARE(changed.count(), 5);
    // The arrows take no focus from the field.
    QVERIFY(w.spin->lineEdit()->hasFocus());

    // Without limits the steps stop at the ends of the 32-bit range.
    w.spin->setRange(0, 0);
    w.spin->setValue(std::numeric_limits<int>::max());
    QTest::keyClick(w.spin->lineEdit(), Qt::Key_Up);
    QCOMPARE(w.spin->value(), std::numeric_limits<int>::max());

    // A field that is no tab stop: its inner line edit follows.
    w.spin->setFocusPolicy(Qt::ClickFocus);
    QCOMPARE(w.spin->lineEdit()->focusPolicy(), Qt::ClickFocus);
}

// Hiding the window is no leaving of the field: the editor's page field keeps
// a page typed beyond the range until the user moves to another control.
void TestControls::spinFieldKeepsTextWhenWindowHides()
{
    SpinWindow w;
    w.spin->setRange(-10000, 10000);
    w.spin->setText(QString());
    QVERIFY(w.start());
    QTest::keyClicks(w.spin->lineEdit(), QStringLiteral("20000"));
    w.window.hide();
    QCOMPARE(w.spin->text(), QStringLiteral("20000"));
    QCOMPARE(w.spin->value(), 20000);
}

void TestControls::textFieldRefusesWhatWindows1252CannotHold_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("pasted");

    QTest::newRow("umlauts") << "Grüße, Ärger" << "Grüße, Ärger" << "Grüße, Ärger";
    QTest::newRow("windows_1252_extras") << "€ Œ Š ž „“" << "€ Œ Š ž „“" << "€ Œ Š ž „“";
    // Pasted text with a character that has no byte is refused as a whole.
    QTest::newRow("a_macron") << QStringLiteral("a\u0100b") << "ab" << "";
    QTest::newRow("arrow_and_emoji") << QStringLiteral("x\u2192y\U0001F600z") << "xyz" << "";
    QTest::newRow("81_characters") << QString(81, u'a') << QString(80, u'a') << QString(80, u'a');
}

void TestControls::textFieldRefusesWhatWindows1252CannotHold()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, pasted);

    QLineEdit edit;
    forms::restrictToAnsi(&edit, 80);
    typeText(&edit, typed);
    QCOMPARE(edit.text(), kept);

    edit.clear();
    QApplication::clipboard()->setText(typed);
    edit.paste();
    QCOMPARE(edit.text(), pasted);
}

void TestControls::ellipsePaintsItsBrushColour()
{
    Ellipse ellipse;
    ellipse.resize(60, 30);
    ellipse.setBrushColor(Qt::red);
    QImage picture = ellipse.grab().toImage();
    QCOMPARE(picture.pixelColor(30, 15), QColor(Qt::red));
    QVERIFY(picture.pixelColor(1, 1) != QColor(Qt::red));

    ellipse.setBrushColor(QColor(0, 128, 0));
    picture = ellipse.grab().toImage();
    QCOMPARE(picture.pixelColor(30, 15), QColor(0, 128, 0));
    QCOMPARE(ellipse.brushColor(), QColor(0, 128, 0));
}

void TestControls::messageBoxes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");

    QTest::newRow("message") << int(forms::BoxKind::Message) << "Vokabix2" << int(QMessageBox::NoIcon)
                             << int(QMessageBox::Ok);
    QTest::newRow("error") << int(forms::BoxKind::Error) << "Vokabix2" << int(QMessageBox::Critical)
                           << int(QMessageBox::Ok);
    QTest::newRow("help") << int(forms::BoxKind::Help) << "Hilfe" << int(QMessageBox::NoIcon)
                          << int(QMessageBox::Ok | QMessageBox::Cancel);
}

// The real boxes, looked at while they are shown and then confirmed.
void TestControls::messageBoxes()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    QFETCH(int, buttons);

    // A box may show a stored word or a path: markup in it stays as typed.
    const QString text = QStringLiteral("Keine weiteren Wörter: <b>amo</b> &lt;");
    QMessageBox *seen = nullptr;
    Qt::TextFormat seenFormat = Qt::AutoText;
    QString seenCaption;
    QString seenText;
    int seenIcon = -1;
    int seenButtons = -1;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            seen = box;
            seenCaption = box->windowTitle();
            seenText = box->text();
            seenFormat = box->textFormat();
            seenIcon = box->icon();
            seenButtons = int(box->standardButtons());
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(10);

    switch (forms::BoxKind(kind)) {
    case forms::BoxKind::Message:
        forms::showMessage(text);
        break;
    case forms::BoxKind::Error:
        forms::showError(text);
        break;
    case forms::BoxKind::Help:
        forms::showHelp(QStringLiteral("Hilfe"), text);
        break;
    }
    poll.stop();

    QVERIFY(seen);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenText, text);
    QCOMPARE(seenFormat, Qt::PlainText);
    QCOMPARE(seenIcon, icon);
    QCOMPARE(seenButtons, buttons);
}

void TestControls::hooksReplaceBoxesAndBeeps()
{
    QList<forms::ShownBox> boxes;
    QList<int> beeps;
    forms::setBoxHook([&](const forms::ShownBox &box) { boxes.append(box); });
    forms::setBeepHook([&](int type) { beeps.append(type); });

    forms::showHelp(QStringLiteral("Hilfe"), QStringLiteral("Bsp: \"regere, rego, rexi, rectum\""));
    forms::showError(QStringLiteral("Zugriff verweigert"));
    forms::beep(1);
    forms::beep(0);
    forms::setBoxHook({});
    forms::setBeepHook({});

    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes.at(0).kind, forms::BoxKind::Help);
    QCOMPARE(boxes.at(0).caption, QStringLiteral("Hilfe"));
    QCOMPARE(boxes.at(0).text, QStringLiteral("Bsp: \"regere, rego, rexi, rectum\""));
    QCOMPARE(boxes.at(1).kind, forms::BoxKind::Error);
    QCOMPARE(boxes.at(1).caption, QStringLiteral("Vokabix2"));
    QCOMPARE(beeps, QList<int>({1, 0}));
}

QTEST_MAIN(TestControls)
#include "tst_controls.moc"
