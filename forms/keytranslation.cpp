/*
 * Reads key presses the way the window layer counts them. It maps a key to its character or -1,
 * tells whether Alt is held without Ctrl, and names the control types that take typed characters.
 * It also finds the access key of a caption.
 */
#include "keytranslation.h"

#include "keycodes.h"
#include "spinedit.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace forms {

int characterOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return kEsc;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kEnter;
    case Qt::Key_Backspace:
        return kBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        // These keys count as no character, whatever text the event carries.
        return -1;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        // Some platforms send Alt with a letter without its text; the access
        // keys still need the letter.
        const int key = event->key();
        // Only a key code from 0x21 to 0xff held with Alt counts here. A letter's key code is its
        // upper case, so Qt::Key_A (0x41) gives 'a'.
        if ((event->modifiers() & Qt::AltModifier) && key > 0x20 && key <= 0xff)
            return QChar(char16_t(key)).toLower().unicode();
        return -1;
    }
    const QChar c = text.at(0);
    // Only the first unit of the text is read; DEL and a lone half of a surrogate pair count as no
    // character.
    if (c.unicode() == 0x7f || c.isSurrogate())
        return -1;
    return c.unicode();
}

bool altHeld(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
}

bool takesCharacters(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const SpinEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QComboBox *>(widget);
}

QChar accessKeyOf(const QString &caption)
{
    // In "Save && &Quit" the "&&" is skipped in one step and the '&' before Q returns 'Q'. A '&'
    // as the last character has no letter after it, so no key is found.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1);
        ++i;
    }
    return {};
}

} // namespace forms
