#include "correctionwindow.h"

#include "accessibility.h"
#include "ansitext.h"
#include "ansivalidator.h"
#include "appstate.h"
#include "controlnames.h"
#include "practicerun.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

namespace {
constexpr int kTextLength = ShortString::kCapacity;
} // namespace

namespace trainer {

TForm7::TForm7(AppState &state, PracticeRun &run, QWidget *parent)
    : Form(parent), m_state(state), m_run(run)
{
    setWindowTitle(QStringLiteral("Abändern"));
    setWindowFlags(Qt::Window);
    // Outer size 435 x 129 with the classic frame, at a fixed place on the screen.
    resize(427, 102);
    move(192, 160);

    Edit1 = new QLineEdit(QStringLiteral("Edit1"), this);
    Edit1->setGeometry(8, 8, 411, 21);
    forms::restrictToAnsi(Edit1, kTextLength);

    Edit2 = new QLineEdit(QStringLiteral("Edit2"), this);
    Edit2->setGeometry(8, 36, 411, 21);
    forms::restrictToAnsi(Edit2, kTextLength);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(8, 68, 75, 25);

    Button2 = new QPushButton(QStringLiteral("Rückgängig"), this);
    Button2->setGeometry(344, 68, 75, 25);

    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);

    // The two fields have no labels; their names say what they hold.
    forms::nameButtons(this);
    forms::nameField(Edit1, QStringLiteral("Latein"));
    forms::nameField(Edit2, QStringLiteral("Deutsch"));
    nameControls({{Edit1, "Edit1"}, {Edit2, "Edit2"}, {Button1, "Button1"}, {Button2, "Button2"}});

    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
    onKeyPress(Edit1, [this](int &key) { Edit1KeyPress(key); });
    onKeyPress(Edit2, [this](int &key) { Edit2KeyPress(key); });
}

TWort *TForm7::currentWord() const
{
    if (m_run.AktuellesWort < 0 || m_run.AktuellesWort >= m_state.store.Anzahl)
        return nullptr;
    return &m_state.store.Woerter[m_run.AktuellesWort];
}

void TForm7::FormShow()
{
    // The question window stays on top; as its transient this window comes up
    // in front of it, as a window owned by it would.
    if (m_owner && windowHandle() && m_owner->windowHandle())
        windowHandle()->setTransientParent(m_owner->windowHandle());
    clickButton(Button2);
    focusControl(Edit1);
}

void TForm7::FormClose()
{
    TWort *word = currentWord();
    if (!word)
        return;
    // An empty Latin word would make the write-back drop the whole word with
    // its learning record; an empty field keeps the stored Latin word instead.
    const QString latin = Edit1->text().left(kTextLength);
    if (!latin.isEmpty())
        word->Latein.setText(ansi::fromUnicode(latin));
    word->Deutsch.setText(ansi::fromUnicode(Edit2->text().left(kTextLength)));
}

void TForm7::FormKeyPress(int &key)
{
    if (key == forms::kEsc)
        close();
}

void TForm7::Button1Click()
{
    close();
}

void TForm7::Button2Click()
{
    const TWort *word = currentWord();
    if (!word)
        return;
    Edit1->setText(ansi::toUnicode(word->Latein.text()));
    Edit2->setText(ansi::toUnicode(word->Deutsch.text()));
}

void TForm7::Edit1KeyPress(int &key)
{
    if (key == forms::kEnter) {
        key = 0;
        focusControl(Edit2);
    }
}

void TForm7::Edit2KeyPress(int &key)
{
    if (key == forms::kEnter) {
        key = 0;
        focusControl(Button1);
    }
}

} // namespace trainer
