/*
 * Forwards paint and mouse-move events to the optional onPaint and onMouseMove callbacks; an unset
 * callback skips the work.
 */
#include "paintbox.h"

#include <QMouseEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
}

void PaintBox::paintEvent(QPaintEvent *)
{
    if (!onPaint)
        return;
    QPainter painter(this);
    onPaint(painter);
}

void PaintBox::mouseMoveEvent(QMouseEvent *event)
{
    if (onMouseMove) {
        const QPoint at = event->position().toPoint();
        onMouseMove(at.x(), at.y());
    }
    // The base handler still runs, so the event is handled as usual after the callback.
    QWidget::mouseMoveEvent(event);
}
