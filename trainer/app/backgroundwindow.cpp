/*
 * Builds the frameless backdrop window that stays below all others and takes no focus or input.
 * The constructor computes the texture once into m_texture, and paintEvent stretches that one
 * image over the whole widget on every repaint.
 */
#include "backgroundwindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace trainer {

THintergrund::THintergrund(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint
                          | Qt::WindowDoesNotAcceptFocus),
      m_texture(texture())
{
    setWindowTitle(QStringLiteral("Hintergrund"));
    // Safe to skip clearing the background because paintEvent covers the whole rect with the
    // image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
}

QImage THintergrund::texture()
{
    constexpr int kSize = 98;
    // With 98 pixels the centre is 48.5, so dx and dy run from 0 in the middle to 1 at pixels 0
    // and 97.
    constexpr double kCentre = (kSize - 1) / 2.0;
    // A fixed seed: the same grain at every start.
    QRandomGenerator grain(1998);
    QImage image(kSize, kSize, QImage::Format_Indexed8);
    image.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        image.setColor(i, qRgb(i, i, i));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double dx = std::abs(x - kCentre) / kCentre;
            const double dy = std::abs(y - kCentre) / kCentre;
            const double edge = 1.0 - 0.55 * std::max(dx, dy);
            // Near 1 only within a few pixels of the middle row or column: at dx 0.1 it is already
            // exp(-1.8), about 0.17.
            const double cross = std::max(std::exp(-dx * dx * 180), std::exp(-dy * dy * 180));
            const double noise = grain.bounded(-18, 19);
            // Centre pixel: (92 + 70) × 1 = 162; corner: 92 × 0.45 ≈ 41; noise adds −18 to 18.
            const double value = (92 + 70 * cross) * edge + noise;
            image.setPixel(x, y, uint(std::clamp(value, 0.0, 255.0)));
        }
    }
    return image;
}

void THintergrund::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Smooth scaling, since 98 pixels are stretched over a whole screen.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_texture);
}

} // namespace trainer
