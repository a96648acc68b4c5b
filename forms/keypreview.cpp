#include "keypreview.h"

#include "form.h"
#include "keytranslation.h"

#include <QApplication>
#include <QKeyEvent>

void FormKeyFilter::install()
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

bool FormKeyFilter::eventFilter(QObject *watched, QEvent *event)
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
        if (forms::altHeld(key) && forms::characterOf(key) > 0) {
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
