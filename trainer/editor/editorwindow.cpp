/*
 * Runs the word editor window for one page at a time. The constructor builds the controls at fixed
 * places, names them, and wires their handlers. A change of the page field writes the working set
 * back and loads the new page. The list is refilled from the working set after every edit, so row
 * k always shows word k. When a text field is left, its contents go into the working set through
 * TrageWortEin. `m_selectingByProgram` tells the program's own list changes apart from the user's
 * clicks, and the event filter records the selection before each press so a click on the entry
 * already selected still counts as a choice.
 */
#include "editorwindow.h"

#include "accessibility.h"
#include "ansitext.h"
#include "ansivalidator.h"
#include "appstate.h"
#include "controlnames.h"
#include "messages.h"
#include "spinedit.h"
#include "wordentry.h"

#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// These bounds are the page field's range; the page taken from the settings is clamped to them as
// well.
constexpr int kLowestPage = -10000;
constexpr int kHighestPage = 10000;
// The limit is handed to restrictToAnsi for each text field.
constexpr int kMaxTextLength = 80;

const QString &helpText()
{
    // Built once on first use; the empty strings become blank lines between the paragraphs, joined
    // with CR LF.
    static const QString text = QStringList{
        QStringLiteral("Bsp: \"zusammenführen, (ver)einigen\" "),
        QString(),
        QStringLiteral("Mehrere Bedeutungen können im deutschen Teil mit Komata getrennt werden, "
                       "Dinge, die wegelassen werden dürfen, sind in Klammern zu setzen."),
        QString(),
        QStringLiteral("Bsp: \"regere, rego, rexi, rectum\""),
        QString(),
        QStringLiteral("Im Fremdsprachigen Teil wird immer nur ein Wort beschrieben, "
                       "Komata werden also ignoriert."),
        QString(),
        QStringLiteral("Artikel können im Deutschen weggelassen werden, auch beim Üben."),
    }.join(QStringLiteral("\r\n"));
    return text;
}

// A text field that keeps its caret where it was when it receives the focus;
// QLineEdit would select its whole text on Tab.
class TextField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // Restores the caret only when the base class made a selection that was not there before, so a
    // selection the user had is kept.
    void focusInEvent(QFocusEvent *event) override
    {
        const int caret = cursorPosition();
        const bool hadSelection = hasSelectedText();
        QLineEdit::focusInEvent(event);
        if (!hadSelection && hasSelectedText())
            setCursorPosition(caret);
    }
};

QLabel *makeLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    return label;
}

QPushButton *makeButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Click focus keeps the buttons out of the Tab sequence.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

// The text field keeps its caret on focus and accepts only ANSI text up to kMaxTextLength
// characters; `policy` decides whether Tab reaches it.
QLineEdit *makeTextField(QWidget *parent, Qt::FocusPolicy policy)
{
    QLineEdit *edit = new TextField(parent);
    forms::restrictToAnsi(edit, kMaxTextLength);
    edit->setFocusPolicy(policy);
    return edit;
}

} // namespace

