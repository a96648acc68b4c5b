/*
 * Tests the word editor TForm2. The working-set edits TrageWortEin, removeWord and editsOf are
 * tested first, without a window. The window tests each build a Session, which writes a word file
 * and a settings file into a fresh folder and opens them as the program does. They then drive keys
 * and clicks inside Session::open's script. Afterwards they compare the word file, the settings
 * file and the history with expectations built from pageSeven and expectedFile. Boxes and beeps
 * are checked through m_recorder from the BoxRecordingTest base.
 */
#include "ansitext.h"
#include "boxes.h"
#include "controls.h"
#include "datetime.h"
#include "editorwindow.h"
#include "historyfolder.h"
#include "trainerhistory.h"
#include "keys.h"
#include "modal.h"
#include "records.h"
#include "spinedit.h"
#include "trainerfixture.h"
#include "wordentry.h"
#include "wordkey.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <cstring>

using trainer::TForm2;

namespace {

// kWordFile is the same name TrainerFixture writes and reads.
const QString kWordFile = QStringLiteral("vokabix2.dat");
const QString kSettingsFile = QStringLiteral("Vokabix2.ini");

// A word with a learning record of its own, so a test can tell which record
// ended up where and that editing kept it.
TWort practised(qint32 page, const char *latin, const char *german, int serial)
{
    // The serial keeps each record's stamps and counts distinct. Serial 2, for example, gives
    // Eingegeben 44002, Richtig1 3, Geuebt and Gefragt 44502.25, and Durchgaenge 2.
    TWort w = testWord(page, latin, german, 44000.0 + serial);
    w.Status = 1;
    w.Ergebnis = 2;
    w.Richtig1 = quint16(serial + 1);
    w.Falsch = 3;
    w.Geuebt = w.Gefragt = 44500.25 + serial;
    w.Durchgaenge = serial;
    return w;
}

// Page 7 in the list reads amo, laudo, porta, amo, voco; a word of page 8 and
// a record that is no word lie between them. Texts are Windows-1252 bytes.
QVector<TWort> pageSeven()
{
    // With Art 'X' this page-7 record stays out of the list, so list rows 0 to 4 correspond to
    // records 0, 2, 4, 5 and 6.
    TWort foreign = practised(7, "fremd", "kein Wort", 3);
    foreign.Art = 'X';
    return {practised(7, "amo", "lieben", 0),
            practised(8, "sum", "sein", 1),
            practised(7, "laudo", "loben", 2),
            foreign,
            practised(7, "porta", "T\xfcr", 4),
            practised(7, "amo", "anh\xe4nglich sein", 5),
            practised(7, "voco", "rufen", 6)};
}

// The other settings differ from the defaults, so a test sees that the
// editor stores only the page.
TOptionen settingsWithPage(qint32 page)
{
    TOptionen o;
    // Zeroing every byte, padding included, makes settingsBytes give identical bytes for the same
    // page, so a settings file can be compared byte for byte.
    std::memset(&o, 0, sizeof o);
    o.Seite = page;
    o.LateinDeutsch = false;
    o.Bedeutungen = 2;
    o.KoennenAnzeigen = false;
    o.Reserve = true;
    return o;
}

QByteArray settingsBytes(qint32 page)
{
    const TOptionen o = settingsWithPage(page);
    return QByteArray(reinterpret_cast<const char *>(&o), sizeof o);
}

QByteArray ansiBytes(const QString &text)
{
    // Gives the Windows-1252 bytes the records hold, so a field's text can be compared with a
    // record's text.
    return ansi::fromUnicode(text);
}

// The expected file from tokens "n:latin:german": record n of `words` with
// these texts and everything else as it was.
QByteArray expectedFile(const QVector<TWort> &words, const QStringList &tokens)
{
    QByteArray bytes;
    // The tokens list records in file order. For example, "4:portam:Tür" writes record 4 next with
    // those two texts in Windows-1252, keeping its page and its learning record.
    for (const QString &token : tokens) {
        const QStringList parts = token.split(QLatin1Char(':'));
        TWort w = words.at(parts.at(0).toInt());
        w.Latein.setText(ansiBytes(parts.at(1)));
        w.Deutsch.setText(ansiBytes(parts.at(2)));
        bytes += recordBytes(w);
    }
    return bytes;
}

// Checks a word the editor entered: texts, page and the values of a new word,
// its eight time stamps one reading taken between `before` and `after`.
void verifyNewWord(const TWort &w, qint32 page, const QByteArray &latin, const QByteArray &german,
                   double before, double after)
{
    QCOMPARE(w.Art, 'L');
    QCOMPARE(w.Lektion, page);
    QCOMPARE(w.Latein.text(), latin);
    QCOMPARE(w.Deutsch.text(), german);
    QCOMPARE(w.Zusatz.length, quint8(0));
    QCOMPARE(w.Status, quint8(4));
    QCOMPARE(w.Ergebnis, quint8(4));
    // The four counts are unsigned, so a sum of zero means each of them is zero.
    QCOMPARE(w.Richtig1 + w.Richtig2 + w.Richtig3 + w.Falsch, 0);
    QCOMPARE(w.Durchgaenge, 0);
    // The record packs its doubles at 4-byte offsets: compare copies.
    const double entered = w.Eingegeben;
    QVERIFY(entered >= before && entered <= after);
    // The braced list also holds copies, so no packed field is bound to a reference.
    for (double stamp : {w.Geuebt, w.Gefragt, w.RichtigAm, w.TagMarke, w.WocheMarke,
                         w.MonatMarke, w.FehlerAm})
        QCOMPARE(stamp, entered);
}

bool hasFocus(QWidget *control)
{
    QWidget *now = focused();
    // Focus inside the control counts too, as with a SpinEdit whose inner line edit holds the
    // focus.
    return now && (now == control || control->isAncestorOf(now));
}

void clickOn(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    // Returns -1 when nothing is selected. The list allows single selection only, so the first
    // selected item is the only one.
    return items.isEmpty() ? -1 : list->row(items.first());
}

} // namespace

// One trainer run in a fresh working folder: the word file and settings file
// as given, the recording seam's plain main window, and the editor.
struct Session : TrainerFixture
{
    // Members are initialised before the constructor body runs, so the editor already exists
    // before the files are written and opened.
    TForm2 editor{state};

