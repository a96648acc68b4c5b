#pragma once

#include <QChar>
#include <QString>

class QKeyEvent;
class QWidget;

// How the window layer reads a key press: which character it types, whether
// it is an Alt combination, and which controls take characters themselves.
namespace forms {

// The character a key press types, counted as the windows count them (see
// keycodes.h), or -1 for keys that type nothing (arrows, Delete, Tab,
// function keys).
int characterOf(const QKeyEvent *event);

// Alt without Ctrl: Ctrl+Alt is AltGr on some keyboards, which types characters.
bool altHeld(const QKeyEvent *event);

// Controls that take typed characters (edits, spin fields, lists); access keys
// without Alt do not reach past them.
bool takesCharacters(const QWidget *widget);

// The letter after the single '&' of a caption ("&&" is a plain ampersand),
// or a null character.
QChar accessKeyOf(const QString &caption);

} // namespace forms
