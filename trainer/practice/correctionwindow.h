#pragma once

#include "form.h"

struct AppState;
struct TWort;
class QLineEdit;
class QPushButton;

namespace trainer {

struct PracticeRun;

// The correction window: fixes the Latin word and the meaning of the word
// being asked in the practice run it shares with the question window.
class TForm7 : public Form
{
    Q_OBJECT

public:
    TForm7(AppState &state, PracticeRun &run, QWidget *parent = nullptr);

    // The window this one comes up in front of when it is shown.
    void setOwnerWindow(QWidget *owner) { m_owner = owner; }

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyPress(int &key) override;

private:
    void Button1Click();
    void Button2Click();
    void Edit1KeyPress(int &key);
    void Edit2KeyPress(int &key);
    // The word at the run's AktuellesWort, or null.
    TWort *currentWord() const;

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *Button1;
    QPushButton *Button2;

    AppState &m_state;
    PracticeRun &m_run;
    QWidget *m_owner = nullptr;
};

} // namespace trainer
