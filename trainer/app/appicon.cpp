#include "appicon.h"

#include <QPainter>
#include <QPainterPath>

QImage appIconImage()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // An open book in dark red with a golden V on its pages.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 0, 0));
    p.drawRoundedRect(QRectF(1, 4, 30, 24), 3, 3);
    p.setBrush(QColor(255, 255, 255));
    p.drawRect(QRectF(3, 6, 12, 20));
    p.drawRect(QRectF(17, 6, 12, 20));
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(QRectF(15, 6, 2, 21));
    QPainterPath v;
    v.moveTo(6, 9);
    v.lineTo(10, 9);
    v.lineTo(16, 22);
    v.lineTo(22, 9);
    v.lineTo(26, 9);
    v.lineTo(18, 25);
    v.lineTo(14, 25);
    v.closeSubpath();
    p.setBrush(QColor(255, 192, 0));
    p.setPen(QPen(QColor(128, 64, 0), 1));
    p.drawPath(v);
    p.end();
    return image;
}

QIcon appIcon()
{
    return QIcon(QPixmap::fromImage(appIconImage()));
}
