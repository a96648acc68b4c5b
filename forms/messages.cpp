/*
 * Shows the program's message, error and help boxes and plays beeps, or hands each of them to a
 * hook when one is set. All three box functions go through show(). It builds a QMessageBox with
 * plain text and the buttons of its kind, then runs it under a NestedLoopScope.
 */
#include "messages.h"

#include "handlerguard.h"

#include <QApplication>
#include <QMessageBox>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace forms {
namespace {

// A function-local static, so the hook exists from its first use whatever the order of static
// initialisation.
std::function<void(const ShownBox &)> &boxHook()
{
    static std::function<void(const ShownBox &)> hook;
    return hook;
}

std::function<void(int)> &beepHook()
{
    static std::function<void(int)> hook;
    return hook;
}

void show(BoxKind kind, const QString &caption, const QString &text)
{
    if (boxHook()) {
        boxHook()({kind, caption, text});
        return;
    }
    QMessageBox box;
    box.setWindowTitle(caption);
    // Texts can hold a word or a path as the user typed it, never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (kind) {
    case BoxKind::Message:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Error:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case BoxKind::Help:
        box.setIcon(QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    // The box's exec() runs its own event loop. Handlers reached from it are guarded as entry
    // points of their own, not as parts of the handler that opened the box.
    NestedLoopScope scope;
    box.exec();
}

} // namespace

void showMessage(const QString &text)
{
    show(BoxKind::Message, QGuiApplication::applicationDisplayName(), text);
}

void showError(const QString &description)
{
    show(BoxKind::Error, QGuiApplication::applicationDisplayName(), description);
}

void showHelp(const QString &caption, const QString &text)
{
    show(BoxKind::Help, caption, text);
}

void beep(int type)
{
    if (beepHook()) {
        beepHook()(type);
        return;
    }
#ifdef Q_OS_WIN
    MessageBeep(UINT(type));
#else
    QApplication::beep();
#endif
}

void setBoxHook(std::function<void(const ShownBox &)> hook)
{
    boxHook() = std::move(hook);
}

void setBeepHook(std::function<void(int type)> hook)
{
    beepHook() = std::move(hook);
}

} // namespace forms
