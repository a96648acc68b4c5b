/*
 * Gives every chart view one current item. setCurrent clamps the index, updates the accessible
 * description and emits currentChanged. Mouse presses and tool tips find their item through
 * itemAt, and paintCurrent frames the chosen one.
 */
#include "chartview.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

ChartView::ChartView(const QString &name, QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
}

void ChartView::setCurrent(int index)
{
    // With no items there is nothing to choose, and the current item stays -1.
    if (itemCount() == 0)
        return;
    // An index out of range is clamped: 400 with 365 items becomes 364.
    index = qBound(0, index, itemCount() - 1);
    if (index == m_current)
        return;
    m_current = index;
    setAccessibleDescription(describe(index));
    update();
    emit currentChanged(describe(index));
}

void ChartView::resetCurrent()
{
    // Setting -1 first makes setCurrent announce the last item even when it was already current.
    m_current = -1;
    setCurrent(itemCount() - 1);
    update();
}

void ChartView::paintCurrent(QPainter &painter) const
{
    if (m_current < 0)
        return;
    painter.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(itemRect(m_current).adjusted(-1, -1, 1, 1));
}

int ChartView::itemAt(QPoint point) const
{
    for (int i = 0; i < itemCount(); ++i) {
        // Each rect is grown by one pixel to match the frame paintCurrent draws, and the first hit
        // wins.
        if (itemRect(i).adjusted(-1, -1, 1, 1).contains(point))
            return i;
    }
    return -1;
}

bool ChartView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int item = itemAt(help->pos());
    if (item >= 0)
        QToolTip::showText(help->globalPos(), describe(item), this, itemRect(item));
    else
        QToolTip::hideText();
    // The tool tip event counts as handled whether the text was shown or hidden.
    return true;
}

void ChartView::mousePressEvent(QMouseEvent *event)
{
    const int item = itemAt(event->position().toPoint());
    if (item >= 0)
        setCurrent(item);
    QWidget::mousePressEvent(event);
}