namespace trainer {

// Controls must exist before they are named and connected. The value 0 set after connecting
// reaches LektionEditChange, which returns while the window is hidden.
TForm2::TForm2(AppState &state, QWidget *parent) : Form(parent), m_state(state)
{
    setWindowTitle(QStringLiteral("Wörter eingeben"));
    setFixedDialog(538, 133, true);
    createControls();
    nameControls({{ListBox1, "ListBox1"}, {Label1, "Label1"}, {LektionEdit, "LektionEdit"},
                  {Neueswortbutton, "Neueswortbutton"}, {Button2, "Button2"}, {Button1, "Button1"},
                  {Label2, "Label2"}, {LateinEdit, "LateinEdit"}, {Label3, "Label3"},
                  {DeutschEdit, "DeutschEdit"}});
    connectHandlers();

    // No page is loaded here: the window is not visible yet.
    LektionEdit->setValue(0);

    centerOnScreen();
}

void TForm2::createControls()
{
    ListBox1 = new QListWidget(this);
    ListBox1->setGeometry(0, 0, 121, 133);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setSortingEnabled(false);
    ListBox1->setFocusPolicy(Qt::StrongFocus);

    Label1 = makeLabel(QStringLiteral("Seite:"), this);
    Label1->setGeometry(128, 10, 56, 21);
    LektionEdit = new SpinEdit(this);
    LektionEdit->setGeometry(184, 8, 65, 25);
    LektionEdit->setRange(kLowestPage, kHighestPage);
    LektionEdit->setFocusPolicy(Qt::ClickFocus);
    // The spin box's inner line edit needs click focus too; otherwise it would take Tab on its
    // own.
    LektionEdit->lineEdit()->setFocusPolicy(Qt::ClickFocus);
    Neueswortbutton = makeButton(QStringLiteral("&Neues Wort"), this);
    Neueswortbutton->setGeometry(256, 8, 89, 25);
    Button2 = makeButton(QStringLiteral("Fertig (Esc)"), this);
    Button2->setGeometry(352, 8, 89, 25);
    Button1 = makeButton(QStringLiteral("Eingabehilfe"), this);
    Button1->setGeometry(448, 8, 83, 25);

    Label2 = makeLabel(QStringLiteral("Latein:"), this);
    Label2->setGeometry(128, 50, 80, 21);
    LateinEdit = makeTextField(this, Qt::StrongFocus);
    LateinEdit->setGeometry(216, 48, 313, 25);

    Label3 = makeLabel(QStringLiteral("Deutsch:"), this);
    Label3->setGeometry(128, 90, 80, 21);
    DeutschEdit = makeTextField(this, Qt::ClickFocus);
    DeutschEdit->setGeometry(216, 88, 313, 25);

    // Only the Latin field and the list take Tab; the chain still runs
    // through every control in the window's order.
    setTabOrder(LateinEdit, DeutschEdit);
    // With DeutschEdit, LektionEdit and the buttons on click focus, Tab in practice moves only
    // between LateinEdit and the list.
    setTabOrder(DeutschEdit, ListBox1);
    setTabOrder(ListBox1, Button1);
    setTabOrder(Button1, Neueswortbutton);
    setTabOrder(Neueswortbutton, LektionEdit);
    setTabOrder(LektionEdit, Button2);

    forms::nameButtons(this);
    forms::nameField(LektionEdit, Label1);
    forms::nameField(LateinEdit, Label2);
    forms::nameField(DeutschEdit, Label3);
    // The list has no label of its own; it holds the page's Latin headwords.
    forms::nameField(ListBox1, QStringLiteral("Wörter"));
}

void TForm2::connectHandlers()
{
    connect(LektionEdit, &SpinEdit::changed, this, [this] { guard([this] { LektionEditChange(); }); });

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TForm2::onListSelectionChanged);
    // itemPressed also fires when the selection stays the same, which onListItemPressed relies on.
    connect(ListBox1, &QListWidget::itemPressed, this,
            [this](QListWidgetItem *item) { onListItemPressed(ListBox1->row(item)); });
    // The filter sees mouse presses on the viewport before the list handles them; see eventFilter.
    ListBox1->viewport()->installEventFilter(this);
    onKeyPress(ListBox1, [this](int &key) { ListBox1KeyPress(key); });
    // Delete is handled as a key-down event, not as a key press.
    onKeyDown(ListBox1, [this](int qtKey, Qt::KeyboardModifiers) { ListBox1KeyDown(qtKey); });

    onKeyPress(LateinEdit, [this](int &key) { LateinEditKeyPress(key); });
    onExit(LateinEdit, [this] { LateinEditExit(); });
    // Any edit of the Latin text clears the remembered refusal, so the next refusal shows its
    // message again.
    connect(LateinEdit, &QLineEdit::textChanged, this, [this] { m_refusedLatin.clear(); });
    onKeyPress(DeutschEdit, [this](int &key) { DeutschEditKeyPress(key); });
    onExit(DeutschEdit, [this] { DeutschEditExit(); });

    onClick(Neueswortbutton, [this] { NeueswortbuttonClick(); });
    onClick(Button1, [this] { Button1Click(); });
    onClick(Button2, [this] { Button2Click(); });
}

// Loads the page the field shows now and fills the list before the field is moved to the page kept
// in the settings.
void TForm2::FormShow()
{
    m_state.store.LadeLektion(LektionEdit->value());
    FuelleListe();
    // Runs the exit handler of a text field that still had the focus when the
    // window was closed, so a word typed then reaches this page.
    focusControl(LektionEdit);
    // A change of the field's value goes through LektionEditChange, which writes the working set
    // back and loads the new page.
    LektionEdit->setValue(qBound(kLowestPage, m_state.settings.Einstellungen.Seite, kHighestPage));
    m_state.settings.LadeOptionen();
}

