/*
 * Builds the practice options dialog: a page field, the read-only direction, meaning and display
 * choices, and four start buttons. FormShow reloads the stored options into the controls, and
 * FormDeactivate writes the controls back into m_state.settings.Einstellungen and saves them, so
 * screen and settings meet at each showing and leaving. Every start button goes through
 * startPractice with its own mode number: the main window and this dialog are hidden, the chosen
 * page is loaded into the word store, and the run is handed to the windows layer before the main
 * window comes back. Lower-case letter keys mirror the buttons' access letters.
 */
#include "optionswindow.h"

#include "accessibility.h"
#include "appstate.h"
#include "controlnames.h"
#include "fileerror.h"
#include "spinedit.h"
#include "trainerwindows.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Places a radio button 8 px in from its panel's left edge at the given top; the panel, as Qt
// parent, owns it.
QRadioButton *radioButton(const char *text, QWidget *panel, int top)
{
    auto *button = new QRadioButton(QString::fromUtf8(text), panel);
    button->setGeometry(8, top, 260, 18);
    return button;
}

// All four start buttons share the row at top 136, so only left and width differ, e.g. Button1
// spans 6 to 68 and Button2 begins at 71.
QPushButton *startButton(const char *text, QWidget *parent, int left, int width)
{
    auto *button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(left, 136, width, 25);
    return button;
}

} // namespace

namespace trainer {

TForm3::TForm3(AppState &state, TrainerWindows &windows, QWidget *parent)
    : Form(parent), m_state(state), m_windows(windows)
{
    setWindowTitle(QStringLiteral("Optionen"));
    setFixedDialog(425, 169, true);

    Label1 = new QLabel(QStringLiteral("Seite:"), this);
    QFont labelFont = Label1->font();
    labelFont.setPixelSize(16);
    Label1->setFont(labelFont);
    Label1->setGeometry(8, 10, 56, 22);

    SpinEdit1 = new SpinEdit(this);
    SpinEdit1->setRange(0, 0);
    SpinEdit1->setGeometry(68, 8, 89, 26);

    CheckBox1 = new QCheckBox(QStringLiteral("Können anzeigen"), this);
    CheckBox1->setGeometry(280, 10, 137, 20);
    // Disabled, so the box only shows the stored value; FormDeactivate still writes that value
    // back unchanged.
    CheckBox1->setEnabled(false);

    // The direction and the meanings are shown but cannot be changed here.
    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setGeometry(8, 40, 409, 38);
    Panel1->setEnabled(false);
    LD = radioButton("&Latein - Deutsch", Panel1, 2);
    DL = radioButton("&Deutsch - Latein", Panel1, 20);
    // A default until FormShow checks the stored direction; both buttons share Panel1 as parent,
    // so checking one unchecks the other.
    LD->setChecked(true);

    Panel2 = new QFrame(this);
    Panel2->setFrameShape(QFrame::NoFrame);
    Panel2->setGeometry(8, 78, 409, 56);
    Panel2->setEnabled(false);
    Min1Bed = radioButton("Mindestens &eine Bedeutung", Panel2, 0);
    Min2Bed = radioButton("Mindestens &zwei Bedeutungen", Panel2, 18);
    AlleBed = radioButton("&Alle Bedeutungen", Panel2, 36);
    Min1Bed->setChecked(true);

    Button1 = startButton("&Neu üben", this, 6, 62);
    Button2 = startButton("Üben &fortsetzen", this, 71, 94);
    Button3 = startButton("&Problemfälle üben", this, 168, 104);
    Button4 = startButton("Langfristige Pr&oblemfälle", this, 275, 146);

    // The chain runs from the page field straight to the first three start buttons; the disabled
    // options in between are skipped by the focus, so Tab reaches Button4 next.
    setTabOrder(SpinEdit1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, CheckBox1);
    setTabOrder(CheckBox1, LD);
    setTabOrder(LD, DL);
    setTabOrder(DL, Min1Bed);
    setTabOrder(Min1Bed, Min2Bed);
    setTabOrder(Min2Bed, AlleBed);
    setTabOrder(AlleBed, Button4);

    forms::nameButtons(this);
    forms::nameField(SpinEdit1, Label1);
    nameControls({{Label1, "Label1"}, {SpinEdit1, "SpinEdit1"}, {CheckBox1, "CheckBox1"},
                  {Panel1, "Panel1"}, {LD, "LD"}, {DL, "DL"}, {Panel2, "Panel2"},
                  {Min1Bed, "Min1Bed"}, {Min2Bed, "Min2Bed"}, {AlleBed, "AlleBed"},
                  {Button1, "Button1"}, {Button2, "Button2"}, {Button3, "Button3"},
                  {Button4, "Button4"}});

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });
    onClick(Button4, [this] { Button4Click(); });

    centerOnScreen();
}

