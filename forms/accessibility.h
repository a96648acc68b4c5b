#pragma once

#include <QString>

class QLabel;
class QWidget;

// Names for screen readers. Every control gets a name a reader can speak:
// buttons their caption, fields the text of the label beside them.
namespace forms {

// The caption as spoken: without its access-key mark ("Wörter &üben" gives
// "Wörter üben"); a doubled "&&" stands for one ampersand.
QString withoutAccessKey(const QString &caption);

// Names every button, check box and radio button of the window after its
// caption. Buttons without a caption (the arrows of a spin field) are left
// to nameField().
void nameButtons(QWidget *window);

// Names a field. A spin field passes the name on to its inner edit, which is
// what has the focus, and names its two arrows after it.
void nameField(QWidget *field, const QString &name);

// Names the field after its label, without the trailing colon ("Seite:"
// gives "Seite"), and makes the label its buddy so a reader can relate them.
// Only for labels with a fixed text: a buddy turns an '&' in it into an
// access key.
void nameField(QWidget *field, QLabel *label);

} // namespace forms
