/*
 * A widget that paints an ellipse filling itself, with a black outline and a fill colour that
 * defaults to black.
 */
#include "ellipse.h"

#include <QPainter>

Ellipse::Ellipse(QWidget *parent)
    : QWidget(parent)
{
}

void Ellipse::setBrushColor(const QColor &color)
{
    // Setting the same colour again does not trigger a repaint.
    if (m_brush == color)
        return;
    m_brush = color;
    update();
}

void Ellipse::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_brush);
    // Keep the one-pixel outline inside the widget.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
