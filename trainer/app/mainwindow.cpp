#include "mainwindow.h"

#include "accessibility.h"
#include "appstate.h"
#include "controlnames.h"
#include "fileerror.h"
#include "messages.h"
#include "trainerwindows.h"

#include <QLabel>
#include <QPushButton>

namespace trainer {

TForm1::TForm1(AppState &state, TrainerWindows &windows, QWidget *parent)
    : Form(parent), m_state(state), m_windows(windows)
{
    setWindowTitle(QStringLiteral("Vokabix 2"));
    setFixedDialog(317, 139, false);

    auto button = [this](const QString &caption, int top) {
        auto *b = new QPushButton(caption, this);
        b->setGeometry(8, top, 105, 25);
        return b;
    };
    Button3 = button(QStringLiteral("Wörter &üben"), 8);
    Button1 = button(QStringLiteral("Wörter &bearbeiten"), 40);
    Button2 = button(QStringLiteral("Wörter &repetieren"), 72);
    Button4 = button(QStringLiteral("Beenden"), 104);
    setTabOrder(Button3, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button4);

    Label3 = new QLabel(QStringLiteral("Das Programm unterstützt keine 3D-Beschleuniger!"), this);
    Label3->setGeometry(144, 96, 153, 26);
    Label3->setWordWrap(true);
    forms::nameButtons(this);
    nameControls({{Button1, "Button1"}, {Button2, "Button2"}, {Button3, "Button3"},
                  {Button4, "Button4"}, {Label3, "Label3"}});

    onClick(Button1, [this] { m_windows.showEditor(); });
    onClick(Button2, [this] { m_windows.showReview(); });
    onClick(Button3, [this] { m_windows.showOptions(); });
    onClick(Button4, [this] { close(); });

    Button3->setFocus();
    centerOnScreen();
    FormCreate();
}

void TForm1::FormCreate()
{
    DateiFehler = false;
    if (!m_state.store.openAtStart()) {
        // A start that failed half-way says what happened instead.
        const QString &problem = m_state.store.startProblem();
        forms::showMessage(problem.isEmpty()
                               ? QStringLiteral("Die Wörterdatei kann nicht geöffnet werden.")
                               : problem);
        DateiFehler = true;
        return;
    }
    m_state.settings.LadeOptionen();
}

void TForm1::FormActivate()
{
    m_state.settings.SpeichereOptionen();
}

void TForm1::FormKeyPress(int &key)
{
    switch (key) {
    case forms::kEsc: clickButton(Button4); break;
    case 'u': clickButton(Button3); break;
    case 'b':
    case 'e': clickButton(Button1); break;
    case 'r': clickButton(Button2); break;
    default: break;
    }
}

void TForm1::FormClose()
{
    if (DateiFehler) {
        emit closed();
        return;
    }
    // After a failed reopening the file is already closed; the program must
    // still be able to end, so only an open file is closed here.
    if (m_state.store.Wortdatei.isOpen())
        m_state.store.Wortdatei.close();
    // A settings file that cannot be written must not keep the user from
    // quitting: report it and end all the same.
    try {
        m_state.settings.SpeichereOptionen();
    } catch (const FileError &error) {
        forms::showError(error.description());
    }
    emit closed();
}

} // namespace trainer
