#pragma once

#include "form.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class SpinEdit;

namespace seitenimport {

// The importer's only window: a page field, the import button and a notice.
class TForm1 : public Form
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    // The notice shown in Memo1, line by line as the user reads it.
    static QString notice();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button1Click();

    QLabel *Label1;
    SpinEdit *SpinEdit1;
    QPushButton *Button1;
    QPlainTextEdit *Memo1;

    bool m_sizedWithFrame = false;
};

} // namespace seitenimport
