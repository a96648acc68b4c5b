// A Form's controls: handler tables, key handling, focus and exit handlers,
// show and close events, the dialog frame. Showing and activation are in
// activation.cpp.
#include "form.h"

#include "handlerguard.h"
#include "keycodes.h"
#include "keypreview.h"
#include "keytranslation.h"
#include "spinedit.h"
#include "windowstack.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

using namespace forms;

Form::Form(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    FormKeyFilter::install();
}

Form::~Form()
{
    // The controls outlive the handler tables by a moment (QWidget deletes
    // its children later): they must not report their end to this window.
    for (const QMetaObject::Connection &watcher : std::as_const(m_watchers))
        disconnect(watcher);
    if (m_modalLoop)
        m_modalLoop->quit();
    windowstack::forget(this);
}

void Form::focusControl(QWidget *control)
{
    if (!control)
        return;
    control = controlOf(control);
    if (control != m_lastFocused) {
        if (!leaveLastFocused(false))
            return;
        m_lastFocused = control;
    } else {
        ++m_focusMoves;
    }
    control->setFocus(Qt::OtherFocusReason);
}

void Form::clickButton(QAbstractButton *button)
{
    if (!button)
        return;
    Form *owner = this;
    if (!m_clickHandlers.contains(button)) {
        owner = qobject_cast<Form *>(button->window());
        if (!owner || !owner->m_clickHandlers.contains(button)) {
            button->click();
            return;
        }
    }
    const std::function<void()> handler = owner->m_clickHandlers.value(button);
    // Inside a handler a program's click runs its handler directly, so that a
    // file error abandons the calling handler as well.
    if (insideHandler())
        handler();
    else
        runGuarded(handler);
}

void Form::guard(const std::function<void()> &handler)
{
    runGuarded(handler);
}

void Form::onClick(QAbstractButton *button, std::function<void()> handler)
{
    const bool connected = m_clickHandlers.contains(button);
    m_clickHandlers.insert(button, std::move(handler));
    if (connected)
        return;
    forgetOnDestroy(button);
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        const std::function<void()> handler = m_clickHandlers.value(button);
        if (handler)
            runGuarded(handler);
    });
}

void Form::onExit(QWidget *control, std::function<void()> handler)
{
    m_exitHandlers.insert(control, std::move(handler));
    forgetOnDestroy(control);
}

void Form::onKeyPress(QWidget *control, std::function<void(int &key)> handler)
{
    m_keyPressHandlers.insert(control, std::move(handler));
    forgetOnDestroy(control);
}

void Form::onKeyDown(QWidget *control, std::function<void(int qtKey, Qt::KeyboardModifiers)> handler)
{
    m_keyDownHandlers.insert(control, std::move(handler));
    forgetOnDestroy(control);
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window system restoring a minimised window is no showing.
    if (!event->spontaneous())
        runGuarded([this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent *event)
{
    // The layer hides the window itself. An accepted close would let Qt
    // destroy the native window, and a later close() of the hidden window
    // would then no longer reach FormClose.
    event->ignore();
    if (m_inClose)
        return;
    m_inClose = true;
    const bool closed = runGuarded([this] { FormClose(); });
    m_inClose = false;
    if (!closed)
        return;
    if (m_inShow) {
        m_closedDuringShow = true;
        return;
    }
    finishClose();
}

bool Form::event(QEvent *event)
{
    // Qt's WindowActivate and WindowDeactivate also follow switches to other
    // programs; they only repaint here. The layer counts activation itself.
    return QWidget::event(event);
}

bool Form::handleKeyPress(QWidget *target, QKeyEvent *event)
{
    QWidget *focused = target;
    if (target == this && focusWidget())
        focused = focusWidget();
    QWidget *control = controlOf(focused);
    // A handler may delete the control; the key must then go no further.
    const QPointer<QWidget> targetAlive(target);
    const QPointer<QWidget> focusedAlive(focused);
    auto gone = [&] { return targetAlive.isNull() || focusedAlive.isNull(); };

    const int character = characterOf(event);
    if (character < 0) {
        const auto handler = m_keyDownHandlers.value(control);
        if (!handler)
            return false;
        const int qtKey = event->key();
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        runGuarded([&] { handler(qtKey, modifiers); });
        return gone();
    }

    const bool alt = altHeld(event);
    if (alt || !takesCharacters(focused)) {
        if (QAbstractButton *button = accessButton(character)) {
            clickButton(button);
            return true;
        }
    }
    // Alt with a letter is no typed character when it names no access key.
    if (alt)
        return false;

    int key = character;
    if (!runGuarded([&] { FormKeyPress(key); }) || key == 0 || gone())
        return true;
    if (const auto handler = m_keyPressHandlers.value(control)) {
        if (!runGuarded([&] { handler(key); }) || key == 0 || gone())
            return true;
    }
    if (key == kEnter || key == ' ') {
        if (auto *button = qobject_cast<QPushButton *>(focused); button && button->isEnabled()) {
            clickButton(button);
            return true;
        }
    }
    return false;
}

void Form::focusArrived(QWidget *now)
{
    QWidget *control = controlOf(now);
    if (control == m_lastFocused)
        return;
    if (leaveLastFocused(true))
        m_lastFocused = control;
}

// Runs the exit handler of the control that had the window's focus. False
// when that handler placed the focus somewhere itself; its choice stands.
bool Form::leaveLastFocused(bool asEntry)
{
    const int move = ++m_focusMoves;
    // A focus change made by the exit handler itself leaves no control a second time.
    if (m_exitRunning)
        return true;
    const auto handler = m_exitHandlers.value(m_lastFocused.data());
    if (!handler)
        return true;
    m_exitRunning = true;
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_exitRunning};
    if (asEntry)
        runGuarded(handler);
    else
        handler();
    return m_focusMoves == move;
}

void Form::forgetOnDestroy(QWidget *control)
{
    m_watchers.append(connect(control, &QObject::destroyed, this, [this, control] {
        m_clickHandlers.removeIf([control](const auto &entry) { return entry.key() == control; });
        m_exitHandlers.remove(control);
        m_keyPressHandlers.remove(control);
        m_keyDownHandlers.remove(control);
    }));
}

// Handlers of a spin field are registered on the field, while the focus and
// the keys go to its inner line edit.
QWidget *Form::controlOf(QWidget *widget) const
{
    if (widget) {
        if (auto *spin = qobject_cast<SpinEdit *>(widget->parentWidget()); spin && spin->lineEdit() == widget)
            return spin;
    }
    return widget;
}

QAbstractButton *Form::accessButton(int key) const
{
    const QChar wanted = QChar(char16_t(key)).toCaseFolded();
    const QList<QAbstractButton *> buttons = findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (button->window() != this || !button->isVisible() || !button->isEnabled())
            continue;
        const QChar letter = accessKeyOf(button->text());
        if (!letter.isNull() && letter.toCaseFolded() == wanted)
            return button;
    }
    return nullptr;
}

void Form::centerOnScreen()
{
    if (const QScreen *where = screen())
        move(where->availableGeometry().center() - rect().center());
}

void Form::setFixedDialog(int clientWidth, int clientHeight, bool stayOnTop)
{
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setFixedSize(clientWidth, clientHeight);
}

void forms::useDialogFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
}
