/*
 * Paints practice days as a grid of cells, one column per week and one row per weekday from Monday
 * to Sunday, starting at m_figures.first. Each cell's shade comes from its answer count relative
 * to the busiest day. Month names run along the top, and a legend from "weniger" to "mehr" sits
 * below the grid. The current-cell calls (resetCurrent, setCurrent, paintCurrent, current,
 * itemCount) come from ChartView. describe() gives the text for one day, and the arrow keys move
 * by a week or a day.
 */
#include "calendarview.h"

#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

namespace {
// From no answer to the busiest days, greens as the chart's "right".
const QColor kLevels[] = {QColor(218, 218, 218), QColor(190, 225, 190), QColor(120, 190, 120),
                          QColor(40, 150, 40), QColor(0, 100, 0)};
// Five levels: grey for no answers and four greens.
constexpr int kLevelCount = int(std::size(kLevels));
} // namespace

CalendarView::CalendarView(QWidget *parent) : ChartView(QStringLiteral("Kalender der letzten 365 Tage"), parent)
{
}

// The size hint depends on the number of days, so the layout is told that the geometry changed.
void CalendarView::setFigures(const progress::CalendarFigures &figures)
{
    m_figures = figures;
    resetCurrent();
    updateGeometry();
}

// With a font line of 16 pixels, a cell is 14 pixels; it is never less than 8.
int CalendarView::cell() const
{
    // Follows the font, so the map grows with the screen's resolution.
    return qMax(8, fontMetrics().height() * 9 / 10);
}

// The left margin fits a weekday label such as "Mo  ". The top margin leaves one text line for the
// month names.
QPoint CalendarView::origin() const
{
    return QPoint(fontMetrics().horizontalAdvance(QStringLiteral("Mo  ")), fontMetrics().height() + 2);
}

// QDate counts Monday as 1, so Monday is row 0 and Sunday row 6.
int CalendarView::rowOf(int index) const
{
    return m_figures.first.addDays(index).dayOfWeek() - 1;
}

// The first day's weekday offsets the count. If the first day is a Wednesday, index 0 falls in
// column (2+0)/7 = 0, and index 5, a Monday, in column 7/7 = 1.
int CalendarView::columnOf(int index) const
{
    return (m_figures.first.dayOfWeek() - 1 + index) / 7;
}

// Cells are c pixels wide and sit c+2 apart, leaving a 2-pixel gap.
QRect CalendarView::itemRect(int index) const
{
    const int c = cell();
    return QRect(origin() + QPoint(columnOf(index) * (c + 2), rowOf(index) * (c + 2)), QSize(c, c));
}

// No answers, or no busiest day, gives grey. With a busiest day of 20 answers: 1 answer gives 1,
// 10 give 1 + 9*4/20 = 2, and 20 give 1 + min(3, 3) = 4.
int CalendarView::level(int answers) const
{
    if (answers <= 0 || m_figures.busiestDay <= 0)
        return 0;
    return 1 + qMin(kLevelCount - 2, (answers - 1) * (kLevelCount - 1) / m_figures.busiestDay);
}

// With no days the width is 53 weeks. The height is seven rows plus a line for the legend.
QSize CalendarView::sizeHint() const
{
    const int c = cell() + 2;
    const int columns = m_figures.days.isEmpty() ? 53 : columnOf(int(m_figures.days.size()) - 1) + 1;
    return QSize(origin().x() + columns * c + 4, origin().y() + 7 * c + fontMetrics().height() + 8);
}

// An index outside the days gives an empty text. A computer with no name is listed as "unbekannt".
QString CalendarView::describe(int index) const
{
    if (index < 0 || index >= m_figures.days.size())
        return {};
    const QDate date = m_figures.first.addDays(index);
    const progress::DayFigures &d = m_figures.days[index];
    const QString day = QLocale(QLocale::German).dayName(date.dayOfWeek()) + QStringLiteral(", ")
                      + progress::germanDate(date);
    if (d.answers == 0)
        return day + QStringLiteral(": nicht geübt");
    QString text = QStringLiteral("%1: %2, %3 beim ersten Versuch richtig")
                       .arg(day, d.answers == 1 ? QStringLiteral("1 Antwort") : QStringLiteral("%1 Antworten").arg(d.answers))
                       .arg(d.firstTryRight);
    QStringList computers;
    for (const QString &c : d.computers)
        computers << (c.isEmpty() ? QStringLiteral("unbekannt") : c);
    return text + QStringLiteral("; Rechner: ") + computers.join(QStringLiteral(", "));
}

void CalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics metrics = fontMetrics();
    const int c = cell();
    p.setPen(palette().color(QPalette::WindowText));
    const QLocale german(QLocale::German);
    // Only Monday, Wednesday and Friday are labelled, each with the first two letters of its short
    // name.
    for (int row : {0, 2, 4})
        p.drawText(QRect(0, origin().y() + row * (c + 2), origin().x(), c), Qt::AlignLeft | Qt::AlignVCenter,
                   german.dayName(row + 1, QLocale::ShortFormat).left(2));
    // Starting at -3, a 1st in column 0 already has room for its name.
    int lastMonthColumn = -3;
    for (int i = 0; i < m_figures.days.size(); ++i) {
        const QDate date = m_figures.first.addDays(i);
        const QRect r = itemRect(i);
        p.fillRect(r, kLevels[level(m_figures.days[i].answers)]);
        // A month is named above the first week that holds its 1st, where there is room.
        if (date.day() == 1 && columnOf(i) - lastMonthColumn >= 3) {
            lastMonthColumn = columnOf(i);
            p.drawText(QPoint(r.left(), metrics.ascent()), german.monthName(date.month(), QLocale::ShortFormat).remove(u'.'));
        }
    }
    paintCurrent(p);
    // Legend: "weniger" five cells "mehr", at the right below the map.
    const int y = origin().y() + 7 * (c + 2) + 4;
    const QString less = QStringLiteral("weniger"), more = QStringLiteral("mehr");
    // The legend is placed from its total width, so it ends 6 pixels from the right edge.
    int x = width() - metrics.horizontalAdvance(more) - kLevelCount * (c + 2) - metrics.horizontalAdvance(less) - 12;
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QPoint(x, y + metrics.ascent()), less);
    x += metrics.horizontalAdvance(less) + 6;
    for (const QColor &color : kLevels) {
        p.fillRect(QRect(x, y + (metrics.height() - c) / 2, c, c), color);
        x += c + 2;
    }
    p.drawText(QPoint(x + 4, y + metrics.ascent()), more);
}

// Columns are weeks, so left and right move by 7 days, while up and down move by 1 day. Other keys
// go on to QWidget.
void CalendarView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrent(current() - 7);
        break;
    case Qt::Key_Right:
        setCurrent(current() + 7);
        break;
    case Qt::Key_Up:
        setCurrent(current() - 1);
        break;
    case Qt::Key_Down:
        setCurrent(current() + 1);
        break;
    case Qt::Key_Home:
        setCurrent(0);
        break;
    case Qt::Key_End:
        setCurrent(itemCount() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}
