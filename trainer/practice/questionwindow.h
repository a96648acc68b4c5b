#pragma once

#include "form.h"

struct AppState;
class Ellipse;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace trainer {

struct PracticeRun;
class TrainerWindows;

// The question window: one modal showing is one practice run over the
// working set. The run's state lives in the PracticeRun it shares with the
// correction window.
class TForm4 : public Form
{
    Q_OBJECT

public:
    TForm4(AppState &state, PracticeRun &run, TrainerWindows &windows, QWidget *parent = nullptr);

    bool PruefeAntwort(const QString &Antwort) const;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyPress(int &key) override;

private:
    void AntwortEditKeyPress(int &key);
    void OKClick();
    void Button1Click();
    void Timer1Timer();
    void NaechstesWort();
    void ZeigeKoennen();
    bool hasCurrentWord() const;

    QLabel *FrageLabel;
    QLineEdit *AntwortEdit;
    QPushButton *OK;
    QPushButton *Button1;
    Ellipse *Shape1;
    QTimer *Timer1;

    AppState &m_state;
    PracticeRun &m_run;
    TrainerWindows &m_windows;
};

} // namespace trainer
