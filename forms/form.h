#pragma once

#include "keycodes.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The base of every window of both programs. It gives a window the behaviour
// the windows are written against:
// - key preview: FormKeyPress sees every typed character before the focused
//   control and may consume it (set the key to 0); Esc, Return and keypad
//   Enter arrive as the codes of keycodes.h, other keys as their character
//   (letters keep their case);
// - access keys: a character matching the "&x" of a visible, enabled button's
//   caption (case-insensitive, with or without Alt) clicks that button, unless
//   the focused control takes characters (edits, spin fields, lists); this
//   runs before FormKeyPress. With Alt held the access keys work whatever
//   control has the focus, and an Alt+letter that names no button is no typed
//   character (FormKeyPress does not see it);
// - Enter and Space on a focused push button click it;
// - show, close, activate and deactivate events in a fixed order, with a
//   modal showing that survives the window hiding itself;
// - exit handlers that run when another control of the same window receives
//   the focus, even long after the window was hidden and shown again;
// - every handler runs inside guard(): a FileError abandons the handler and
//   shows the error box, and the program goes on.
// The window hides itself when it closes, so QWidget::close() returns false;
// closing the last visible window still ends QApplication::exec() as usual.
// Key reading is in keytranslation and keypreview, the guard in handlerguard,
// showing and activation in activation.cpp over windowstack.
class Form : public QWidget
{
    Q_OBJECT

public:
    // Always a window of its own, also with a parent.
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // Shows the window modally and returns when it has been closed. The
    // showing survives the window hiding itself and showing other windows.
    void showModal();
    bool isShowingModally() const { return m_modalDepth > 0; }

    // Gives the control the focus now; the exit handler of the control that
    // had the window's focus before runs first, before this returns.
    void focusControl(QWidget *control);
    // The control that has, or last had, this window's focus.
    QWidget *lastFocused() const { return m_lastFocused; }

    // Places the window in the middle of its screen.
    void centerOnScreen();
    // A dialog frame of fixed client size whose only border icon is the close
    // box; with `stayOnTop` in front of other windows.
    void setFixedDialog(int clientWidth, int clientHeight, bool stayOnTop);

    // Runs the button's click handler directly, as a program's click does.
    // Called from a handler, a FileError in it abandons the calling handler
    // too; a button without a registered handler gets QAbstractButton::click().
    void clickButton(QAbstractButton *button);

    // Runs `handler` as an entry point from Qt (a signal, a timer): a
    // FileError (or any other exception) escaping it is shown in the error box
    // and abandons it, and nothing unwinds into Qt's code. A guard reached from
    // inside another handler (a signal emitted by setValue() there) stops the
    // error itself; the calling handler goes on.
    static void guard(const std::function<void()> &handler);

    // The program's active window as this layer counts it, or null.
    static Form *activeForm();

    // Showing runs FormShow and the activation rules; a close request made
    // during FormShow is carried out once the window is on screen.
    void setVisible(bool visible) override;

protected:
    // Handlers of the window; each runs inside guard(). FormShow runs on every
    // showing, when the window already counts as visible.
    virtual void FormShow() {}
    // Runs on every close request, also for a hidden window. A FileError
    // escaping it keeps the window open (and its modal showing running).
    virtual void FormClose() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    virtual void FormKeyPress(int &key) { Q_UNUSED(key); }

    // Handlers of controls.
    void onClick(QAbstractButton *button, std::function<void()> handler);
    void onExit(QWidget *control, std::function<void()> handler);
    // A control's own character handler, after the window's FormKeyPress.
    void onKeyPress(QWidget *control, std::function<void(int &key)> handler);
    // A control's key-down handler for keys that are no characters
    // (Qt::Key_Delete, arrows, Shift...); the key then goes on to the control.
    // Handlers of a SpinEdit apply to its inner line edit.
    void onKeyDown(QWidget *control, std::function<void(int qtKey, Qt::KeyboardModifiers)> handler);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class FormKeyFilter;
    bool handleKeyPress(QWidget *target, class QKeyEvent *event);
    void focusArrived(QWidget *now);
    void activate();
    void deactivate();
    bool leaveLastFocused(bool asEntry);
    void finishClose();
    void endModalShowing();
    void forgetOnDestroy(QWidget *control);
    QWidget *controlOf(QWidget *widget) const;
    QAbstractButton *accessButton(int key) const;

    QHash<QAbstractButton *, std::function<void()>> m_clickHandlers;
    QHash<QWidget *, std::function<void()>> m_exitHandlers;
    QHash<QWidget *, std::function<void(int &)>> m_keyPressHandlers;
    QHash<QWidget *, std::function<void(int, Qt::KeyboardModifiers)>> m_keyDownHandlers;
    QList<QMetaObject::Connection> m_watchers;
    QPointer<QWidget> m_lastFocused;
    int m_modalDepth = 0;
    bool m_closeRequested = false;
    class QEventLoop *m_modalLoop = nullptr;
    int m_focusMoves = 0;
    bool m_inShow = false;
    bool m_closedDuringShow = false;
    bool m_inClose = false;
    bool m_exitRunning = false;
    bool m_owesDeactivate = false;
};

namespace forms {
// The windows are laid out for a small dialog font (8 pt at 96 dpi); call
// once after the application object exists.
void useDialogFont();
} // namespace forms
