#pragma once

#include "progressfigures.h"

#include <QWidget>

// The last 365 days as a heat map: a week a column from Monday to Sunday,
// the months named above, a legend below. A day's figures show as its tool
// tip; with the keyboard the arrow keys move from day to day.
class CalendarView : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarView(QWidget *parent = nullptr);

    void setFigures(const progress::CalendarFigures &figures);
    const progress::CalendarFigures &figures() const { return m_figures; }

    // "Mittwoch, 16.12.2026: 23 Antworten, 18 beim ersten Versuch richtig; Rechner: Schule"
    QString describeDay(int index) const;
    int currentDay() const { return m_current; }
    void setCurrentDay(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void currentDayChanged(const QString &description);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int cell() const;
    QPoint origin() const;
    int columnOf(int index) const;
    int rowOf(int index) const;
    QRect cellRect(int index) const;
    int dayAt(QPoint point) const;
    int level(int answers) const;

    progress::CalendarFigures m_figures;
    int m_current = -1;
};
