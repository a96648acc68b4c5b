/*
 * Draws one stacked bar per week from a WeekBar list, with a scale on the left and a line of dates
 * and a legend below. The segments table sets, in one shared order, the stacking in paintEvent,
 * the legend and the text that describe returns. ChartView handles the current item; this class
 * gives it the item count, each bar's rectangle and its description. The left and right arrow keys
 * move the current item by one week.
 */
#include "weekbarsview.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
struct Segment
{
    QString name;
    QBrush brush;
    // A pointer to a member of MasteryCount that picks the count this segment shows; it is read as
    // bar.count.*count.
    int progress::MasteryCount::*count;
};

// Bottom to top; the colours of the statistics chart where they mean the same.
const QVector<Segment> &segments()
{
    // The list is a function-local static, built once on the first call and shared by painting,
    // the legend and describe.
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

WeekBarsView::WeekBarsView(QWidget *parent) : ChartView(QStringLiteral("Seiten Woche für Woche"), parent)
{
}

void WeekBarsView::setBars(const QVector<progress::WeekBar> &bars)
{
    m_bars = bars;
    // New bars make any earlier current index meaningless, so ChartView is reset.
    resetCurrent();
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
    // The left margin is the width of "00000 " and holds the scale numbers. The height leaves half
    // a line above the bars, and two lines plus 8 pixels below them.
    const int left = fontMetrics().horizontalAdvance(QStringLiteral("00000 "));
    // Below: a line of dates and a line of the legend.
    return QRect(left, line / 2, width() - left - 4, height() - line / 2 - 2 * line - 8);
}

QRect WeekBarsView::itemRect(int index) const
{
    const QRect area = chartArea();
    // The step is the area width divided by the number of bars, with a divisor of at least 1. For
    // example, 600 pixels and 20 bars give 30, so each bar is 28 pixels wide with a 1-pixel gap on
    // each side.
    const double step = double(area.width()) / qMax(1, int(m_bars.size()));
    const int x = area.left() + int(index * step);
    // The width never falls below 1 pixel, even with very many bars.
    return QRect(x + 1, area.top(), qMax(1, int(step) - 2), area.height());
}

QString WeekBarsView::describe(int index) const
{
    if (index < 0 || index >= m_bars.size())
        return {};
    const progress::WeekBar &bar = m_bars[index];
    QStringList parts;
    for (const Segment &s : segments())
        parts << QStringLiteral("%1 %2").arg(bar.count.*s.count).arg(s.name);
    return QStringLiteral("Woche ab %1: %2").arg(progress::germanDate(bar.monday), parts.join(QStringLiteral(", ")));
}

void WeekBarsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics metrics = fontMetrics();
    const QRect area = chartArea();
    // The largest weekly total sets the top of the scale, which all bars share.
    int most = 0;
    for (const progress::WeekBar &bar : std::as_const(m_bars))
        most = qMax(most, bar.count.total());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawLine(area.bottomLeft() + QPoint(0, 1), area.bottomRight() + QPoint(0, 1));
    p.drawText(QRect(0, area.top() - metrics.height() / 2, area.left() - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, QString::number(most));
    p.drawText(QRect(0, area.bottom() - metrics.height() / 2, area.left() - 4, metrics.height()),
               Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("0"));
    // labelEvery is how many bars one date label needs. For a 42-pixel label and bars 10 pixels
    // wide (12 with gaps): 42 / 12 = 3, plus 1 gives 4, so every fourth bar is labelled.
    const int labelEvery = qMax(1, metrics.horizontalAdvance(QStringLiteral("00.00. ")) / qMax(1, itemRect(0).width() + 2) + 1);
    for (int i = 0; i < m_bars.size(); ++i) {
        const QRect bar = itemRect(i);
        int bottom = area.bottom() + 1;
        for (const Segment &s : segments()) {
            const int count = m_bars[i].count.*s.count;
            // Empty segments are skipped, and when every total is zero nothing is drawn, so there
            // is no division by zero.
            if (count <= 0 || most <= 0)
                continue;
            // Each segment's height is rounded separately, so a bar's top can be a pixel off its
            // exact total.
            const int h = qRound(double(count) / most * area.height());
            p.fillRect(QRect(bar.left(), bottom - h, bar.width(), h), s.brush);
            bottom -= h;
        }
        // The labels are counted from the last bar, so the newest week always has one.
        if ((m_bars.size() - 1 - i) % labelEvery == 0) {
            const QString label = m_bars[i].monday.toString(QStringLiteral("dd.MM."));
            // The last label ends at the right edge rather than being cut.
            const int x = qMin(bar.left(), width() - metrics.horizontalAdvance(label) - 1);
            p.drawText(QPoint(x, area.bottom() + 2 + metrics.ascent()), label);
        }
    }
    // The current-item marking is painted after the bars, so it lies on top of them.
    paintCurrent(p);
    // Legend
    int x = area.left();
    const int y = area.bottom() + 4 + metrics.height();
    const int box = metrics.ascent();
    p.setPen(palette().color(QPalette::WindowText));
    for (const Segment &s : segments()) {
        p.fillRect(QRect(x, y + (metrics.height() - box) / 2, box, box), s.brush);
        // Each legend box gets an outline so that the light grey and yellow boxes stand out from
        // the background.
        p.drawRect(QRect(x, y + (metrics.height() - box) / 2, box, box));
        x += box + 4;
        p.drawText(QPoint(x, y + metrics.ascent()), s.name);
        x += metrics.horizontalAdvance(s.name) + metrics.height();
    }
}

void WeekBarsView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left)
        setCurrent(current() - 1);
    else if (event->key() == Qt::Key_Right)
        setCurrent(current() + 1);
    else
        QWidget::keyPressEvent(event);
}
