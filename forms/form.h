#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;

// The base of every window of both programs. It gives a window the behaviour
// the windows are written against:
// - key preview: FormKeyPress sees every typed character before the focused
//   control and may consume it (set the key to 0); Esc is 27, Return and
//   keypad Enter are 13, other keys their character (letters keep their case);
// - access keys: a character matching the "&x" of a visible, enabled button's
//   caption (case-insensitive, with or without Alt) clicks that button, unless
//   the focused control takes characters (edits, spin fields, lists); this
//   runs before FormKeyPress;
// - Enter and Space on a focused push button click it;
// - show, close, activate and deactivate events in a fixed order, with a
//   modal showing that survives the window hiding itself;
// - exit handlers that run when another control of the same window receives
//   the focus, even long after the window was hidden and shown again;
// - every handler runs inside guard(): a FileError abandons the handler and
//   shows the error box, and the program goes on.
class Form : public QWidget
{
    Q_OBJECT

public:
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

    // Runs the button's click handler directly, as a program's click does.
    void clickButton(QAbstractButton *button);

    // Runs `handler`; a FileError that escapes the outermost handler is shown
    // in the error box and abandons it. Nested calls let the error through to
    // the outermost handler.
    static void guard(const std::function<void()> &handler);

    // The program's active window as this layer counts it, or null.
    static Form *activeForm();

protected:
    // Handlers of the window; each runs inside guard().
    virtual void FormShow() {}
    // Runs on every close request, also for a hidden window. A FileError
    // escaping it keeps the window open.
    virtual void FormClose() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    virtual void FormKeyPress(int &key) { Q_UNUSED(key); }

    // Handlers of controls.
    void onClick(QAbstractButton *button, std::function<void()> handler);
    void onExit(QWidget *control, std::function<void()> handler);
    // A control's own character handler, after the window's FormKeyPress.
    void onKeyPress(QWidget *control, std::function<void(int &key)> handler);
    // A control's key-down handler for keys that are no characters (Qt::Key_Delete...).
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

    QHash<QAbstractButton *, std::function<void()>> m_clickHandlers;
    QHash<QWidget *, std::function<void()>> m_exitHandlers;
    QHash<QWidget *, std::function<void(int &)>> m_keyPressHandlers;
    QHash<QWidget *, std::function<void(int, Qt::KeyboardModifiers)>> m_keyDownHandlers;
    QPointer<QWidget> m_lastFocused;
    int m_modalDepth = 0;
    bool m_closeRequested = false;
    class QEventLoop *m_modalLoop = nullptr;
};
