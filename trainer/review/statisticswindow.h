#pragma once

#include "form.h"
#include "statisticsfigures.h"

class PaintBox;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;

namespace trainer {

// "Statistik": a bar per page 8 to 65, either how often its words were
// answered or how the answers divide into right, partly right and failed.
// The figures are those of the word file at the program's start.
class TForm6 : public Form
{
    Q_OBJECT

public:
    static constexpr int kChartWidth = 622;

    // A read error of the figures is shown as the window is made.
    explicit TForm6(const StartFigures &start, QWidget *parent = nullptr);

    const StatisticsFigures &figures() const { return m_figures; }

protected:
    void FormKeyPress(int &key) override;

private:
    void FormCreate(const StartFigures &start);
    void PaintBox1Paint(QPainter &painter);
    void PaintBox1MouseMove(int x);
    void RadioButton1Click();
    void RadioButton2Click();
    void Button1Click();

    PaintBox *PaintBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *Button1;
    QLabel *Label1;

    StatisticsFigures m_figures;
};

} // namespace trainer
