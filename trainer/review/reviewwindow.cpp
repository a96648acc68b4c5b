/*
 * The review dialog takes a portion size and four criterion weights. Button1Click reads the word
 * file through ReviewSelection into the working set, snapshots it, hides the main window and
 * itself, and starts a practice run in mode 1. A ShowAgain guard brings both windows back when
 * that call returns or throws. The make helpers place labels, sliders and buttons on a fixed
 * layout, shrinking long labels to fit.
 */
#include "reviewwindow.h"

#include "accessibility.h"
#include "appstate.h"
#include "controlnames.h"
#include "reviewclock.h"
#include "reviewselection.h"
#include "spinedit.h"
#include "trainerwindows.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace trainer {

namespace {

// Shows the main window and the review window again when the practice run
// is over, also when it ends with an error, so the user is never left with
// the background alone.
class ShowAgain
{
public:
    ShowAgain(TrainerWindows &windows, Form *reviewWindow) : m_windows(windows), m_review(reviewWindow) {}
    // Runs on scope exit, whether the run ended normally or by an exception.
    ~ShowAgain()
    {
        m_windows.returnToMainWindow();
        m_review->show();
    }
    // Not copyable, so exactly one guard restores the windows.
    ShowAgain(const ShowAgain &) = delete;
    ShowAgain &operator=(const ShowAgain &) = delete;

private:
    TrainerWindows &m_windows;
    Form *m_review;
};
} // namespace

TForm5::TForm5(AppState &state, TrainerWindows &windows, QWidget *parent)
    : Form(parent), m_state(state), m_windows(windows)
{
    setWindowTitle(QStringLiteral("Wörter repetieren"));
    setFixedDialog(440, 257, false);

    Label1 = makeLabel(QStringLiteral("Anzahl Wörter pro Portion:"), 8, 8);
    SpinEdit1 = new SpinEdit(this);
    SpinEdit1->setGeometry(8, 32, 41, 22);
    SpinEdit1->setRange(kMinPortion, kMaxPortion);
    // 12 lies inside the 5..99 range set just above.
    SpinEdit1->setValue(12);
    Label2 = makeLabel(QStringLiteral("Nach welchen Kriterien sollen die Wörter ausgewählt werden?"), 8, 64);
    // Each slider sits at left 0, 150 px wide, and its explaining label starts at left 152, 8 px
    // lower, e.g. TrackBar1 at 88 beside Label3 at 96.
    TrackBar1 = makeTrackBar(88);
    Label3 = makeLabel(QStringLiteral("Alter: wie lange wurde das Wort nicht mehr geübt?"), 152, 96);
    TrackBar2 = makeTrackBar(120);
    Label4 = makeLabel(QStringLiteral("Können: Anzahl Richtig - Anzahl Falsch"), 152, 128);
    TrackBar3 = makeTrackBar(152);
    Label6 = makeLabel(QStringLiteral("Aktuallität: bevorzugt erst kürzlich eingegebene Wörter"), 152, 160);
    TrackBar4 = makeTrackBar(184);
    Label5 = makeLabel(QStringLiteral("Zufall: erhöht die Chance für nicht ganz zutreffende Wörter"), 152, 192);
    Button1 = makeButton(QStringLiteral("Los!"), 8);
    Button3 = makeButton(QStringLiteral("Statistik..."), 184);
    Button2 = makeButton(QStringLiteral("Zurück (Esc)"), 360);

    setTabOrder(SpinEdit1, TrackBar1);
    setTabOrder(TrackBar1, TrackBar2);
    setTabOrder(TrackBar2, TrackBar3);
    setTabOrder(TrackBar3, TrackBar4);
    setTabOrder(TrackBar4, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    forms::nameButtons(this);
    forms::nameField(SpinEdit1, Label1);
    // A track bar is named by its criterion; the label beside it explains it.
    auto nameCriterion = [](QSlider *bar, QLabel *label, const QString &name) {
        forms::nameField(bar, name);
        bar->setAccessibleDescription(label->text());
        label->setBuddy(bar);
    };
    nameCriterion(TrackBar1, Label3, QStringLiteral("Alter"));
    nameCriterion(TrackBar2, Label4, QStringLiteral("Können"));
    nameCriterion(TrackBar3, Label6, QStringLiteral("Aktualität"));
    nameCriterion(TrackBar4, Label5, QStringLiteral("Zufall"));
    nameControls({{Label1, "Label1"}, {SpinEdit1, "SpinEdit1"}, {Label2, "Label2"},
                  {TrackBar1, "TrackBar1"}, {Label3, "Label3"}, {TrackBar2, "TrackBar2"},
                  {Label4, "Label4"}, {TrackBar3, "TrackBar3"}, {Label6, "Label6"},
                  {TrackBar4, "TrackBar4"}, {Label5, "Label5"}, {Button1, "Button1"},
                  {Button3, "Button3"}, {Button2, "Button2"}});

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onClick(Button3, [this] { Button3Click(); });

    centerOnScreen();
}

QLabel *TForm5::makeLabel(const QString &text, int left, int top)
{
    auto *label = new QLabel(text, this);
    label->move(left, top);
    label->adjustSize();
    // A label too long for the window gets a smaller font, so it stays on its row.
    const int room = width() - left - 4;
    QFont font = label->font();
    while (label->width() > room && QFontInfo(font).pixelSize() > 8) {
        font.setPixelSize(QFontInfo(font).pixelSize() - 1);
        label->setFont(font);
        label->adjustSize();
    }
    return label;
}

QSlider *TForm5::makeTrackBar(int top)
{
    auto *bar = new QSlider(Qt::Horizontal, this);
    bar->setGeometry(0, top, 150, 25);
    // 0 to 10 matches the range of each ReviewWeights field.
    bar->setRange(0, 10);
    bar->setValue(0);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    return bar;
}

QPushButton *TForm5::makeButton(const QString &text, int left)
{
    auto *button = new QPushButton(text, this);
    button->setGeometry(left, 224, 75, 25);
    // With auto-default off, a button does not become the dialog's default just by taking focus.
    button->setAutoDefault(false);
    return button;
}

ReviewWeights TForm5::weights() const
{
    // The slider order gives age, ability, recency and chance, the member order of ReviewWeights.
    return {TrackBar1->value(), TrackBar2->value(), TrackBar3->value(), TrackBar4->value()};
}

int TForm5::portionSize() const
{
    // The field clamps itself when it loses the focus; a click from code may
    // come before that.
    return qBound(kMinPortion, SpinEdit1->value(), kMaxPortion);
}

void TForm5::FormKeyPress(int &key)
{
    if (key == forms::kEsc)
        close();
}

void TForm5::Button1Click()
{
    WordStore &store = m_state.store;
    store.useCurrentFile();

    // A fresh clock for each click; the lambda holds it by reference, and the selection is used
    // only inside this function, so the clock outlives it.
    ReviewClock clock;
    ReviewSelection selection(
        weights(), [this] { return m_state.random.generateDouble(); },
        [&clock] { return clock.now(); });
    // A FileError leaves Anzahl 0 and goes on before any window is hidden, so nothing needs
    // restoring.
    selection.selectPortion(store.Wortdatei, store.Woerter, store.Anzahl, portionSize());
    store.takeSnapshot();

    m_windows.hideMainWindow();
    hide();
    // Made after hiding, so its destructor shows both windows again however startPractice ends.
    ShowAgain showAgain(m_windows, this);
    m_windows.startPractice(1);
}

void TForm5::Button2Click()
{
    close();
}

void TForm5::Button3Click()
{
    m_windows.showStatistics();
}

} // namespace trainer
