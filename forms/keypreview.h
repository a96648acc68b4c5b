#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// Hands every key press meant for a window's widgets to the window first
// (key preview), and reports focus changes to the window they happen in.
// One instance per application, installed by the first window.
class FormKeyFilter : public QObject
{
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    const QKeyEvent *m_passedOn = nullptr;
    QPointer<QWidget> m_receiver;
};
