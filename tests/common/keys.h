#pragma once

#include <QString>

class QWidget;

// Types text as key presses, also characters beyond Latin-1.
void typeText(QWidget *widget, const QString &text);

// One key press and release with the given text, sent straight to `target`.
void typeCharacter(QWidget *target, int qtKey, const QString &text,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The control that has the focus, where the user's keys go.
QWidget *focused();

// One key press on the focused control.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types into the focused control: '\b' as Backspace, characters beyond ASCII
// as key text.
void typeIntoFocus(const QString &text);

// Esc on the window's focused control, or on the window when none has the focus.
void pressEsc(QWidget *window);