    Session(const QVector<TWort> &words, qint32 page)
    {
        folder.write(kWordFile, fileBytes(words));
        folder.write(kSettingsFile, settingsBytes(page));
        state.store.notify = [](const QString &text) { forms::showMessage(text); };
        // openAtStart loads the word file, and LadeOptionen then reads the settings file, whose
        // page the opening tests expect in the page field.
        QVERIFY(state.store.openAtStart());
        state.settings.LadeOptionen();
        // The main window is shown and active first, so the editor opens modally above it as it
        // does in the program.
        windows.mainWindow.show();
        QVERIFY(QTest::qWaitForWindowActive(&windows.mainWindow));
    }

    // Shows the editor modally, as the main window does, and runs `script`
    // inside that showing; a script that leaves the editor open has it closed.
    void open(const std::function<void()> &script)
    {
        // A QVERIFY in the constructor only returns from the constructor, so a failed setup is
        // caught here and the showing is skipped.
        if (QTest::currentTestFailed())
            return;
        bool ran = false;
        // Closes is used because a failed QVERIFY returns from the script early and leaves the
        // editor open, and that must not keep the modal loop running.
        runModal(editor, [&] {
            ran = true;
            // The script runs only once the editor is active, since its keys and focus checks rely
            // on that.
            if (QTest::qWaitForWindowActive(&editor))
                script();
            else
                QTest::qFail("the editor did not become active", __FILE__, __LINE__);
        }, LeftOpen::Closes);
        // ran shows that the timer fired inside the showing, and the next check shows that the
        // showing ended.
        QVERIFY(ran);
        QVERIFY(!editor.isVisible());
    }

