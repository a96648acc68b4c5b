#pragma once

#include <QString>

class QWidget;

// Types text as key presses, also characters beyond Latin-1.
void typeText(QWidget *widget, const QString &text);

// One key press and release with the given text, sent straight to `target`.
void typeCharacter(QWidget *target, int qtKey, const QString &text,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Esc on the window's focused control, or on the window when none has the focus.
void pressEsc(QWidget *window);
