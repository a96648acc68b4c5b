#include "form.h"

#include "fileerror.h"
#include "loopscope.h"
#include "messages.h"
#include "spinedit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QScreen>
#include <QPushButton>
#include <QShowEvent>
#include <QTextEdit>

#include <algorithm>

namespace {

// Handler entries on the stack since the innermost event loop began. Inside
// one, a program's click runs its handler directly, so that a file error
// abandons the calling handler as well.
int g_handlerDepth = 0;

QPointer<Form> g_active;
// The window shown without a modal showing (the main window): the bottom of
// the stack of modal showings.
QPointer<Form> g_base;
QList<QPointer<Form>> g_modalStack;

// Runs a handler that Qt calls into. Nothing escapes: a failure abandons the
// handler and is shown in the error box, and the program goes on.
bool runEntry(const std::function<void()> &handler)
{
    QString failure;
    ++g_handlerDepth;
    try {
        handler();
        --g_handlerDepth;
        return true;
    } catch (const FileError &error) {
        failure = error.description();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Unbekannter Fehler");
    }
    --g_handlerDepth;
    forms::showError(failure);
    return false;
}

// The character a key press types, counted as the windows count them, or -1
// for keys that type nothing (arrows, Delete, Tab, function keys).
int characterOf(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return -1;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty()) {
        // Some platforms send Alt with a letter without its text; the access
        // keys still need the letter.
        const int key = event->key();
        if ((event->modifiers() & Qt::AltModifier) && key > 0x20 && key <= 0xff)
            return QChar(char16_t(key)).toLower().unicode();
        return -1;
    }
    const QChar c = text.at(0);
    if (c.unicode() == 0x7f || c.isSurrogate())
        return -1;
    return c.unicode();
}

bool altHeld(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Ctrl+Alt is AltGr on some keyboards: that types characters.
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
}

bool takesCharacters(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const SpinEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QComboBox *>(widget);
}

// The letter after the single '&' of a caption ("&&" is a plain ampersand).
QChar accessKeyOf(const QString &caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1);
        ++i;
    }
    return {};
}

} // namespace

namespace forms {

NestedLoopScope::NestedLoopScope()
    : m_savedDepth(g_handlerDepth)
{
    g_handlerDepth = 0;
}

NestedLoopScope::~NestedLoopScope()
{
    g_handlerDepth = m_savedDepth;
}

} // namespace forms

// Hands every key press meant for a window's widgets to the window first
// (key preview), and reports focus changes to the window they happen in.
class FormKeyFilter : public QObject
{
public:
    using QObject::QObject;

    static void install()
    {
        static QPointer<FormKeyFilter> instance;
        if (instance || !qApp)
            return;
        instance = new FormKeyFilter(qApp);
        qApp->installEventFilter(instance);
        connect(qApp, &QApplication::focusChanged, instance, [](QWidget *, QWidget *now) {
            if (!now)
                return;
            if (auto *form = qobject_cast<Form *>(now->window()))
                form->focusArrived(now);
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyRelease) {
            m_passedOn = nullptr;
            return false;
        }
        if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *form = qobject_cast<Form *>(widget->window());
        if (!form)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);

        if (type == QEvent::ShortcutOverride) {
            // Qt would click a button through its Alt+letter mnemonic before
            // the window sees the key; claim the key so that it arrives as a
            // key press and the access-key rules decide, once.
            if (altHeld(key) && characterOf(key) > 0) {
                key->accept();
                return true;
            }
            return false;
        }

        // A key press the widget did not take travels on to its parent: the
        // window has seen it already.
        if (key == m_passedOn && m_receiver && widget == m_receiver->parentWidget()) {
            m_receiver = widget;
            return false;
        }
        if (form->handleKeyPress(widget, key)) {
            m_passedOn = nullptr;
            return true;
        }
        m_passedOn = key;
        m_receiver = widget;
        return false;
    }

private:
    const QKeyEvent *m_passedOn = nullptr;
    QPointer<QWidget> m_receiver;
};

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
    g_modalStack.removeAll(this);
    if (g_active == this)
        g_active = nullptr;
}