    void selectByMouse(int row)
    {
        QListWidget *list = control<QListWidget>(editor, "ListBox1");
        // visualItemRect is in viewport coordinates, so the click goes to the viewport at the
        // entry's centre.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }

    // Tab from the Latin field to the list, then Home and Down as often as needed.
    void selectByKeys(int row)
    {
        clickOn(control<QLineEdit>(editor, "LateinEdit"));
        pressKey(Qt::Key_Tab);
        // Home selects row 0 first, so the number of Down presses equals the target row.
        pressKey(Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            pressKey(Qt::Key_Down);
    }
};

class EditorTest : public BoxRecordingTest
{
    Q_OBJECT

private slots:

    void enterWord_data();
    void enterWord();
    void removeWordClosesTheGap();

    void controls();
    void tabVisitsOnlyLatinFieldAndList();
    void typingCycle();
    void changeWord_data();
    void changeWord();
    void laterOfEqualWordsKeepsItsText();
    void wordsDifferingInCase();
    void deleteEntry_data();
    void deleteEntry();
    void pageChangeWritesBack();
    void editsOfAWriteBack_data();
    void editsOfAWriteBack();
    void pageFieldText_data();
    void pageFieldText();
    void opening_data();
    void opening();
    void unfinishedWordAtClose_data();
    void unfinishedWordAtClose();
    void helpBox();
    void refusesWord102();
    void fileErrorOnCloseKeepsWindowOpen();
};

// ---- the edits of the working set, without a window ----

void EditorTest::enterWord_data()
{
    // index is the slot expected to change, or -1 when no slot should change.
    QTest::addColumn<QStringList>("latins");
    QTest::addColumn<QByteArray>("latin");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("index");

    // This is a full page: kCapacity distinct texts w000, w001, and so on.
    const QStringList full = [] {
        QStringList texts;
        for (int i = 0; i < WordStore::kCapacity; ++i)
            texts << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
        return texts;
    }();
    // The match is case-sensitive and takes the first equal word, so of Amo, amo, amo the entry at
    // slot 1 is updated.
    QTest::newRow("first of equal words") << QStringList{"Amo", "amo", "amo"} << QByteArray("amo")
                                         << int(EntryResult::Updated) << 1;
    // Amo does not match amo, so the new word goes into the next free slot, 1.
    QTest::newRow("case differs") << QStringList{"Amo"} << QByteArray("amo")
                                  << int(EntryResult::Inserted) << 1;
    QTest::newRow("empty page") << QStringList{} << QByteArray("amo") << int(EntryResult::Inserted) << 0;
    // A 90-byte Latin text is still inserted, cut to 80 bytes as the checks below expect.
    QTest::newRow("too long") << QStringList{"amo"} << QByteArray(90, 'x')
                              << int(EntryResult::Inserted) << 1;
    // With no free slot a new word is refused and no slot changes.
    QTest::newRow("full page, new word") << full << QByteArray("novum") << int(EntryResult::Refused) << -1;
    // A word the full page already holds is updated in place even though no slot is free.
    QTest::newRow("full page, known word") << full << QByteArray("w100") << int(EntryResult::Updated) << 100;
}

void EditorTest::enterWord()
{
    QFETCH(QStringList, latins);
    QFETCH(QByteArray, latin);
    QFETCH(int, result);
    QFETCH(int, index);

    // The store is filled by hand through Woerter and Anzahl, with no file read.
    WordStore store(QStringLiteral("unused.dat"));
    for (const QString &text : latins) {
        store.Woerter[store.Anzahl] = practised(7, text.toLatin1().constData(), "alt", store.Anzahl);
        ++store.Anzahl;
    }
    // All kCapacity slots are snapshotted, unused ones too, so a write outside the expected slot
    // shows up.
    QVector<TWort> before(store.Woerter, store.Woerter + WordStore::kCapacity);
    // The German text is 85 bytes, beyond the 80 a record keeps, so the check below sees it cut.
    const QByteArray german(85, 'g');

    // The two clock readings bracket the stamp the entry gets.
    const double earliest = datetime::now();
    // Page 9 differs from the stored page 7, so an update that rewrote the page would fail the
    // byte comparison.
    QCOMPARE(int(TrageWortEin(store, 9, latin, german, QByteArray("z"))), result);
    const double latest = datetime::now();

    // Only an insertion grows Anzahl, by exactly one.
    const int grown = result == int(EntryResult::Inserted) ? 1 : 0;
    QCOMPARE(store.Anzahl, latins.size() + grown);
    for (int i = 0; i < WordStore::kCapacity; ++i) {
        if (i == index)
            continue;
        QCOMPARE(recordBytes(store.Woerter[i]), recordBytes(before.at(i)));
    }
    if (index < 0)
        return;
    const TWort &w = store.Woerter[index];
    QCOMPARE(w.Deutsch.text(), german.left(80));
    QCOMPARE(w.Zusatz.text(), QByteArray("z"));
    if (result == int(EntryResult::Updated)) {
        // Only the two texts change; page, Latin text and learning record stay.
        TWort expected = before.at(index);
        expected.Deutsch.setText(german);
        expected.Zusatz.setText("z");
        QCOMPARE(recordBytes(w), recordBytes(expected));
    } else {
        QCOMPARE(w.Lektion, 9);
        QCOMPARE(w.Latein.text(), latin.left(80));
        QCOMPARE(w.Status, quint8(4));
        const double entered = w.Eingegeben;
        const double lastError = w.FehlerAm;
        // Now, to the millisecond every reader sees; below it lies the computer's tag.
        QVERIFY(wordkey::millisecondOf(entered) >= wordkey::millisecondOf(earliest)
                && wordkey::millisecondOf(entered) <= wordkey::millisecondOf(latest));
        // A new word's last-error stamp must equal its entry stamp exactly.
        QCOMPARE(lastError, entered);
    }
}

void EditorTest::removeWordClosesTheGap()
{
    WordStore store(QStringLiteral("unused.dat"));
    for (const char *latin : {"a", "b", "c", "d"})
        store.Woerter[store.Anzahl++] = testWord(1, latin);

    // Removing index 1 from a, b, c, d leaves a, c, d, and removing index 2 then leaves a, c. The
    // second removal at index 2 lies past Anzahl 2.
    removeWord(store, 1);
    removeWord(store, 2);
    removeWord(store, 2);   // beyond the end: nothing happens
    QCOMPARE(store.Anzahl, 2);
    QCOMPARE(store.Woerter[0].Latein.text(), QByteArray("a"));
    QCOMPARE(store.Woerter[1].Latein.text(), QByteArray("c"));
    // findWord searches only below Anzahl and matches case exactly, so neither C nor the removed d
    // is found.
    QCOMPARE(findWord(store, "c"), 1);
    QCOMPARE(findWord(store, "C"), -1);
    QCOMPARE(findWord(store, "d"), -1);
}

// ---- the window ----

void EditorTest::controls()
{
    // A bare AppState is enough here, because only fixed properties of the controls are read.
    AppState state;
    TForm2 editor(state);
    QCOMPARE(editor.windowTitle(), QStringLiteral("Wörter eingeben"));
    // An equal minimum and maximum size makes the window fixed in size.
    QCOMPARE(editor.minimumSize(), editor.maximumSize());
    QVERIFY(editor.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(control<QLabel>(editor, "Label1")->text(), QStringLiteral("Seite:"));
    QCOMPARE(control<QLabel>(editor, "Label2")->text(), QStringLiteral("Latein:"));
    QCOMPARE(control<QLabel>(editor, "Label3")->text(), QStringLiteral("Deutsch:"));
    QCOMPARE(control<QPushButton>(editor, "Neueswortbutton")->text(), QStringLiteral("&Neues Wort"));
    QCOMPARE(control<QPushButton>(editor, "Button2")->text(), QStringLiteral("Fertig (Esc)"));
    QCOMPARE(control<QPushButton>(editor, "Button1")->text(), QStringLiteral("Eingabehilfe"));
    // The list runs down the window's whole left side (tst_layout checks that
    // nothing overlaps or leaves the window).
    QCOMPARE(control<QListWidget>(editor, "ListBox1")->geometry().topLeft(), QPoint(0, 0));
    // The list must reach the window's bottom edge, not just start at its corner.
    QCOMPARE(control<QListWidget>(editor, "ListBox1")->height(), editor.height());
    QCOMPARE(control<QListWidget>(editor, "ListBox1")->selectionMode(), QAbstractItemView::SingleSelection);
    // The two text fields stand in one column, the German one below.
    const QLineEdit *latin = control<QLineEdit>(editor, "LateinEdit");
    const QLineEdit *german = control<QLineEdit>(editor, "DeutschEdit");
    QCOMPARE(latin->x(), german->x());
    QCOMPARE(latin->width(), german->width());
    QVERIFY(german->y() > latin->geometry().bottom());
    // pageFieldText and opening rely on this range to clamp pages such as 20000 down to 10000.
    QCOMPARE(control<SpinEdit>(editor, "LektionEdit")->minimum(), -10000);
    QCOMPARE(control<SpinEdit>(editor, "LektionEdit")->maximum(), 10000);
    QCOMPARE(control<SpinEdit>(editor, "LektionEdit")->value(), 0);
    // 80 is the text length a record keeps, and typingCycle checks that longer typing is cut to
    // it.
    QCOMPARE(control<QLineEdit>(editor, "LateinEdit")->maxLength(), 80);
    QCOMPARE(control<QLineEdit>(editor, "DeutschEdit")->maxLength(), 80);
}

void EditorTest::tabVisitsOnlyLatinFieldAndList()
{
    Session s(pageSeven(), 7);
    TForm2 &e = s.editor;
    s.open([&] {
        // Each pair gives where the focus starts and where one Tab must put it. Tab leads from the
        // German field to the list and from every other control to the Latin field.
        const QList<QPair<QWidget *, QWidget *>> steps = {
            {control<SpinEdit>(e, "LektionEdit")->lineEdit(), control<QLineEdit>(e, "LateinEdit")}, {control<QLineEdit>(e, "LateinEdit"), control<QListWidget>(e, "ListBox1")},
            {control<QLineEdit>(e, "DeutschEdit"), control<QListWidget>(e, "ListBox1")},               {control<QListWidget>(e, "ListBox1"), control<QLineEdit>(e, "LateinEdit")},
            {control<QPushButton>(e, "Button1"), control<QLineEdit>(e, "LateinEdit")},                 {control<QPushButton>(e, "Neueswortbutton"), control<QLineEdit>(e, "LateinEdit")},
            {control<QPushButton>(e, "Button2"), control<QLineEdit>(e, "LateinEdit")}};
        for (const auto &[from, to] : steps) {
            from->setFocus(Qt::OtherFocusReason);
            QVERIFY(hasFocus(from));
            pressKey(Qt::Key_Tab);
            // On failure the message names the class of the starting widget.
            QVERIFY2(hasFocus(to), qPrintable(from->metaObject()->className()));
        }
        // '.' in the list beeps and still reaches the list.
        control<QListWidget>(e, "ListBox1")->setFocus(Qt::OtherFocusReason);
        typeIntoFocus(QStringLiteral("."));
        QCOMPARE(m_recorder.beeps, QList<int>{1});
        // Arriving by Tab keeps the caret and selects nothing.
        control<QLineEdit>(e, "LateinEdit")->setText(QStringLiteral("laudo"));
        // The caret is placed mid-text so that the check after Tab can tell a kept caret from a
        // moved one.
        control<QLineEdit>(e, "LateinEdit")->setCursorPosition(2);
        control<QListWidget>(e, "ListBox1")->setFocus(Qt::OtherFocusReason);
        pressKey(Qt::Key_Tab);
        QVERIFY(hasFocus(control<QLineEdit>(e, "LateinEdit")));
        QVERIFY(!control<QLineEdit>(e, "LateinEdit")->hasSelectedText());
        QCOMPARE(control<QLineEdit>(e, "LateinEdit")->cursorPosition(), 2);
        // Neither field takes a character that Windows-1252 cannot hold.
        typeIntoFocus(QStringLiteral("ł"));
        QCOMPARE(control<QLineEdit>(e, "LateinEdit")->text(), QStringLiteral("laudo"));
        // The field is cleared so that closing leaves no Latin text behind, which
        // unfinishedWordAtClose shows could otherwise become a word.
        control<QLineEdit>(e, "LateinEdit")->clear();
    });
}

void EditorTest::typingCycle()
{
    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    // 85 characters is five beyond the field's maxLength of 80.
    const QString longLatin(85, QLatin1Char('x'));
    // before and after bracket every stamp written for the two new words, including those written
    // at the close.
    const double before = datetime::now();
    s.open([&] {
        QVERIFY(hasFocus(control<SpinEdit>(e, "LektionEdit")));
        // The list shows the page-7 words of pageSeven in file order, without the page-8 word and
        // the non-word record.
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")), (QStringList{"amo", "laudo", "porta", "amo", "voco"}));

        pressKey(Qt::Key_Return);          // in the page field: "Neues Wort"
        QVERIFY(hasFocus(control<QLineEdit>(e, "LateinEdit")));
        typeIntoFocus(QStringLiteral("amicus"));
        // Return in the Latin field enters the word at once, so the list grows to six and selects
        // it before any German text is typed.
        pressKey(Qt::Key_Return);
        QVERIFY(hasFocus(control<QLineEdit>(e, "DeutschEdit")));
        QCOMPARE(control<QListWidget>(e, "ListBox1")->count(), 6);
        QCOMPARE(control<QListWidget>(e, "ListBox1")->item(5)->text(), QStringLiteral("amicus"));
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), 5);
        typeIntoFocus(QStringLiteral("Freund, Gefährte"));
        QVERIFY(m_recorder.beeps.isEmpty());
        // The keypad Enter key finishes the word just as Return does, and the recorder gets its
        // first beep.
        pressKey(Qt::Key_Enter);
        QCOMPARE(m_recorder.beeps, QList<int>{0});
        QVERIFY(hasFocus(control<QLineEdit>(e, "LateinEdit")));
        // Both fields are emptied for the next word and the list loses its selection.
        QVERIFY(control<QLineEdit>(e, "LateinEdit")->text().isEmpty() && control<QLineEdit>(e, "DeutschEdit")->text().isEmpty());
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), -1);

        typeIntoFocus(longLatin);
        QCOMPARE(control<QLineEdit>(e, "LateinEdit")->text(), longLatin.left(80));
        pressKey(Qt::Key_Return);
        // € is byte 0x80 in Windows-1252, which is the byte verifyNewWord expects below.
        typeIntoFocus(QStringLiteral("€uro"));
        pressKey(Qt::Key_Return);
        QCOMPARE(s.wordFile(), fileBytes(words));   // nothing written before the closing
        pressKey(Qt::Key_Escape);
    });
    const double after = datetime::now();

    const QByteArray file = s.wordFile();
    // Nine records: the seven original ones unchanged, then the two new words appended.
    QCOMPARE(file.size(), 9 * kRecordSize);
    QCOMPARE(file.left(7 * kRecordSize), fileBytes(words));
    const QVector<TWort> records = recordsOf(file);
    verifyNewWord(records.at(7), 7, "amicus", "Freund, Gef\xe4hrte", before, after);
    // The Latin text is stored cut to 80 x's.
    verifyNewWord(records.at(8), 7, QByteArray(80, 'x'), "\x80uro", before, after);
    // Only the page is stored, and since it is still 7 the settings file is byte for byte the
    // same.
    QCOMPARE(s.folder.read(kSettingsFile), settingsBytes(7));
}

