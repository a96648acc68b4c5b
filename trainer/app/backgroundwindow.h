#pragma once

#include <QImage>
#include <QWidget>

namespace trainer {

// The black full-screen window behind all others, showing a grey texture
// stretched over the screen. It takes no input and never comes to the front.
class THintergrund : public QWidget
{
    Q_OBJECT

public:
    explicit THintergrund(QWidget *parent = nullptr);

    // The 98 x 98 texture: grainy grey with a bright cross through its
    // centre, darkening towards the edges.
    static QImage texture();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_texture;
};

} // namespace trainer
