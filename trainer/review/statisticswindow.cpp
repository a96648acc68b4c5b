/*
 * The statistics window draws the chart figures gathered at the program's start and lets the user
 * switch between totals and answer ratios. The constructor builds a fixed-size dialog and wires
 * the paint box, radio buttons and OK button to their handlers. FormCreate runs inside guard, so
 * an error recorded during gathering is shown while the figures read up to it are kept. Painting
 * asks chartStrokes for the strokes of the checked mode, and mouse movement names the page under
 * the cursor.
 */
#include "statisticswindow.h"

#include "accessibility.h"
#include "controlnames.h"
#include "fileerror.h"
#include "paintbox.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

namespace trainer {

namespace {

// Green, yellow and red get their own colours; Black, and any value not listed, falls through to
// black.
QColor penColor(BarColor color)
{
    switch (color) {
    case BarColor::Green:
        return QColor(0, 128, 0);
    case BarColor::Yellow:
        return QColor(255, 255, 0);
    case BarColor::Red:
        return QColor(255, 0, 0);
    case BarColor::Black:
        break;
    }
    return QColor(0, 0, 0);
}
} // namespace

TForm6::TForm6(const StartFigures &start, QWidget *parent) : Form(parent)
{
    setWindowTitle(QStringLiteral("Statistik"));
    setFixedDialog(kChartWidth, 391, false);

    PaintBox1 = new PaintBox(this);
    PaintBox1->setGeometry(0, 0, width(), 321);
    RadioButton1 = new QRadioButton(QStringLiteral("wie oft wurden alle Wörter zusammen geübt?"), this);
    RadioButton1->setGeometry(8, 328, 272, 17);
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Verhältnis richtige-mittlere-falsche Eingaben"), this);
    RadioButton2->setGeometry(280, 328, 336, 17);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(8, 360, 75, 25);
    Button1->setAutoDefault(false);
    Label1 = new QLabel(this);
    Label1->move(104, 368);
    Label1->adjustSize();

    setTabOrder(Button1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);

    forms::nameButtons(this);
    forms::nameField(PaintBox1, QStringLiteral("Diagramm"));
    nameControls({{PaintBox1, "PaintBox1"}, {RadioButton1, "RadioButton1"},
                  {RadioButton2, "RadioButton2"}, {Button1, "Button1"}, {Label1, "Label1"}});

    PaintBox1->onPaint = [this](QPainter &painter) { PaintBox1Paint(painter); };
    PaintBox1->onMouseMove = [this](int x, int) { PaintBox1MouseMove(x); };
    onClick(RadioButton1, [this] { RadioButton1Click(); });
    onClick(RadioButton2, [this] { RadioButton2Click(); });
    onClick(Button1, [this] { Button1Click(); });

    centerOnScreen();

    // A read error is shown here and leaves the window with what was read.
    guard([this, &start] { FormCreate(start); });
}

// The figures are copied before the error is rethrown, so the window keeps the partial sums.
void TForm6::FormCreate(const StartFigures &start)
{
    m_figures = start.figures;
    if (!start.error.isEmpty())
        throw FileError(start.error);
}

void TForm6::PaintBox1Paint(QPainter &painter)
{
    // The mode is read at paint time, so the radio buttons only need to request a repaint.
    const ChartMode mode = RadioButton2->isChecked() ? ChartMode::Ratios : ChartMode::Totals;
    // For fromY 300 and toY 250 the rectangle covers rows 251 to 300, which is 50 pixels. A stroke
    // whose fromY is not below its toY draws nothing.
    for (const BarStroke &stroke : chartStrokes(m_figures, mode, PaintBox1->height())) {
        // A one-pixel stroke upward: the start row drawn, the end row not.
        if (stroke.fromY > stroke.toY)
            painter.fillRect(stroke.x, stroke.toY + 1, 1, stroke.fromY - stroke.toY,
                             penColor(stroke.color));
    }
}

void TForm6::PaintBox1MouseMove(int x)
{
    // Left of the first bar, pageAt gives 0, so the label reads "Lektion: 0".
    Label1->setText(QStringLiteral("Lektion: ") + QString::number(pageAt(m_figures, x)));
    Label1->adjustSize();
}

void TForm6::RadioButton1Click()
{
    PaintBox1->update();
}

void TForm6::RadioButton2Click()
{
    PaintBox1->update();
}

void TForm6::Button1Click()
{
    close();
}

void TForm6::FormKeyPress(int &key)
{
    // Esc closes the window just as OK does.
    if (key == forms::kEsc)
        close();
}

} // namespace trainer