void EditorTest::changeWord_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<QString>("latin");     // null: left as shown
    QTest::addColumn<QString>("german");    // null: left as shown
    QTest::addColumn<QStringList>("file");

    // Row 1 is laudo (record 2). Only its German text changes, so every record keeps its place.
    QTest::newRow("German text in place")
        << 1 << true << QString() << QStringLiteral("preisen")
        << QStringList{"0:amo:lieben", "1:sum:sein", "2:laudo:preisen", "3:fremd:kein Wort",
                       "4:porta:Tür", "5:amo:anhänglich sein", "6:voco:rufen"};
    // Row 2 is porta (record 4). Its new Latin text moves it behind all the others, keeping its
    // German text Tür.
    QTest::newRow("renamed word moves to the end")
        << 2 << false << QStringLiteral("portam") << QString()
        << QStringList{"0:amo:lieben", "1:sum:sein", "2:laudo:loben", "3:fremd:kein Wort",
                       "5:amo:anhänglich sein", "6:voco:rufen", "4:portam:Tür"};
    // laudo is renamed to porta. Record 4 is kept as it was and record 2 goes to the end with the
    // new texts, so the file then holds porta twice.
    QTest::newRow("renamed to another word's text")
        << 1 << true << QStringLiteral("porta") << QStringLiteral("schmücken")
        << QStringList{"0:amo:lieben", "1:sum:sein", "3:fremd:kein Wort", "4:porta:Tür",
                       "5:amo:anhänglich sein", "6:voco:rufen", "2:porta:schmücken"};
    // The later of two equal words selected: the earlier one takes the new
    // text, and the German text shown goes to it.
    QTest::newRow("later of equal words renamed")
        << 3 << false << QStringLiteral("amavi") << QString()
        << QStringList{"1:sum:sein", "2:laudo:loben", "3:fremd:kein Wort", "4:porta:Tür",
                       "5:amo:anhänglich sein", "6:voco:rufen", "0:amavi:anhänglich sein"};
}