// Writes the working set to the word file when the window closes.
void TForm2::FormClose()
{
    m_state.store.SpeichereWoerter();
}

// The current page is stored in the settings every time the window loses activation, not only when
// it closes.
void TForm2::FormDeactivate()
{
    m_state.settings.Einstellungen.Seite = LektionEdit->value();
    m_state.settings.SpeichereOptionen();
}

// Setting `key` to 0 consumes it. Esc closes the window, and Enter in the page field acts as the
// new-word button.
void TForm2::FormKeyPress(int &key)
{
    if (key == forms::kEsc) {
        key = 0;
        close();
        return;
    }
    if (key == forms::kEnter && pageFieldHasFocus()) {
        key = 0;
        clickButton(Neueswortbutton);
    }
}

// The working set is written back before AktuelleLektion changes, so edits of the old page reach
// the file under the old page.
void TForm2::LektionEditChange()
{
    if (!isVisible())
        return;
    WordStore &store = m_state.store;
    store.SpeichereWoerter();
    store.AktuelleLektion = LektionEdit->value();
    store.LadeLektion(store.AktuelleLektion);
    FuelleListe();
}

void TForm2::ListBox1Click()
{
    const int row = selectedIndex();
    // Row and working-set index agree because FuelleListe builds the list from the working set;
    // the bounds check covers a list that is out of step.
    if (row < 0 || row >= m_state.store.Anzahl)
        return;
    const TWort &word = m_state.store.Woerter[row];
    LateinEdit->setText(ansi::toUnicode(word.Latein.text()));
    DeutschEdit->setText(ansi::toUnicode(word.Deutsch.text()));
}

void TForm2::ListBox1KeyPress(int &key)
{
    // The key goes on to the list in both cases.
    if (key == '.')
        forms::beep(1);
    else if (key == forms::kEnter)
        focusControl(LateinEdit);
}

void TForm2::ListBox1KeyDown(int qtKey)
{
    // Deletes the first word whose Latin matches the entry's exact bytes, then selects the entry
    // that took its row. Example: deleting row 4 of five rows leaves four, so row 4 is out of
    // range and the selection is cleared.
    if (qtKey != Qt::Key_Delete)
        return;
    const int row = selectedIndex();
    if (row < 0)
        return;
    WordStore &store = m_state.store;
    const int index = findWord(store, entryLatin(row));
    if (index < 0)
        return;
    removeWord(store, index);
    FuelleListe();
    selectByProgram(row);
    LateinEdit->clear();
    DeutschEdit->clear();
}

void TForm2::LateinEditKeyPress(int &key)
{
    if (key != forms::kEnter)
        return;
    key = 0;
    focusControl(DeutschEdit);
}

// An empty Latin field stores nothing. With no selection, the text is entered as a new word or
// updates the word with the same Latin. With a selection, the selected word is renamed only if it
// is the first word with its text or if the new text matches no entry, ignoring case. Otherwise
// the fields are reset to a new word.
void TForm2::LateinEditExit()
{
    const QByteArray latin = ansi::fromUnicode(LateinEdit->text());
    if (latin.isEmpty())
        return;

    const int selected = selectedIndex();
    if (selected < 0) {
        if (!TrageWortEin(latin, ansi::fromUnicode(DeutschEdit->text())))
            return;
        FuelleListe();
        selectByProgram(findListEntry(LateinEdit->text()));
        return;
    }

    WordStore &store = m_state.store;
    const int index = findWord(store, entryLatin(selected));
    if (index < 0)
        return;
    if (index == selected || findListEntry(LateinEdit->text()) < 0)
        store.Woerter[index].Latein.setText(latin);
    else
        clickButton(Neueswortbutton);   // a later one of equal words: change nothing
    FuelleListe();
    selectByProgram(findListEntry(LateinEdit->text()));
}

void TForm2::DeutschEditKeyPress(int &key)
{
    if (key != forms::kEnter)
        return;
    forms::beep(0);
    key = 0;
    // The focus moves first so that the German field's exit handler stores the word before the
    // new-word click empties both fields.
    focusControl(LateinEdit);
    clickButton(Neueswortbutton);
}

void TForm2::DeutschEditExit()
{
    const QByteArray latin = ansi::fromUnicode(LateinEdit->text());
    if (latin.isEmpty())
        return;
    // Adds the pair, or gives the first word with this exact Latin the German text.
    if (!TrageWortEin(latin, ansi::fromUnicode(DeutschEdit->text())))
        return;
    FuelleListe();
    selectByProgram(findListEntry(LateinEdit->text()));
}

