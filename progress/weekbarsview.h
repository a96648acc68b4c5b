#pragma once

#include "chartview.h"
#include "progressfigures.h"

// The words of the chosen pages week by week as stacked bars: known (green)
// at the bottom, being learned (yellow), new (grey), and words "vor dem
// Verlauf" whose state that week is not known (hatched) at the top. The
// arrow keys move from week to week.
class WeekBarsView : public ChartView
{
    Q_OBJECT

public:
    explicit WeekBarsView(QWidget *parent = nullptr);

    void setBars(const QVector<progress::WeekBar> &bars);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    int itemCount() const override { return int(m_bars.size()); }
    QRect itemRect(int index) const override;
    // "Woche ab 14.12.2026: 12 gekonnt, 3 am Lernen, 0 neu, 20 vor dem Verlauf"
    QString describe(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect chartArea() const;

    QVector<progress::WeekBar> m_bars;
};