void EditorTest::changeWord()
{
    QFETCH(int, row);
    QFETCH(bool, byMouse);
    QFETCH(QString, latin);
    QFETCH(QString, german);
    QFETCH(QStringList, file);

    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    s.open([&] {
        // The store holds the page's words with the same indexes as the list rows, so this copy,
        // taken before any edit, is what the fields must show.
        const TWort shown = s.state.store.Woerter[row];
        if (byMouse)
            s.selectByMouse(row);
        else
            s.selectByKeys(row);
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), row);
        QCOMPARE(ansiBytes(control<QLineEdit>(e, "LateinEdit")->text()), shown.Latein.text());
        QCOMPARE(ansiBytes(control<QLineEdit>(e, "DeutschEdit")->text()), shown.Deutsch.text());

        // Return in the list puts the focus into the Latin field while the word stays shown.
        pressKey(Qt::Key_Return);
        QVERIFY(hasFocus(control<QLineEdit>(e, "LateinEdit")));
        if (!latin.isNull()) {
            // Selecting all first makes the typed text replace the old one.
            control<QLineEdit>(e, "LateinEdit")->selectAll();
            typeIntoFocus(latin);
        }
        // Leaving the Latin field by Return enters its text, and the selected list entry then
        // reads that text.
        pressKey(Qt::Key_Return);
        QVERIFY(hasFocus(control<QLineEdit>(e, "DeutschEdit")));
        QCOMPARE(control<QListWidget>(e, "ListBox1")->selectedItems().value(0)->text(), control<QLineEdit>(e, "LateinEdit")->text());
        if (!german.isNull()) {
            control<QLineEdit>(e, "DeutschEdit")->selectAll();
            typeIntoFocus(german);
        }
        // Return in the German field finishes the word and empties both fields.
        pressKey(Qt::Key_Return);
        QVERIFY(control<QLineEdit>(e, "LateinEdit")->text().isEmpty() && control<QLineEdit>(e, "DeutschEdit")->text().isEmpty());
        pressKey(Qt::Key_Escape);
    });
    QCOMPARE(s.wordFile(), expectedFile(words, file));
}

void EditorTest::laterOfEqualWordsKeepsItsText()
{
    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    s.open([&] {
        // Row 3 is the second amo (record 5), and the German field shows that record's own text
        // rather than the first amo's.
        s.selectByMouse(3);
        QCOMPARE(control<QLineEdit>(e, "DeutschEdit")->text(), QStringLiteral("anhänglich sein"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Return);   // leaves the Latin field with the text the list holds
        // Entering the unchanged text leaves both amo records as they were, so the file stays
        // identical byte for byte.
        QVERIFY(control<QLineEdit>(e, "LateinEdit")->text().isEmpty() && control<QLineEdit>(e, "DeutschEdit")->text().isEmpty());
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), -1);
        QVERIFY(hasFocus(control<QLineEdit>(e, "LateinEdit")));
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")), (QStringList{"amo", "laudo", "porta", "amo", "voco"}));
        pressKey(Qt::Key_Escape);
    });
    QCOMPARE(s.wordFile(), fileBytes(words));
}

void EditorTest::wordsDifferingInCase()
{
    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    s.open([&] {
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("Amo"));
        pressKey(Qt::Key_Return);
        // A new word of its own, and the list selects the first entry that
        // reads alike; the fields keep what was typed.
        QCOMPARE(control<QListWidget>(e, "ListBox1")->count(), 6);
        // Row 0 is the first amo, even though the new word was entered as Amo.
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), 0);
        QCOMPARE(control<QLineEdit>(e, "LateinEdit")->text(), QStringLiteral("Amo"));
        QCOMPARE(control<QLineEdit>(e, "DeutschEdit")->text(), QString());
        typeIntoFocus(QStringLiteral("Liebe"));
        pressKey(Qt::Key_Return);
        pressKey(Qt::Key_Escape);
    });
    const QByteArray file = s.wordFile();
    QCOMPARE(file.left(7 * kRecordSize), fileBytes(words));
    const QVector<TWort> records = recordsOf(file);
    QCOMPARE(records.size(), 8);
    // A lower bound of 0 accepts any stamp, so only the upper bound is checked here.
    verifyNewWord(records.at(7), 7, "Amo", "Liebe", 0, datetime::now());
}

void EditorTest::deleteEntry_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // selectedAfter is the row that stays selected after the deletion, or -1 for none.
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QStringList>("file");

    // Deleting porta (row 2, record 4) leaves the second amo selected in row 2.
    QTest::newRow("middle entry")
        << 2 << Qt::KeyboardModifiers() << 2
        << QStringList{"0:amo:lieben", "1:sum:sein", "2:laudo:loben", "3:fremd:kein Wort",
                       "5:amo:anhänglich sein", "6:voco:rufen"};
    // Deleting voco, the last entry, with Shift held leaves nothing selected.
    QTest::newRow("last entry, with Shift")
        << 4 << Qt::KeyboardModifiers(Qt::ShiftModifier) << -1
        << QStringList{"0:amo:lieben", "1:sum:sein", "2:laudo:loben", "3:fremd:kein Wort",
                       "4:porta:Tür", "5:amo:anhänglich sein"};
    // With the second amo selected, Ctrl+Delete removes record 0, the first amo, from the file,
    // while record 5 stays.
    QTest::newRow("later of equal words, with Ctrl")
        << 3 << Qt::KeyboardModifiers(Qt::ControlModifier) << 3
        << QStringList{"1:sum:sein", "2:laudo:loben", "3:fremd:kein Wort", "4:porta:Tür",
                       "5:amo:anhänglich sein", "6:voco:rufen"};
}

void EditorTest::deleteEntry()
{
    QFETCH(int, row);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, selectedAfter);
    QFETCH(QStringList, file);

    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    s.open([&] {
        s.selectByMouse(row);
        QVERIFY(!control<QLineEdit>(e, "LateinEdit")->text().isEmpty());
        pressKey(Qt::Key_Delete, modifiers);
        // The list shrinks from five entries to four, but the check below shows the file still
        // unchanged until the close.
        QCOMPARE(control<QListWidget>(e, "ListBox1")->count(), 4);
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), selectedAfter);
        QVERIFY(control<QLineEdit>(e, "LateinEdit")->text().isEmpty() && control<QLineEdit>(e, "DeutschEdit")->text().isEmpty());
        QCOMPARE(s.wordFile(), fileBytes(words));
        if (selectedAfter >= 0) {
            // Clicking the entry that is selected already shows its word.
            s.selectByMouse(selectedAfter);
            QCOMPARE(ansiBytes(control<QLineEdit>(e, "LateinEdit")->text()), s.state.store.Woerter[selectedAfter].Latein.text());
            QCOMPARE(ansiBytes(control<QLineEdit>(e, "DeutschEdit")->text()), s.state.store.Woerter[selectedAfter].Deutsch.text());
        }
        pressKey(Qt::Key_Escape);
    });
    QCOMPARE(s.wordFile(), expectedFile(words, file));
}

