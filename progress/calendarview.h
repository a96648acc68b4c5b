#pragma once

#include "chartview.h"
#include "progressfigures.h"

// The last 365 days as a heat map: a week a column from Monday to Sunday,
// the months named above, a legend below. The arrow keys move from day to
// day (left and right a week).
class CalendarView : public ChartView
{
    Q_OBJECT

public:
    explicit CalendarView(QWidget *parent = nullptr);

    void setFigures(const progress::CalendarFigures &figures);
    const progress::CalendarFigures &figures() const { return m_figures; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    int itemCount() const override { return int(m_figures.days.size()); }
    QRect itemRect(int index) const override;
    // "Mittwoch, 16.12.2026: 23 Antworten, 18 beim ersten Versuch richtig; Rechner: Schule"
    QString describe(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int cell() const;
    QPoint origin() const;
    int columnOf(int index) const;
    int rowOf(int index) const;
    int level(int answers) const;

    progress::CalendarFigures m_figures;
};
