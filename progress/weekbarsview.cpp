#include "weekbarsview.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

namespace {
struct Segment
{
    QString name;
    QBrush brush;
    int progress::MasteryCount::*count;
};

// Bottom to top; the colours of the statistics chart where they mean the same.
const QVector<Segment> &segments()
{
    static const QVector<Segment> list = {
        {QStringLiteral("gekonnt"), QColor(0, 128, 0), &progress::MasteryCount::known},
        {QStringLiteral("am Lernen"), QColor(255, 255, 0), &progress::MasteryCount::learning},
        {QStringLiteral("neu"), QColor(200, 200, 200), &progress::MasteryCount::fresh},
        {QStringLiteral("vor dem Verlauf"), QBrush(QColor(140, 140, 140), Qt::BDiagPattern),
         &progress::MasteryCount::unknown},
    };
    return list;
}
} // namespace

WeekBarsView::WeekBarsView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Seiten Woche für Woche"));
}

void WeekBarsView::setBars(const QVector<progress::WeekBar> &bars)
{
    m_bars = bars;
    m_current = -1;
    setCurrentWeek(int(bars.size()) - 1);
    update();
}

QSize WeekBarsView::sizeHint() const
{
    const int line = fontMetrics().height();
    return QSize(line * 30, line * 12);
}

QSize WeekBarsView::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    return QSize(line * 20, line * 8);
}

QRect WeekBarsView::chartArea() const
{
    const int line = fontMetrics().height();
    const int left = fontMetrics().horizontalAdvance(QStringLiteral("00000 "));
    // Below: a line of dates and a line of the legend.
    return QRect(left, line / 2, width() - left - 4, height() - line / 2 - 2 * line - 8);
}

QRect WeekBarsView::barRect(int index) const
{
    const QRect area = chartArea();
    const double step = double(area.width()) / qMax(1, int(m_bars.size()));
    const int x = area.left() + int(index * step);
    return QRect(x + 1, area.top(), qMax(1, int(step) - 2), area.height());
}

int WeekBarsView::weekAt(QPoint point) const
{
    for (int i = 0; i < m_bars.size(); ++i) {
        if (barRect(i).contains(point))
            return i;
    }
    return -1;
}

QString WeekBarsView::describeWeek(int index) const
{
    if (index < 0 || index >= m_bars.size())
        return {};
    const progress::WeekBar &bar = m_bars[index];
    QStringList parts;
    for (const Segment &s : segments())
        parts << QStringLiteral("%1 %2").arg(bar.count.*s.count).arg(s.name);
    return QStringLiteral("Woche ab %1: %2").arg(progress::germanDate(bar.monday), parts.join(QStringLiteral(", ")));
}

void WeekBarsView::setCurrentWeek(int index)
{
    if (m_bars.isEmpty())
        return;
    index = qBound(0, index, int(m_bars.size()) - 1);
    if (index == m_current)
        return;
    m_current = index;
    setAccessibleDescription(describeWeek(index));
    update();
    emit currentWeekChanged(describeWeek(index));
}

void WeekBarsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics metrics = fontMetrics();
    const QRect area = chartArea();
    int most = 0;
    for (const progress::WeekBar &bar : std::as_const(m_bars))
        most = qMax(most, bar.count.total());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(area.bottomLeft() + QPoint(0, 1), area.bottomRight() + QPoint(0, 1));
    p.drawText(QRect(0, area.top() - metrics.height() / 2, area.left() - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(most));
    p.drawText(QRect(0, area.bottom() - metrics.height() / 2, area.left() - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    const int labelEvery = qMax(1, metrics.horizontalAdvance(QStringLiteral("00.00. ")) / qMax(1, barRect(0).width() + 2) + 1);
    for (int i = 0; i < m_bars.size(); ++i) {
        const QRect bar = barRect(i);
        int bottom = area.bottom() + 1;
        for (const Segment &s : segments()) {
            const int count = m_bars[i].count.*s.count;
            if (count <= 0 || most <= 0)
                continue;
            const int h = qRound(double(count) / most * area.height());
            p.fillRect(QRect(bar.left(), bottom - h, bar.width(), h), s.brush);
            bottom -= h;
        }
        if ((m_bars.size() - 1 - i) % labelEvery == 0) {
            const QString label = m_bars[i].monday.toString(QStringLiteral("dd.MM."));
            // The last label ends at the right edge rather than being cut.
            const int x = qMin(bar.left(), width() - metrics.horizontalAdvance(label) - 1);
            p.drawText(QPoint(x, area.bottom() + 2 + metrics.ascent()), label);
        }
    }
    if (m_current >= 0) {
        p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0, 0, 0), 2));
        p.drawRect(barRect(m_current).adjusted(-1, -1, 1, 1));
    }
    // Legend
    int x = area.left();
    const int y = area.bottom() + 4 + metrics.height();
    const int box = metrics.ascent();
    p.setPen(palette().color(QPalette::WindowText));
    for (const Segment &s : segments()) {
        p.fillRect(QRect(x, y + (metrics.height() - box) / 2, box, box), s.brush);
        p.drawRect(QRect(x, y + (metrics.height() - box) / 2, box, box));
        x += box + 4;
        p.drawText(QPoint(x, y + metrics.ascent()), s.name);
        x += metrics.horizontalAdvance(s.name) + metrics.height();
    }
}

bool WeekBarsView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int week = weekAt(help->pos());
        if (week >= 0)
            QToolTip::showText(help->globalPos(), describeWeek(week), this, barRect(week));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void WeekBarsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        setCurrentWeek(m_current - 1);
    else if (event->key() == Qt::Key_Right)
        setCurrentWeek(m_current + 1);
    else
        QWidget::keyPressEvent(event);
}

void WeekBarsView::mousePressEvent(QMouseEvent *event)
{
    const int week = weekAt(event->position().toPoint());
    if (week >= 0)
        setCurrentWeek(week);
    QWidget::mousePressEvent(event);
}