void EditorTest::pageChangeWritesBack()
{
    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    QByteArray atPageChange;
    const double before = datetime::now();
    s.open([&] {
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("navis"));
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("Schiff"));
        pressKey(Qt::Key_Return);

        // Row 1 selects laudo, whose texts stay in the fields through the page change.
        s.selectByMouse(1);
        clickOn(control<SpinEdit>(e, "LektionEdit")->lineEdit());
        control<SpinEdit>(e, "LektionEdit")->lineEdit()->selectAll();
        // Typing 8 over the selected page text changes the page at once, which writes navis back
        // under page 7.
        typeIntoFocus(QStringLiteral("8"));
        // The file is captured right after the page change, before the editor closes.
        atPageChange = s.wordFile();
        QCOMPARE(s.state.store.AktuelleLektion, 8);
        // Page 8 holds only sum, and no entry is selected.
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")), QStringList{"sum"});
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), -1);
        // The fields keep the word shown before; leaving the Latin field
        // enters it into the new page.
        QCOMPARE(control<QLineEdit>(e, "LateinEdit")->text(), QStringLiteral("laudo"));
        QCOMPARE(control<QLineEdit>(e, "DeutschEdit")->text(), QStringLiteral("loben"));
        clickOn(control<QLineEdit>(e, "LateinEdit"));
        pressKey(Qt::Key_Return);
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")), (QStringList{"sum", "laudo"}));
        pressKey(Qt::Key_Escape);
    });
    const double after = datetime::now();

    // The page change appended navis and left the seven old records untouched.
    QCOMPARE(atPageChange.left(7 * kRecordSize), fileBytes(words));
    QCOMPARE(recordsOf(atPageChange).size(), 8);
    verifyNewWord(recordsOf(atPageChange).at(7), 7, "navis", "Schiff", before, after);
    const QByteArray file = s.wordFile();
    // The close kept those eight records and appended laudo as a new page-8 word, while the page-7
    // laudo remains.
    QCOMPARE(file.left(8 * kRecordSize), atPageChange);
    QCOMPARE(recordsOf(file).size(), 9);
    verifyNewWord(recordsOf(file).at(8), 8, "laudo", "loben", before, after);
    // The page field's last value, 8, is what the settings file now holds.
    QCOMPARE(s.folder.read(kSettingsFile), settingsBytes(8));

    // Each write-back put its new word into this computer's history.
    QStringList created;
    // Only Created events are expected, one for each write-back that added a word, in the order
    // the write-backs happened.
    for (const history::Event &e : history::read(s.folder.file(QStringLiteral("Verlauf"))).events) {
        QCOMPARE(e.kind, history::Kind::Created);
        created << QString::fromLatin1(e.latin) + u'@' + QString::number(e.page);
    }
    QCOMPARE(created, (QStringList{"navis@7", "laudo@8"}));
}

// What a write-back tells the history: entered, corrected and deleted words,
// never practice alone; words sharing a stamp (older files) are told apart by Latin.
void EditorTest::editsOfAWriteBack_data()
{
    QTest::addColumn<QVector<TWort>>("loaded");
    QTest::addColumn<QVector<TWort>>("now");
    QTest::addColumn<QStringList>("expected");
    // Serials 1 and 2 give amo and porta the entry stamps 44001 and 44002.
    const TWort amo = practised(7, "amo", "lieben", 1), porta = practised(7, "porta", "Tür", 2);
    TWort corrected = amo;
    corrected.Deutsch.setText("gern haben");
    TWort moved = amo;
    moved.Lektion = 8;
    TWort answered = amo;
    // Only a practice count changes, so the row below expects no event.
    answered.Richtig1 += 1;
    TWort sharing = porta;
    // sharing gets amo's stamp 44001, so only the Latin text tells the two records apart.
    sharing.Eingegeben = amo.Eingegeben;
    TWort sharingCorrected = sharing;
    sharingCorrected.Deutsch.setText("Pforte");
    QTest::newRow("entered") << QVector<TWort>{amo} << QVector<TWort>{amo, porta} << QStringList{"Created porta@7"};
    QTest::newRow("corrected") << QVector<TWort>{amo} << QVector<TWort>{corrected} << QStringList{"Changed amo@7"};
    QTest::newRow("moved_to_a_page") << QVector<TWort>{amo} << QVector<TWort>{moved} << QStringList{"Changed amo@8"};
    // The expected text "Deleted @7" has nothing before the page, so a deleted word's event
    // carries no Latin text.
    QTest::newRow("deleted") << QVector<TWort>{amo, porta} << QVector<TWort>{porta} << QStringList{"Deleted @7"};
    QTest::newRow("practised_only") << QVector<TWort>{amo} << QVector<TWort>{answered} << QStringList{};
    // Only porta's German text differs, and the event names porta, not amo, although both share
    // one stamp.
    QTest::newRow("sharing_a_stamp") << QVector<TWort>{amo, sharing} << QVector<TWort>{amo, sharingCorrected}
                                     << QStringList{"Changed porta@7"};
}

void EditorTest::editsOfAWriteBack()
{
    QFETCH(QVector<TWort>, loaded);
    QFETCH(QVector<TWort>, now);
    QFETCH(QStringList, expected);
    QStringList told;
    // editsOf compares the loaded records with the current ones, and every event carries the given
    // time 46000.5.
    for (const history::Event &e : editsOf(loaded.constData(), int(loaded.size()), now.constData(), int(now.size()), 46000.5)) {
        QCOMPARE(e.time, 46000.5);
        const char *kind = e.kind == history::Kind::Created ? "Created" : e.kind == history::Kind::Changed ? "Changed" : "Deleted";
        told << QString::fromLatin1(kind) + u' ' + QString::fromLatin1(e.latin) + u'@' + QString::number(e.page);
    }
    QCOMPARE(told, expected);
}

