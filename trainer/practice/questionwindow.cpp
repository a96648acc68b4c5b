/*
 * Runs the question window of one practice run. FormShow resets the controls, starts the run over
 * the working set and asks the first word. Enter in the answer field checks the answer and records
 * it through practice::recordAnswer; once the question is over, the solution stands in the
 * disabled field with OK and "Abändern" shown. OK counts a pass and asks the next word. The word
 * index and attempt count live in the PracticeRun shared with the correction window. When
 * pickNextWord finds no word left, the window closes, with a one-shot timer as backup, and
 * FormClose saves the words.
 */
#include "questionwindow.h"

#include "accessibility.h"
#include "ansitext.h"
#include "ansivalidator.h"
#include "answercheck.h"
#include "appstate.h"
#include "controlnames.h"
#include "datetime.h"
#include "ellipse.h"
#include "learningrecord.h"
#include "messages.h"
#include "practicerun.h"
#include "trainerwindows.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <limits>

namespace {

// Copies the widget's own font and makes it bold at 16 px, so question and answer look the same.
QFont boldFont(QWidget *widget)
{
    QFont font = widget->font();
    font.setBold(true);
    font.setPixelSize(16);
    return font;
}

} // namespace

namespace trainer {

TForm4::TForm4(AppState &state, PracticeRun &run, TrainerWindows &windows, QWidget *parent)
    : Form(parent), m_state(state), m_run(run), m_windows(windows)
{
    setWindowTitle(QStringLiteral("Vokabix 2"));
    setFixedDialog(594, 121, true);

    FrageLabel = new QLabel(QStringLiteral("Frage"), this);
    FrageLabel->setFont(boldFont(FrageLabel));
    FrageLabel->setGeometry(8, 8, 577, 24);
    // A stored word is shown exactly as stored, never read as markup.
    FrageLabel->setTextFormat(Qt::PlainText);

    AntwortEdit = new QLineEdit(QStringLiteral("Antwort"), this);
    AntwortEdit->setFont(boldFont(AntwortEdit));
    AntwortEdit->setGeometry(8, 40, 577, 28);
    // The solution stands in the disabled field: keep it as readable as typed text.
    QPalette readable = AntwortEdit->palette();
    // The disabled palette borrows the active text colour, so disabling the field does not grey
    // out the solution.
    readable.setColor(QPalette::Disabled, QPalette::Text, readable.color(QPalette::Active, QPalette::Text));
    AntwortEdit->setPalette(readable);
    // No length limit of its own, but only text the word file's code page can hold.
    forms::restrictToAnsi(AntwortEdit, std::numeric_limits<qint16>::max());

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setGeometry(8, 88, 41, 25);
    // OK and "Abändern" stay hidden until a question is over; AntwortEditKeyPress shows them and
    // OKClick hides them again.
    OK->hide();

    Button1 = new QPushButton(QStringLiteral("&Abändern"), this);
    Button1->setGeometry(56, 88, 67, 25);
    Button1->hide();

    Shape1 = new Ellipse(this);
    Shape1->setGeometry(136, 88, 449, 25);
    // Black means "no colour yet"; ZeigeKoennen colours it after an answer, and NaechstesWort and
    // OKClick reset it.
    Shape1->setBrushColor(Qt::black);

    Timer1 = new QTimer(this);
    // One-shot at 1 ms; only NaechstesWort starts it, when no word is left.
    Timer1->setInterval(1);
    Timer1->setSingleShot(true);

    setTabOrder(AntwortEdit, OK);
    setTabOrder(OK, Button1);

    forms::nameButtons(this);
    forms::nameField(AntwortEdit, QStringLiteral("Antwort"));
    forms::nameField(Shape1, QStringLiteral("Fortschritt"));
    // The label's own text, the word asked, stays what a reader speaks; no
    // buddy, since an '&' in a Latin word would then become an access key.
    FrageLabel->setAccessibleDescription(QStringLiteral("Frage"));
    nameControls({{FrageLabel, "FrageLabel"}, {AntwortEdit, "AntwortEdit"}, {OK, "OK"},
                  {Button1, "Button1"}, {Shape1, "Shape1"}, {Timer1, "Timer1"}});

    onKeyPress(AntwortEdit, [this](int &key) { AntwortEditKeyPress(key); });
    onClick(OK, [this] { OKClick(); });
    onClick(Button1, [this] { Button1Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { guard([this] { Timer1Timer(); }); });

    centerOnScreen();
}

// Converts the typed text to the word file's code page and compares it with the current word's
// Deutsch. AktuellesWort is not checked here, so the caller must hold a valid index.
bool TForm4::PruefeAntwort(const QString &Antwort) const
{
    return ::PruefeAntwort(ansi::fromUnicode(Antwort),
                           m_state.store.Woerter[m_run.AktuellesWort].Deutsch.text());
}

bool TForm4::hasCurrentWord() const
{
    // A valid index lies in [0, Anzahl); every handler that indexes Woerter outside a fresh pick
    // tests this first.
    return m_run.AktuellesWort >= 0 && m_run.AktuellesWort < m_state.store.Anzahl;
}

void TForm4::FormShow()
{
    OK->hide();
    Button1->hide();
    // The ability shape is shown only when the stored options ask for it.
    Shape1->setVisible(m_state.settings.Einstellungen.KoennenAnzeigen);
    AntwortEdit->setEnabled(true);
    focusControl(AntwortEdit);
    // The run is started before the first pick, so NaechstesWort picks from the prepared set.
    practice::startRun(m_state.store.Woerter, m_state.store.Anzahl, m_run.Uebungsart);
    NaechstesWort();
}

void TForm4::FormClose()
{
    // The words are written back on every close: Esc, the end-of-words timer, or a close from
    // code.
    m_state.store.SpeichereWoerter();
}

void TForm4::FormKeyPress(int &key)
{
    if (key == forms::kEsc)
        close();
}

void TForm4::AntwortEditKeyPress(int &key)
{
    if (key != forms::kEnter)
        return;
    key = 0;
    // Only a run with a word on show can take an answer.
    if (!hasCurrentWord() || m_run.Versuch >= 3)
        return;

    // Read once, so recordAnswer and the history log the same moment; the clock function is also
    // passed for any later readings.
    const double t = datetime::now();
    const bool accepted = PruefeAntwort(AntwortEdit->text());
    TWort &word = m_state.store.Woerter[m_run.AktuellesWort];
    // Taken before recordAnswer, which is handed Versuch itself, so the history gets the count
    // before this answer.
    const qint32 wrongBefore = m_run.Versuch;
    const practice::AnswerOutcome outcome =
        practice::recordAnswer(word, m_run.Versuch, accepted, t, &datetime::now);
    if (outcome.questionOver)
        m_state.history.answered(word, wrongBefore, accepted, t);

    // While the question is still open, the field is cleared for another try and nothing else
    // changes.
    if (!outcome.questionOver) {
        AntwortEdit->clear();
        return;
    }
    OK->show();
    Button1->show();
    focusControl(OK);
    // The solution replaces the typed answer; the field is disabled so it cannot be edited as a
    // further answer.
    AntwortEdit->setText(ansi::toUnicode(word.Deutsch.text()));
    AntwortEdit->setEnabled(false);
    if (outcome.beep)
        forms::beep(1);
    // Called after recordAnswer, so the colour reflects the status this answer produced.
    ZeigeKoennen();
}

void TForm4::OKClick()
{
    if (hasCurrentWord()) {
        // The pass counter stops at the qint32 maximum instead of wrapping to a negative value.
        qint32 &passes = m_state.store.Woerter[m_run.AktuellesWort].Durchgaenge;
        if (passes < std::numeric_limits<qint32>::max())
            ++passes;
    }
    AntwortEdit->setEnabled(true);
    focusControl(AntwortEdit);
    OK->hide();
    Button1->hide();
    Shape1->setBrushColor(Qt::black);
    Timer1->stop();
    NaechstesWort();
}

// Opens the correction window, then presses OK, so a corrected word still counts its pass and the
// next word is asked.
void TForm4::Button1Click()
{
    m_windows.showCorrection();
    focusControl(OK);
    clickButton(OK);
}

void TForm4::Timer1Timer()
{
    Timer1->stop();
    close();
}

void TForm4::NaechstesWort()
{
    Shape1->setBrushColor(Qt::black);
    // Hands in the previous index and a random source giving a number in [0, n).
    const qint32 next = practice::pickNextWord(
        m_state.store.Woerter, m_state.store.Anzahl, m_run.AktuellesWort,
        [this](quint32 n) { return m_state.random.bounded(n); });
    // A negative index means no word is left to ask.
    if (next < 0) {
        forms::showMessage(QStringLiteral("Keine weiteren Wörter"));
        // A close asked for while the window is still being shown may be lost;
        // the timer's first tick closes it for sure.
        close();
        Timer1->start();
        return;
    }
    m_run.AktuellesWort = next;
    FrageLabel->setText(ansi::toUnicode(m_state.store.Woerter[m_run.AktuellesWort].Latein.text()));
    // A new word starts with no failed tries.
    m_run.Versuch = 0;
    AntwortEdit->clear();
}

void TForm4::ZeigeKoennen()
{
    if (!m_state.settings.Einstellungen.KoennenAnzeigen || !hasCurrentWord())
        return;
    // Unchanged keeps the shape black, as NaechstesWort left it.
    switch (practice::koennenColour(m_state.store.Woerter[m_run.AktuellesWort].Status)) {
    case practice::KoennenColour::Green:
        Shape1->setBrushColor(QColor(0, 128, 0));
        break;
    case practice::KoennenColour::Yellow:
        Shape1->setBrushColor(QColor(255, 255, 0));
        break;
    case practice::KoennenColour::Red:
        Shape1->setBrushColor(QColor(255, 0, 0));
        break;
    case practice::KoennenColour::Unchanged:
        break;
    }
}

} // namespace trainer
