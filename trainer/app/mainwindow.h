#pragma once

#include "form.h"

struct AppState;
class QLabel;
class QPushButton;

namespace trainer {

class TrainerWindows;

// The main window: four buttons leading to the editor, the practice, the
// review and the program's end. It owns the word file's lifetime.
class TForm1 : public Form
{
    Q_OBJECT

public:
    TForm1(AppState &state, TrainerWindows &windows, QWidget *parent = nullptr);

    // True when the word file could be neither opened nor created; the
    // program then ends without showing a window.
    bool hasFileError() const { return DateiFehler; }

signals:
    // The main window has closed; the program ends.
    void closed();

protected:
    void FormActivate() override;
    void FormKeyPress(int &key) override;
    void FormClose() override;

private:
    void FormCreate();

    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *Button3;
    QPushButton *Button4;
    QLabel *Label3;

    bool DateiFehler = false;

    AppState &m_state;
    TrainerWindows &m_windows;
};

} // namespace trainer