void TForm3::FormShow()
{
    focusControl(SpinEdit1);
    // The settings are reloaded before the fields are filled, so the controls show what is stored.
    m_state.settings.LadeOptionen();
    const TOptionen &options = m_state.settings.Einstellungen;
    SpinEdit1->setValue(options.Seite);
    (options.LateinDeutsch ? LD : DL)->setChecked(true);
    // Values 1 and 2 pick their button; any other value, including the 0 that FormDeactivate
    // writes for AlleBed, shows "all meanings".
    switch (options.Bedeutungen) {
    case 1:
        Min1Bed->setChecked(true);
        break;
    case 2:
        Min2Bed->setChecked(true);
        break;
    default:
        AlleBed->setChecked(true);
        break;
    }
    CheckBox1->setChecked(options.KoennenAnzeigen);
}

void TForm3::FormDeactivate()
{
    TOptionen &options = m_state.settings.Einstellungen;
    options.Seite = SpinEdit1->value();
    options.LateinDeutsch = LD->isChecked();
    // The inverse of FormShow's switch: Min1Bed gives 1, Min2Bed gives 2, anything else 0.
    options.Bedeutungen = Min1Bed->isChecked() ? 1 : Min2Bed->isChecked() ? 2 : 0;
    options.KoennenAnzeigen = CheckBox1->isChecked();
    m_state.settings.SpeichereOptionen();
}

// Tests the last focused control, not the current one, and also counts a child of the spin edit,
// such as its inner line edit.
bool TForm3::pageFieldHasFocus() const
{
    const QWidget *focused = lastFocused();
    return focused && (focused == SpinEdit1 || SpinEdit1->isAncestorOf(focused));
}

// Each handled key is set to 0, so the later tests in this chain cannot match it again. Only
// lower-case letters start a mode.
void TForm3::FormKeyPress(int &key)
{
    if (key == forms::kEsc) {
        key = 0;
        close();
    }
    // Enter in the page field only moves the focus to "Neu üben"; it does not start a run.
    if (key == forms::kEnter && pageFieldHasFocus()) {
        key = 0;
        focusControl(Button1);
    }
    if (key == 'n') {
        key = 0;
        clickButton(Button1);
    }
    if (key == 'f') {
        key = 0;
        clickButton(Button2);
    }
    if (key == 'p') {
        key = 0;
        clickButton(Button3);
    }
    if (key == 'o') {
        key = 0;
        clickButton(Button4);
    }
}

// The four buttons map to modes 1 to 4 in their order on screen.
void TForm3::Button1Click() { startPractice(1); }
void TForm3::Button2Click() { startPractice(2); }
void TForm3::Button3Click() { startPractice(3); }
void TForm3::Button4Click() { startPractice(4); }

void TForm3::startPractice(quint8 mode)
{
    // Both windows are hidden before the page is loaded, which is why the error path below must
    // bring the main window back.
    m_windows.hideMainWindow();
    hide();
    try {
        m_state.store.LadeLektion(SpinEdit1->value());
    } catch (const FileError &) {
        // Both windows are hidden by now; without them the user would be left
        // with the background alone. Return to the main window, then report.
        m_windows.returnToMainWindow();
        close();
        // Rethrown after the windows are restored, so the caller still reports the FileError.
        throw;
    }
    // After the windows layer's startPractice returns, the main window comes back and this dialog
    // closes.
    m_windows.startPractice(mode);
    m_windows.returnToMainWindow();
    close();
}

} // namespace trainer
