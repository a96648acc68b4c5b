// Showing, modal showing, closing and activation of a Form: which window
// counts as active, and in which order the windows hear of it.
#include "form.h"

#include "handlerguard.h"
#include "windowstack.h"

#include <QApplication>
#include <QEventLoop>

#include <algorithm>

using namespace forms;

Form *Form::activeForm()
{
    return windowstack::active();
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
    windowstack::push(this);
    m_closeRequested = false;

    show();
    // A close request made while the window was being shown ends the showing
    // here; otherwise only a close ends it, not the window hiding itself.
    if (!m_closeRequested) {
        QEventLoop loop;
        m_modalLoop = &loop;
        {
            NestedLoopScope scope;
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
    if (windowstack::isEmpty() && m_modalDepth == 0) {
        windowstack::setBase(this);
        activate();
    } else if (windowstack::top() == this) {
        activate();
    }
}

void Form::activate()
{
    raise();
    activateWindow();
    if (windowstack::active() == this)
        return;
    // A window that hid itself to show another one modally is deactivated
    // only when its own modal showing ends.
    if (Form *previous = windowstack::active(); previous && previous->isVisible())
        previous->deactivate();
    windowstack::setActive(this);
    m_owesDeactivate = true;
    runGuarded([this] { FormActivate(); });
}

void Form::deactivate()
{
    m_owesDeactivate = false;
    if (windowstack::active() == this)
        windowstack::setActive(nullptr);
    runGuarded([this] { FormDeactivate(); });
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
    if (windowstack::active() == this)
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
    windowstack::pop(this);
    if (windowstack::active() == this || m_owesDeactivate)
        deactivate();
    if (Form *next = windowstack::nextToActivate(this))
        next->activate();
}
