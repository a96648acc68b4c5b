#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing surface: its owner paints it and hears the mouse move over
// it (tracked without a button pressed). It draws no background of its own.
class PaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit PaintBox(QWidget *parent = nullptr);

    std::function<void(QPainter &)> onPaint;
    std::function<void(int x, int y)> onMouseMove;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
