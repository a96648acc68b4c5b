#pragma once

#include "form.h"

class AppState;
class QLabel;
class QPushButton;

// The main window: four buttons leading to the editor, the practice, the
// review and the program's end. It owns the word file's lifetime.
class TForm1 : public Form
{
    Q_OBJECT

public:
    explicit TForm1(AppState &state, QWidget *parent = nullptr);

    // Set when the word file could be neither opened nor created; the
    // program then ends without showing a window.
    bool DateiFehler = false;

    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QLabel *Label3;

signals:
    // The main window has closed; the program ends.
    void closed();

protected:
    void FormActivate() override;
    void FormKeyPress(int &key) override;
    void FormClose() override;

private:
    void FormCreate();
    void showModalIfThere(Form *window);

    AppState &m_state;
};
