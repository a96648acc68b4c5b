#pragma once

#include "form.h"

struct AppState;
struct TWort;
class QLineEdit;
class QPushButton;

// The correction window: fixes the Latin word and the meaning of the word the
// question window is asking.
class TForm7 : public Form
{
    Q_OBJECT

public:
    explicit TForm7(AppState &state, QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QPushButton *Button1;
    QPushButton *Button2;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormKeyPress(int &key) override;

private:
    void Button1Click();
    void Button2Click();
    void Edit1KeyPress(int &key);
    void Edit2KeyPress(int &key);
    // The word at the question window's AktuellesWort, or null.
    TWort *currentWord() const;

    AppState &state;
};
