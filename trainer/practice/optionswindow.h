#pragma once

#include "form.h"

struct AppState;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class SpinEdit;

namespace trainer {

class TrainerWindows;

// The practice options window: the page number and the four practice modes.
class TForm3 : public Form
{
    Q_OBJECT

public:
    TForm3(AppState &state, TrainerWindows &windows, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    void FormDeactivate() override;
    void FormKeyPress(int &key) override;

private:
    QLabel *Label1;
    SpinEdit *SpinEdit1;
    QCheckBox *CheckBox1;
    QFrame *Panel1;
    QRadioButton *LD;
    QRadioButton *DL;
    QFrame *Panel2;
    QRadioButton *Min1Bed;
    QRadioButton *Min2Bed;
    QRadioButton *AlleBed;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // The four start buttons differ only in the mode they start.
    void startPractice(quint8 mode);
    bool pageFieldHasFocus() const;

    AppState &m_state;
    TrainerWindows &m_windows;
};

} // namespace trainer