void EditorTest::pageFieldText_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("listAfterEachKey");
    QTest::addColumn<QString>("listAfterLeaving");
    QTest::addColumn<int>("page");

    // Typing 1 loads page 1 (unus) and typing 2 then loads page 12. Leaving the field keeps page
    // 12.
    QTest::newRow("12 loads 1, then 12") << QStringLiteral("12") << QStringList{"unus", "duodecim"}
                                         << QStringLiteral("duodecim") << 12;
    // A lone minus loads page -10000, where minimum lies. Adding 5 gives page -5, which has no
    // words, so the list joins to an empty string both then and after leaving.
    QTest::newRow("lone minus") << QStringLiteral("-5") << QStringList{"minimum", ""} << QString() << -5;
    // Backspace empties the field, which loads page -10000, and leaving keeps it.
    QTest::newRow("emptied") << QStringLiteral("\b") << QStringList{"minimum"}
                             << QStringLiteral("minimum") << -10000;
    // Pages 2, 20, 200 and 2000 are empty, and 20000 shows ultra while typing. Leaving clamps the
    // page to 10000, where maximum lies.
    QTest::newRow("beyond the range") << QStringLiteral("20000")
                                      << QStringList{"", "", "", "", "ultra"}
                                      << QStringLiteral("maximum") << 10000;
}

void EditorTest::pageFieldText()
{
    QFETCH(QString, keys);
    QFETCH(QStringList, listAfterEachKey);
    QFETCH(QString, listAfterLeaving);
    QFETCH(int, page);

    const QVector<TWort> words = {testWord(1, "unus"),        testWord(12, "duodecim"),
                                  testWord(-10000, "minimum"), testWord(10000, "maximum"),
                                  testWord(20000, "ultra"),    testWord(3, "tres")};
    // The session opens on page 3, so the list starts with tres alone.
    Session s(words, 3);
    TForm2 &e = s.editor;
    s.open([&] {
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")), QStringList{"tres"});
        // Selecting all first makes the first key replace the 3.
        control<SpinEdit>(e, "LektionEdit")->lineEdit()->selectAll();
        for (int i = 0; i < keys.size(); ++i) {
            typeIntoFocus(keys.mid(i, 1));
            QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")).join(QLatin1Char(',')), listAfterEachKey.at(i));
        }
        clickOn(control<QLineEdit>(e, "LateinEdit"));
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")).join(QLatin1Char(',')), listAfterLeaving);
        pressKey(Qt::Key_Escape);
    });
    // The settings file gets the page the field ends on. The word file is untouched, since no word
    // was entered.
    QCOMPARE(s.folder.read(kSettingsFile), settingsBytes(page));
    QCOMPARE(s.wordFile(), fileBytes(words));
}

void EditorTest::opening_data()
{
    QTest::addColumn<int>("seite");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("changedTo");     // -1: the page field did not change

    // The field holds 0 at the first opening: page 0 is loaded first, and a
    // different page comes through the field's change.
    QTest::newRow("first opening on page 5") << 5 << QStringLiteral("5") << QStringList{"quinque"} << 5;
    // Page 0 is already the field's value, so there is no change and AktuelleLektion stays -1.
    QTest::newRow("page of the field") << 0 << QStringLiteral("0") << QStringList{"nihil"} << -1;
    // The field's range cuts 20000 to 10000, and that change loads maximum.
    QTest::newRow("beyond the range") << 20000 << QStringLiteral("10000") << QStringList{"maximum"}
                                      << 10000;
}

void EditorTest::opening()
{
    QFETCH(int, seite);
    QFETCH(QString, pageText);
    QFETCH(QStringList, list);
    QFETCH(int, changedTo);

    const QVector<TWort> words = {testWord(5, "quinque"), testWord(0, "nihil"),
                                  testWord(10000, "maximum")};
    Session s(words, seite);
    TForm2 &e = s.editor;
    s.state.store.AktuelleLektion = -1;   // set only by a change of the page field
    s.open([&] {
        QCOMPARE(s.state.store.AktuelleLektion, changedTo);
        QCOMPARE(control<SpinEdit>(e, "LektionEdit")->text(), pageText);
        QCOMPARE(listTexts(control<QListWidget>(e, "ListBox1")), list);
        QCOMPARE(selectedRow(control<QListWidget>(e, "ListBox1")), -1);
        QVERIFY(hasFocus(control<SpinEdit>(e, "LektionEdit")));
        QCOMPARE(s.wordFile(), fileBytes(words));
        clickOn(control<QPushButton>(e, "Button2"));
    });
    QCOMPARE(s.wordFile(), fileBytes(words));
    // The stored page is the field's value, which for a stored 20000 is 10000.
    QCOMPARE(s.folder.read(kSettingsFile), settingsBytes(pageText.toInt()));
}

void EditorTest::unfinishedWordAtClose_data()
{
    QTest::addColumn<QString>("german");        // null: closed from the Latin field
    QTest::addColumn<QString>("closeBy");
    QTest::addColumn<int>("pageBetween");       // the options window's page in between
    QTest::addColumn<QString>("afterFirst");    // the new word in the file, "latin:german"
    QTest::addColumn<QString>("whileSecond");
    QTest::addColumn<QString>("afterSecond");

    // After Esc in the Latin field, navis is not in the file after the first close. It appears
    // with no German text only once the second showing closes.
    QTest::newRow("Esc in the Latin field")
        << QString() << "esc" << 7 << QString() << QString() << "navis:";
    // Closing by the close box is like Esc at first, but the second opening on page 8 already
    // holds navis in the file.
    QTest::newRow("close box in the Latin field, other page next")
        << QString() << "closebox" << 8 << QString() << "navis:" << "navis:";
    // Return from the Latin field had already entered navis, so the first close writes it with no
    // German text, and Schiff reaches the file only at the second close.
    QTest::newRow("Esc in the German field")
        << QStringLiteral("Schiff") << "esc" << 7 << "navis:" << "navis:" << "navis:Schiff";
    // Clicking Fertig, unlike Esc, writes navis at the first close.
    QTest::newRow("Fertig clicked in the Latin field")
        << QString() << "button" << 7 << "navis:" << "navis:" << "navis:";
}

