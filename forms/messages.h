#pragma once

#include <QString>

#include <functional>

// Message boxes and sounds of both programs. Tests replace the boxes with a
// hook that records them, so no box ever blocks a test run.
namespace forms {

enum class BoxKind { Message, Error, Help };

struct ShownBox
{
    BoxKind kind;
    QString caption;
    QString text;
};

// A plain message box with OK; caption: the application's title.
void showMessage(const QString &text);
// The error box of a failed handler; caption: the application's title.
void showError(const QString &description);
// A box with OK and Cancel and no icon, as the editor's help.
void showHelp(const QString &caption, const QString &text);

// A beep of sound type 0 (the standard one) or 1: on Windows the system's sound
// of that type, elsewhere both sound the desktop beep.
void beep(int type);

// While set, boxes are handed to the hook instead of being shown.
void setBoxHook(std::function<void(const ShownBox &)> hook);
void setBeepHook(std::function<void(int type)> hook);

} // namespace forms
