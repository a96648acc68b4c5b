#include "calendarview.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

namespace {
// From no answer to the busiest days, greens as the chart's "right".
const QColor kLevels[] = {QColor(218, 218, 218), QColor(190, 225, 190), QColor(120, 190, 120),
                          QColor(40, 150, 40), QColor(0, 100, 0)};
constexpr int kLevelCount = int(std::size(kLevels));
} // namespace

CalendarView::CalendarView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Kalender der letzten 365 Tage"));
}

void CalendarView::setFigures(const progress::CalendarFigures &figures)
{
    m_figures = figures;
    m_current = -1;
    setCurrentDay(int(figures.days.size()) - 1);
    updateGeometry();
    update();
}

int CalendarView::cell() const
{
    // Follows the font, so the map grows with the screen's resolution.
    return qMax(8, fontMetrics().height() * 9 / 10);
}

QPoint CalendarView::origin() const
{
    return QPoint(fontMetrics().horizontalAdvance(QStringLiteral("Mo  ")), fontMetrics().height() + 2);
}

int CalendarView::rowOf(int index) const
{
    return m_figures.first.addDays(index).dayOfWeek() - 1;
}

int CalendarView::columnOf(int index) const
{
    return (m_figures.first.dayOfWeek() - 1 + index) / 7;
}

QRect CalendarView::cellRect(int index) const
{
    const int c = cell();
    return QRect(origin() + QPoint(columnOf(index) * (c + 2), rowOf(index) * (c + 2)), QSize(c, c));
}

int CalendarView::dayAt(QPoint point) const
{
    for (int i = 0; i < m_figures.days.size(); ++i) {
        if (cellRect(i).adjusted(-1, -1, 1, 1).contains(point))
            return i;
    }
    return -1;
}

int CalendarView::level(int answers) const
{
    if (answers <= 0 || m_figures.busiestDay <= 0)
        return 0;
    return 1 + qMin(kLevelCount - 2, (answers - 1) * (kLevelCount - 1) / m_figures.busiestDay);
}

QSize CalendarView::sizeHint() const
{
    const int c = cell() + 2;
    const int columns = m_figures.days.isEmpty() ? 53 : columnOf(int(m_figures.days.size()) - 1) + 1;
    return QSize(origin().x() + columns * c + 4, origin().y() + 7 * c + fontMetrics().height() + 8);
}

QString CalendarView::describeDay(int index) const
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

void CalendarView::setCurrentDay(int index)
{
    if (m_figures.days.isEmpty())
        return;
    index = qBound(0, index, int(m_figures.days.size()) - 1);
    if (index == m_current)
        return;
    m_current = index;
    setAccessibleDescription(describeDay(index));
    update();
    emit currentDayChanged(describeDay(index));
}

void CalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics metrics = fontMetrics();
    const int c = cell();
    p.setPen(palette().color(QPalette::WindowText));
    const QLocale german(QLocale::German);
    for (int row : {0, 2, 4})
        p.drawText(QRect(0, origin().y() + row * (c + 2), origin().x(), c), Qt::AlignLeft | Qt::AlignVCenter,
                   german.dayName(row + 1, QLocale::ShortFormat).left(2));
    int lastMonthColumn = -3;
    for (int i = 0; i < m_figures.days.size(); ++i) {
        const QDate date = m_figures.first.addDays(i);
        const QRect r = cellRect(i);
        p.fillRect(r, kLevels[level(m_figures.days[i].answers)]);
        // A month is named above the first week that holds its 1st, where there is room.
        if (date.day() == 1 && columnOf(i) - lastMonthColumn >= 3) {
            lastMonthColumn = columnOf(i);
            p.drawText(QPoint(r.left(), metrics.ascent()), german.monthName(date.month(), QLocale::ShortFormat).remove(u'.'));
        }
    }
    if (m_current >= 0) {
        p.setPen(QPen(hasFocus() ? palette().color(QPalette::Highlight) : QColor(0, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(cellRect(m_current).adjusted(-1, -1, 1, 1));
    }
    // Legend: "weniger" five cells "mehr", at the right below the map.
    const int y = origin().y() + 7 * (c + 2) + 4;
    const QString less = QStringLiteral("weniger"), more = QStringLiteral("mehr");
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

bool CalendarView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int day = dayAt(help->pos());
        if (day >= 0)
            QToolTip::showText(help->globalPos(), describeDay(day), this, cellRect(day));
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void CalendarView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentDay(m_current - 7);
        break;
    case Qt::Key_Right:
        setCurrentDay(m_current + 7);
        break;
    case Qt::Key_Up:
        setCurrentDay(m_current - 1);
        break;
    case Qt::Key_Down:
        setCurrentDay(m_current + 1);
        break;
    case Qt::Key_Home:
        setCurrentDay(0);
        break;
    case Qt::Key_End:
        setCurrentDay(int(m_figures.days.size()) - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

void CalendarView::mousePressEvent(QMouseEvent *event)
{
    const int day = dayAt(event->position().toPoint());
    if (day >= 0)
        setCurrentDay(day);
    QWidget::mousePressEvent(event);
}
