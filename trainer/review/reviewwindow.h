#pragma once

#include "form.h"

class QLabel;
class QPushButton;
class QSlider;
class SpinEdit;
struct AppState;
struct ReviewWeights;

namespace trainer {

class TrainerWindows;

// "Wörter repetieren": picks a portion of words from all pages by a weighted
// score and has them practised in the question window.
class TForm5 : public Form
{
    Q_OBJECT

public:
    TForm5(AppState &state, TrainerWindows &windows, QWidget *parent = nullptr);

protected:
    void FormKeyPress(int &key) override;

private:
    QLabel *Label1;
    SpinEdit *SpinEdit1;
    QLabel *Label2;
    QSlider *TrackBar1;
    QLabel *Label3;
    QSlider *TrackBar2;
    QLabel *Label4;
    QSlider *TrackBar3;
    QLabel *Label6;
    QSlider *TrackBar4;
    QLabel *Label5;
    QPushButton *Button1;
    QPushButton *Button3;
    QPushButton *Button2;

    void Button1Click();
    void Button2Click();
    void Button3Click();

    QSlider *makeTrackBar(int top);
    QLabel *makeLabel(const QString &text, int left, int top);
    QPushButton *makeButton(const QString &text, int left);
    ReviewWeights weights() const;
    int portionSize() const;

    AppState &m_state;
    TrainerWindows &m_windows;
};

} // namespace trainer
