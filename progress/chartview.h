#pragma once

#include <QWidget>

// A drawing of items (days, weeks) one of which is current: the mouse or the
// keys of the subclass choose it, a screen reader hears it as the view's
// description, and every item tells its figures as a tool tip.
class ChartView : public QWidget
{
    Q_OBJECT

public:
    explicit ChartView(const QString &name, QWidget *parent = nullptr);

    int current() const { return m_current; }
    void setCurrent(int index);

signals:
    void currentChanged(const QString &description);

protected:
    virtual int itemCount() const = 0;
    virtual QRect itemRect(int index) const = 0;
    virtual QString describe(int index) const = 0;
    // Starts over at the last item, for new figures.
    void resetCurrent();
    // The frame around the current item.
    void paintCurrent(QPainter &painter) const;

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int itemAt(QPoint point) const;

    int m_current = -1;
};