void Form::showModal()
{
    if (m_modalDepth > 0) {
        // One showing at a time: a second request only brings it to the front.
        raise();
        activateWindow();
        return;
    }
    if (!isHidden())
        QWidget::setVisible(false);
    setWindowModality(Qt::ApplicationModal);
    ++m_modalDepth;
    g_modalStack.append(this);
    m_closeRequested = false;

    show();
    // A close request made while the window was being shown ends the showing
    // here; otherwise only a close ends it, not the window hiding itself.
    if (!m_closeRequested) {
        QEventLoop loop;
        m_modalLoop = &loop;
        {
            forms::NestedLoopScope scope;
            loop.exec(QEventLoop::DialogExec);
        }
        m_modalLoop = nullptr;
    }

    --m_modalDepth;
    endModalShowing();
}

void Form::setVisible(bool visible)
{
    if (!visible || !isHidden()) {
        QWidget::setVisible(visible);
        return;
    }
    m_inShow = true;
    m_closedDuringShow = false;
    QWidget::setVisible(true);
    m_inShow = false;
    if (m_closedDuringShow) {
        m_closedDuringShow = false;
        finishClose();
        return;
    }
    if (g_modalStack.isEmpty() && m_modalDepth == 0) {
        g_base = this;
        activate();
    } else if (!g_modalStack.isEmpty() && g_modalStack.last() == this) {
        activate();
    }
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
    if (g_handlerDepth > 0)
        handler();
    else
        runEntry(handler);
}

void Form::guard(const std::function<void()> &handler)
{
    runEntry(handler);
}

Form *Form::activeForm()
{
    return g_active;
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
            runEntry(handler);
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
        runEntry([this] { FormShow(); });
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
    const bool closed = runEntry([this] { FormClose(); });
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
        runEntry([&] { handler(qtKey, modifiers); });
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
    if (!runEntry([&] { FormKeyPress(key); }) || key == 0 || gone())
        return true;
    if (const auto handler = m_keyPressHandlers.value(control)) {
        if (!runEntry([&] { handler(key); }) || key == 0 || gone())
            return true;
    }
    if (key == 13 || key == ' ') {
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
        runEntry(handler);
    else
        handler();
    return m_focusMoves == move;
}

void Form::activate()
{
    raise();
    activateWindow();
    if (g_active == this)
        return;
    // A window that hid itself to show another one modally is deactivated
    // only when its own modal showing ends.
    if (Form *previous = g_active; previous && previous->isVisible())
        previous->deactivate();
    g_active = this;
    m_owesDeactivate = true;
    runEntry([this] { FormActivate(); });
}

void Form::deactivate()
{
    m_owesDeactivate = false;
    if (g_active == this)
        g_active = nullptr;
    runEntry([this] { FormDeactivate(); });
}

void Form::finishClose()
{
    QWidget::setVisible(false);
    if (m_modalDepth > 0) {
        m_closeRequested = true;
        if (m_modalLoop)
            m_modalLoop->quit();
        return;
    }
    if (g_active == this)
        deactivate();
    // Qt quits after the last window has closed only when it saw the close
    // accepted; the layer hides the window itself, so it asks in Qt's place.
    if (testAttribute(Qt::WA_QuitOnClose) && QGuiApplication::quitOnLastWindowClosed()) {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        const bool lastOne = std::none_of(windows.begin(), windows.end(), [this](const QWidget *window) {
            return window != this && window->isVisible() && window->testAttribute(Qt::WA_QuitOnClose)
                && (window->windowType() == Qt::Window || window->windowType() == Qt::Dialog);
        });
        if (lastOne)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

// The window behind a closed modal window takes over: the nearest visible one
// down the stack of modal showings, ending with the main window.
void Form::endModalShowing()
{
    for (qsizetype i = g_modalStack.size() - 1; i >= 0; --i) {
        if (g_modalStack.at(i) == this) {
            g_modalStack.removeAt(i);
            break;
        }
    }
    if (g_active == this || m_owesDeactivate)
        deactivate();
    for (qsizetype i = g_modalStack.size() - 1; i >= 0; --i) {
        Form *below = g_modalStack.at(i);
        if (below && below->isVisible()) {
            below->activate();
            return;
        }
    }
    if (g_base && g_base != this && g_base->isVisible())
        g_base->activate();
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
