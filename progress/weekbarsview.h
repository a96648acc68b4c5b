#pragma once

#include "progressfigures.h"

#include <QWidget>

// The words of the chosen pages week by week as stacked bars: known (green)
// at the bottom, being learned (yellow), new (grey), and words "vor dem
// Verlauf" whose state that week is not known (hatched) at the top. The
// arrow keys move from week to week; a week's figures show as its tool tip.
class WeekBarsView : public QWidget
{
    Q_OBJECT

public:
    explicit WeekBarsView(QWidget *parent = nullptr);

    void setBars(const QVector<progress::WeekBar> &bars);
    QString describeWeek(int index) const;
    int currentWeek() const { return m_current; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentWeekChanged(const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setCurrentWeek(int index);
    QRect chartArea() const;
    QRect barRect(int index) const;
    int weekAt(QPoint point) const;

    QVector<progress::WeekBar> m_bars;
    int m_current = -1;
};