void EditorTest::unfinishedWordAtClose()
{
    QFETCH(QString, german);
    QFETCH(QString, closeBy);
    QFETCH(int, pageBetween);
    QFETCH(QString, afterFirst);
    QFETCH(QString, whileSecond);
    QFETCH(QString, afterSecond);

    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    // The new word as "latin:german", or empty while the file has none.
    const auto newWordInFile = [&]() -> QString {
        const QVector<TWort> records = recordsOf(s.wordFile());
        if (records.size() == words.size())
            return QString();
        // A second new record, or one off page 7, yields a text that makes the comparison fail.
        if (records.size() != words.size() + 1 || records.last().Lektion != 7)
            return QStringLiteral("unexpected records");
        return QString::fromLatin1(records.last().Latein.text() + ':' + records.last().Deutsch.text());
    };

    s.open([&] {
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("navis"));
        if (!german.isNull()) {
            pressKey(Qt::Key_Return);
            typeIntoFocus(german);
        }
        if (closeBy == QLatin1String("esc"))
            pressKey(Qt::Key_Escape);
        else if (closeBy == QLatin1String("button"))
            clickOn(control<QPushButton>(e, "Button2"));
        else
            e.close();
        // Each way of closing must end the showing.
        QVERIFY(!e.isVisible());
    });
    QCOMPARE(newWordInFile(), afterFirst);
    QCOMPARE(s.folder.read(kSettingsFile), settingsBytes(7));

    // The second opening shows this page in its field, as the first check inside it verifies.
    s.state.settings.Einstellungen.Seite = pageBetween;
    s.open([&] {
        QCOMPARE(control<SpinEdit>(e, "LektionEdit")->value(), pageBetween);
        QCOMPARE(newWordInFile(), whileSecond);
        pressKey(Qt::Key_Escape);
    });
    QCOMPARE(newWordInFile(), afterSecond);
    // Whatever happened at the closes, the seven original records keep their bytes.
    QCOMPARE(s.wordFile().left(words.size() * kRecordSize), fileBytes(words));
}

void EditorTest::helpBox()
{
    Session s(pageSeven(), 7);
    s.open([&] {
        clickOn(control<QPushButton>(s.editor, "Button1"));
        // The help box is recorded while the editor stays open.
        QCOMPARE(m_recorder.boxes.size(), 1);
        QVERIFY(s.editor.isVisible());
    });
    QCOMPARE(m_recorder.boxes.size(), 1);
    const forms::ShownBox box = m_recorder.boxes.first();
    QCOMPARE(int(box.kind), int(forms::BoxKind::Help));
    QCOMPARE(box.caption, QStringLiteral("Hilfe"));
    QCOMPARE(box.text,
             QStringLiteral("Bsp: \"zusammenführen, (ver)einigen\" \r\n\r\n"
                            "Mehrere Bedeutungen können im deutschen Teil mit Komata getrennt werden, "
                            "Dinge, die wegelassen werden dürfen, sind in Klammern zu setzen.\r\n\r\n"
                            "Bsp: \"regere, rego, rexi, rectum\"\r\n\r\n"
                            "Im Fremdsprachigen Teil wird immer nur ein Wort beschrieben, Komata "
                            "werden also ignoriert.\r\n\r\n"
                            "Artikel können im Deutschen weggelassen werden, auch beim Üben."));
}

void EditorTest::refusesWord102()
{
    // A full page 2 of kCapacity words plus one page-3 word, so only page 2's words reach the
    // list.
    QVector<TWort> words;
    for (int i = 0; i < WordStore::kCapacity; ++i)
        words << practised(2, QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1().constData(),
                           "alt", i);
    words << practised(3, "tres", "drei", 200);
    Session s(words, 2);
    TForm2 &e = s.editor;
    s.open([&] {
        // 101 entries, matching the 101-word limit the refusal box names below.
        QCOMPARE(control<QListWidget>(e, "ListBox1")->count(), 101);
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("novum"));
        // Leaving the Latin field tries to enter novum, which the full page refuses with one
        // message box.
        pressKey(Qt::Key_Return);
        QCOMPARE(m_recorder.boxes.size(), 1);
        QCOMPARE(int(m_recorder.boxes.first().kind), int(forms::BoxKind::Message));
        QVERIFY(m_recorder.boxes.first().text.contains(QStringLiteral("höchstens 101 Wörter")));
        QCOMPARE(s.state.store.Anzahl, 101);
        QCOMPARE(control<QListWidget>(e, "ListBox1")->count(), 101);
        // Leaving the German field refuses the same word: no second box.
        typeIntoFocus(QStringLiteral("neu"));
        pressKey(Qt::Key_Return);
        QCOMPARE(s.state.store.Anzahl, 101);
        QCOMPARE(m_recorder.boxes.size(), 1);
        // Another word is refused again, once.
        typeIntoFocus(QStringLiteral("alius"));
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("anderer"));
        pressKey(Qt::Key_Return);
        QCOMPARE(m_recorder.boxes.size(), 2);
        QCOMPARE(s.state.store.Anzahl, 101);

        // A word the page already holds can still be changed.
        m_recorder.boxes.clear();
        // w050 is already on the page, so its German text is replaced with no box.
        typeIntoFocus(QStringLiteral("w050"));
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("geändert"));
        pressKey(Qt::Key_Return);
        QVERIFY(m_recorder.boxes.isEmpty());
        pressKey(Qt::Key_Escape);
    });
    QVector<TWort> expected = words;
    // ä is byte 0xE4 in Windows-1252. Only record 50's German text differs from the original file.
    expected[50].Deutsch.setText("ge\xe4ndert");
    QCOMPARE(s.wordFile(), fileBytes(expected));
}

void EditorTest::fileErrorOnCloseKeepsWindowOpen()
{
    const QVector<TWort> words = pageSeven();
    Session s(words, 7);
    TForm2 &e = s.editor;
    s.open([&] {
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("navis"));
        pressKey(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("Schiff"));
        pressKey(Qt::Key_Return);

        // Another program left half a record at the end of the word file.
        s.folder.write(kWordFile, fileBytes(words) + QByteArray(100, 'z'));
        // The 100 stray bytes make the write on Escape fail, so an Error box is shown and the
        // editor stays open.
        pressKey(Qt::Key_Escape);
        QVERIFY(e.isVisible());
        QCOMPARE(m_recorder.boxes.size(), 1);
        QCOMPARE(int(m_recorder.boxes.first().kind), int(forms::BoxKind::Error));
        QCOMPARE(s.folder.read(kSettingsFile), settingsBytes(7));

        // With the file whole again, the second Escape writes and closes. The list still held
        // navis in memory, six entries in all.
        s.folder.write(kWordFile, fileBytes(words));
        QCOMPARE(control<QListWidget>(e, "ListBox1")->count(), 6);
        pressKey(Qt::Key_Escape);
        QVERIFY(!e.isVisible());
    });
    const QVector<TWort> records = recordsOf(s.wordFile());
    // Eight whole records: the seven originals plus navis, with the stray bytes gone.
    QCOMPARE(records.size(), 8);
    QCOMPARE(records.last().Latein.text(), QByteArray("navis"));
    QCOMPARE(records.last().Deutsch.text(), QByteArray("Schiff"));
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test.
QTEST_MAIN(EditorTest)
#include "tst_editor.moc"
