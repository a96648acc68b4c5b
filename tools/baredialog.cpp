// The baselines of the startup measurement. Plain: a bare Qt dialog of four
// push buttons and nothing else, started like the trainer, so the two times
// differ only by what the trainer does on its own. With --floor the dialog
// stands over a full-screen window painted with a scaled grey picture, the
// least a program needs to look like the trainer's first screen: the memory
// floor the trainer is measured against.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

namespace {

class FullScreen : public QWidget
{
public:
    FullScreen()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint),
          m_picture(98, 98, QImage::Format_Indexed8)
    {
        setWindowTitle(QStringLiteral("Bare floor"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_picture.setColorCount(256);
        for (int i = 0; i < 256; ++i)
            m_picture.setColor(i, qRgb(i, i, i));
        for (int y = 0; y < m_picture.height(); ++y)
            for (int x = 0; x < m_picture.width(); ++x)
                m_picture.setPixel(x, y, uint((x * 7 + y * 3) % 256));
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->geometry());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_picture);
    }

private:
    QImage m_picture;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::unique_ptr<FullScreen> floor;
    if (app.arguments().contains(QStringLiteral("--floor"))) {
        floor = std::make_unique<FullScreen>();
        floor->show();
    }
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto *layout = new QVBoxLayout(&dialog);
    for (const char *caption : {"&One", "&Two", "T&hree", "&Four"})
        layout->addWidget(new QPushButton(QString::fromLatin1(caption), &dialog));
    dialog.show();
    return app.exec();
}