void TForm2::NeueswortbuttonClick()
{
    // The fields are cleared before the focus moves, so an exit handler that runs on leaving a
    // field finds an empty Latin text and stores nothing.
    LateinEdit->clear();
    DeutschEdit->clear();
    focusControl(LateinEdit);
    selectByProgram(-1);
}

void TForm2::Button1Click()
{
    forms::showHelp(QStringLiteral("Hilfe"), helpText());
}

void TForm2::Button2Click()
{
    close();
}

bool TForm2::TrageWortEin(const QByteArray &latin, const QByteArray &german)
{
    // The third text is always passed empty, and TrageWortEin writes it into an existing word as
    // well.
    const EntryResult result =
        ::TrageWortEin(m_state.store, LektionEdit->value(), latin, german, QByteArray());
    if (result != EntryResult::Refused)
        return true;
    // A second refusal of the same Latin text, for example when the German field is left after the
    // Latin field, shows no second message.
    if (latin == m_refusedLatin)
        return false;
    m_refusedLatin = latin;
    forms::showMessage(QStringLiteral("Auf einer Seite haben höchstens 101 Wörter Platz. "
                                      "Das Wort wurde nicht gespeichert."));
    return false;
}

void TForm2::FuelleListe()
{
    const WordStore &store = m_state.store;
    // The flag makes the selection signals raised by clearing the list count as no click; updates
    // are held back so the list repaints once.
    m_selectingByProgram = true;
    ListBox1->setUpdatesEnabled(false);
    ListBox1->clear();
    for (int i = 0; i < store.Anzahl; ++i) {
        const QByteArray latin = store.Woerter[i].Latein.text();
        auto *item = new QListWidgetItem(ansi::toUnicode(latin), ListBox1);
        // The item's data keeps the word's exact bytes, which entryLatin reads back.
        item->setData(Qt::UserRole, latin);
    }
    // After a refill no entry is current or selected; callers then select one through
    // selectByProgram.
    ListBox1->setCurrentItem(nullptr);
    ListBox1->setUpdatesEnabled(true);
    m_selectingByProgram = false;
}

int TForm2::selectedIndex() const
{
    const QList<QListWidgetItem *> selected = ListBox1->selectedItems();
    // The list allows a single selection, so the first selected item is the only one; with none
    // the result is -1.
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

int TForm2::findListEntry(const QString &text) const
{
    for (int row = 0; row < ListBox1->count(); ++row) {
        // Ignores case and returns the first match, unlike findWord, which compares bytes exactly.
        if (QString::compare(ListBox1->item(row)->text(), text, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

QByteArray TForm2::entryLatin(int row) const
{
    // The exact bytes of the word, not the shown text, so the working-set
    // search finds it whatever the conversion makes of rare characters.
    return ListBox1->item(row)->data(Qt::UserRole).toByteArray();
}

void TForm2::selectByProgram(int row)
{
    m_selectingByProgram = true;
    // Any row outside the list, including -1, clears both the selection and the current item.
    if (row >= 0 && row < ListBox1->count()) {
        ListBox1->setCurrentRow(row);
    } else {
        ListBox1->clearSelection();
        ListBox1->setCurrentItem(nullptr);
    }
    m_selectingByProgram = false;
}

void TForm2::onListSelectionChanged()
{
    if (!m_selectingByProgram)
        guard([this] { ListBox1Click(); });
}

void TForm2::onListItemPressed(int row)
{
    // A click on the entry that is already selected changes no selection but
    // is still the user's choice of that word.
    if (!m_selectingByProgram && row == m_selectedBeforePress && row == selectedIndex())
        guard([this] { ListBox1Click(); });
}

bool TForm2::eventFilter(QObject *watched, QEvent *event)
{
    // Runs before the list handles the press, so selectedIndex still gives the old selection.
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonPress)
        m_selectedBeforePress = selectedIndex();
    // Passing the event on lets the list still get the press.
    return Form::eventFilter(watched, event);
}

bool TForm2::pageFieldHasFocus() const
{
    const QWidget *focused = focusWidget();
    // The focus can sit on a child of the spin box, such as its line edit.
    return focused && (focused == LektionEdit || LektionEdit->isAncestorOf(focused));
}

} // namespace trainer
