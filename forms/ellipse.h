#pragma once

#include <QColor>
#include <QWidget>

// An ellipse filling the widget, painted with a brush colour.
class Ellipse : public QWidget
{
    Q_OBJECT

public:
    explicit Ellipse(QWidget *parent = nullptr);

    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_brush = Qt::black;
};
