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
