#pragma once

class QLineEdit;

namespace forms {

// Limits a text field to `maxLength` characters and refuses every character
// that Windows-1252 cannot hold, while typing and when pasting.
void restrictToAnsi(QLineEdit *edit, int maxLength);

} // namespace forms
