/*
 * Sends synthetic key events for tests. Some helpers target a given widget, others whatever
 * QApplication reports as focused at each keystroke. Characters outside ASCII go out as
 * Key_unknown with the character as event text, so widgets that read the text still receive them.
 */
#include "keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        const Qt::Key key = c.unicode() < 128 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

void typeCharacter(QWidget *target, int qtKey, const QString &text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void pressEsc(QWidget *window)
{
    QWidget *target = window->focusWidget();
    QTest::keyClick(target ? target : window, Qt::Key_Escape);
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(focused(), key, modifiers);
}

void typeIntoFocus(const QString &text)
{
    // focused() is asked anew for each character, so a key that moves the focus sends the next
    // character to the new control.
    for (const QChar c : text) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(focused(), Qt::Key_Backspace);
        else if (c.unicode() < 0x80)
            QTest::keyClick(focused(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
