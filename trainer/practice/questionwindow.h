#pragma once

#include "form.h"

struct AppState;
class Ellipse;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

// The question window: one modal showing is one practice run over the
// working set.
class TForm4 : public Form
{
    Q_OBJECT

public:
    explicit TForm4(AppState &state, QWidget *parent = nullptr);

    QLabel *FrageLabel;
    QLineEdit *AntwortEdit;
    QPushButton *OK;
    QPushButton *Button1;
    Ellipse *Shape1;
    QTimer *Timer1;

    // Index in the working set of the word being asked; kept from run to run,
    // and read by the correction window.
    qint32 AktuellesWort = 0;
    // Wrong answers given to the word being asked.
    qint32 Versuch = 0;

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

    AppState &state;
};
