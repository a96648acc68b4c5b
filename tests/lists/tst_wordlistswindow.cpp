// The window Wortlisten on the offscreen platform: the preview marks refused
// rows with their reasons, "Übernehmen" is offered only for a clean list and
// appends to the word file of the working folder, and the export buttons'
// work reaches the files.
#include "controls.h"
#include "records.h"
#include "testfolder.h"
#include "wordlistswindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using lists::WordListsWindow;

namespace {

// Returns true at once if the window is not busy. Otherwise it waits up to 30 seconds for the idle
// signal, and false means that time ran out.
bool waitIdle(WordListsWindow &window)
{
    if (!window.isBusy())
        return true;
    QSignalSpy idle(&window, &WordListsWindow::idle);
    return idle.wait(30000);
}

// Shows the window and its preview of `list` once both are read.
bool showsList(WordListsWindow &window, const QString &list)
{
    window.show();
    if (!waitIdle(window))
        return false;
    // The list is opened only after the first idle, so its preview is read while the window is not
    // busy with anything else.
    window.openList(list);
    return waitIdle(window);
}

// A cell without an item reads as an empty string, so an empty reason column compares equal to "".
QStringList rowTexts(const QTableWidget *table, int row)
{
    QStringList texts;
    for (int c = 0; c < table->columnCount(); ++c)
        texts << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return texts;
}

} // namespace

class TestWordListsWindow : public QObject
{
    Q_OBJECT

private slots:
    void previewMarksRefusedRows();
    void takesACleanList();
    void pageForAllRowsThroughTheKeyboard();
    void exportsChosenPage();
    void withoutWordFileNothingToTake();
    void failedTakeKeepsPreview();
    void reasonsStayInView();
};

void TestWordListsWindow::previewMarksRefusedRows()
{
    TestFolder folder;
    const QByteArray wordFile = fileBytes({testWord(3, "amare", "lieben")});
    folder.write("vokabix2.dat", wordFile);
    // The list has a header line and three data rows: one valid, one with empty Latin text, and
    // one whose German ends in the UTF-8 bytes of "ł", which the reason quotes.
    folder.write("liste.csv", "Seite;Latein;Deutsch\n3;rosa;Rose\n3;;leer\n4;via;Weg \xC5\x82\n");
    WordListsWindow window;
    QVERIFY(showsList(window, folder.file("liste.csv")));

    QCOMPARE(control<QTableWidget>(window, "previewTable")->rowCount(), 3);
    QCOMPARE(rowTexts(control<QTableWidget>(window, "previewTable"), 0), QStringList({"3", "rosa", "Rose", ""}));
    QCOMPARE(control<QTableWidget>(window, "previewTable")->verticalHeaderItem(1)->text(), QStringLiteral("3"));
    QCOMPARE(rowTexts(control<QTableWidget>(window, "previewTable"), 1).at(3), QStringLiteral("Zeile 3, Feld „Latein“: Der lateinische Text fehlt."));
    QVERIFY(rowTexts(control<QTableWidget>(window, "previewTable"), 2).at(3).contains(QStringLiteral("„ł“")));
    // Refused rows get one background across all their cells, different from the background of an
    // accepted row.
    QVERIFY(control<QTableWidget>(window, "previewTable")->item(0, 1)->background() != control<QTableWidget>(window, "previewTable")->item(1, 1)->background());
    QCOMPARE(control<QTableWidget>(window, "previewTable")->item(1, 1)->background(), control<QTableWidget>(window, "previewTable")->item(2, 0)->background());
    QVERIFY(control<QLabel>(window, "previewLabel")->text().contains(QStringLiteral("2 von 3 Zeilen sind abgelehnt")));
    QVERIFY(!control<QPushButton>(window, "takeButton")->isEnabled());
    // Clicking the disabled button must not start anything: the word file stays unchanged.
    QTest::mouseClick(control<QPushButton>(window, "takeButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QCOMPARE(folder.read("vokabix2.dat"), wordFile);
}

void TestWordListsWindow::takesACleanList()
{
    TestFolder folder;
    QVector<TWort> existing;
    // 100 records on page 3. As the message below states, a page may hold at most 101 words.
    for (int i = 0; i < 100; ++i)
        existing << testWord(3, "alt", "alt");
    const QByteArray wordFile = fileBytes(existing);
    folder.write("vokabix2.dat", wordFile);
    // Page 3 has room for one more word only: the preview counts the file.
    folder.write("liste.csv", "3;rosa;Rose\n5;via;Weg\n5;rex;K\xC3\xB6nig\n3;mare;Meer\n");
    WordListsWindow window;
    QVERIFY(showsList(window, folder.file("liste.csv")));
    QCOMPARE(rowTexts(control<QTableWidget>(window, "previewTable"), 3).at(3),
             QStringLiteral("Zeile 4: Seite 3 hätte damit mehr als 101 Wörter (100 stehen schon in der Wörterdatei)."));
    QVERIFY(!control<QPushButton>(window, "takeButton")->isEnabled());

    // The list is rewritten without mare and opened again, and the preview is built anew from it.
    folder.write("liste.csv", "3;rosa;Rose\n5;via;Weg\n5;rex;K\xC3\xB6nig\n");
    window.openList(folder.file("liste.csv"));
    QVERIFY(waitIdle(window));
    QVERIFY(control<QPushButton>(window, "takeButton")->isEnabled());
    QVERIFY(control<QLabel>(window, "previewLabel")->text().contains(QStringLiteral("Alle 3 Zeilen sind in Ordnung")));
    QTest::mouseClick(control<QPushButton>(window, "takeButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));

    QCOMPARE(control<QLabel>(window, "resultLabel")->text(),
             QStringLiteral("Übernommen: 3 Wörter: 1 auf Seite 3, 2 auf Seite 5."));
    const QVector<TWort> after = recordsOf(folder.read("vokabix2.dat"));
    QCOMPARE(after.size(), 103);
    // New words are appended: the old file stays unchanged as the prefix of the new one.
    QCOMPARE(folder.read("vokabix2.dat").left(wordFile.size()), wordFile);
    // Records are compared byte for byte, with Eingegeben taken from the stored record, so
    // Eingegeben is the only field left free. The UTF-8 ö of the list is stored as the single byte
    // F6.
    QCOMPARE(recordBytes(after[100]), recordBytes(newWord(3, "rosa", "Rose", {}, after[100].Eingegeben)));
    QCOMPARE(recordBytes(after[102]), recordBytes(newWord(5, "rex", "K\xF6nig", {}, after[102].Eingegeben)));
    // Eingegeben rises strictly in the order of the list's lines.
    QVERIFY(after[100].Eingegeben < after[101].Eingegeben && after[101].Eingegeben < after[102].Eingegeben);
    QVERIFY(!control<QPushButton>(window, "takeButton")->isEnabled());  // the same list is not taken twice by accident
    // The page box holds one entry more than the pages, with the pages after it. After the take,
    // page 5 is listed last, at index 2.
    QCOMPARE(control<QComboBox>(window, "pageCombo")->count(), 3);
    QCOMPARE(control<QComboBox>(window, "pageCombo")->itemText(2), QStringLiteral("Seite 5"));
}

void TestWordListsWindow::pageForAllRowsThroughTheKeyboard()
{
    TestFolder folder;
    // The word file exists but is empty. This differs from a missing file, which
    // withoutWordFileNothingToTake covers.
    folder.write("vokabix2.dat", QByteArray());
    folder.write("liste.txt", "amare\tlieben\nrosa\tRose\n");
    WordListsWindow window;
    window.show();
    // Key clicks sent to the window reach it only when it is active, so the test waits for that
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(waitIdle(window));
    window.openList(folder.file("liste.txt"));
    QVERIFY(waitIdle(window));
    QVERIFY(control<QLabel>(window, "previewLabel")->text().contains(QStringLiteral("Die Liste nennt keine Seiten")));
    QVERIFY(!control<QPushButton>(window, "takeButton")->isEnabled());

    // The box's own letter ticks it, as a click a moment later: the test
    // waits for it, or the click would come during later steps.
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QVERIFY(control<QCheckBox>(window, "pageCheck")->hasFocus());
    QTRY_VERIFY(control<QCheckBox>(window, "pageCheck")->isChecked());
    QVERIFY(waitIdle(window));
    QTest::keyClick(control<QCheckBox>(window, "pageCheck"), Qt::Key_Tab);
    QVERIFY(control<QSpinBox>(window, "pageSpin")->hasFocus());
    // The old value is selected first so that typing "42" replaces it instead of adding digits to
    // it.
    control<QSpinBox>(window, "pageSpin")->selectAll();
    QTest::keyClicks(control<QSpinBox>(window, "pageSpin"), "42");
    // Return commits the value; the preview then shows page 42 on every row and the take is
    // allowed.
    QTest::keyClick(control<QSpinBox>(window, "pageSpin"), Qt::Key_Return);
    QVERIFY(waitIdle(window));
    QCOMPARE(rowTexts(control<QTableWidget>(window, "previewTable"), 1), QStringList({"42", "rosa", "Rose", ""}));
    QVERIFY(control<QPushButton>(window, "takeButton")->isEnabled());
    control<QPushButton>(window, "takeButton")->setFocus();
    // Space on the focused button clicks it, as the mouse does in the other tests.
    QTest::keyClick(control<QPushButton>(window, "takeButton"), Qt::Key_Space);
    QVERIFY(waitIdle(window));
    QCOMPARE(control<QLabel>(window, "resultLabel")->text(), QStringLiteral("Übernommen: 2 Wörter auf Seite 42."));
    QCOMPARE(recordsOf(folder.read("vokabix2.dat")).size(), 2);
}

void TestWordListsWindow::exportsChosenPage()
{
    TestFolder folder;
    folder.write("vokabix2.dat", fileBytes({testWord(2, "amare", "lieben"), testWord(1, "rosa", "Rose"),
                                            testWord(2, "via", "Weg")}));
    WordListsWindow window;
    window.show();
    QVERIFY(waitIdle(window));
    // Records on pages 2, 1 and 2 give two pages, plus the extra entry.
    QCOMPARE(control<QComboBox>(window, "pageCombo")->count(), 3);
    control<QComboBox>(window, "pageCombo")->setCurrentIndex(control<QComboBox>(window, "pageCombo")->findText(QStringLiteral("Seite 2")));
    window.exportTo(folder.file("seite2.csv"));
    QVERIFY(waitIdle(window));
    // Only the page-2 words are written, in the word file's order. The file has a BOM, a header,
    // and CRLF line ends.
    QCOMPARE(folder.read("seite2.csv"), QByteArray("\xEF\xBB\xBFSeite;Latein;Deutsch\r\n2;amare;lieben\r\n2;via;Weg\r\n"));
    QCOMPARE(control<QLabel>(window, "resultLabel")->text(), QStringLiteral("2 Wörter von Seite 2 als Liste gespeichert."));
    window.savePdfTo(folder.file("seite2.pdf"));
    QVERIFY(waitIdle(window));
    // Only the "%PDF" signature at the start is checked, not the content.
    QVERIFY(folder.read("seite2.pdf").startsWith("%PDF"));
    QCOMPARE(control<QLabel>(window, "resultLabel")->text(), QStringLiteral("2 Wörter von Seite 2 als PDF gespeichert."));

    // Neither goes over the word file.
    const QByteArray wordFile = folder.read("vokabix2.dat");
    window.exportTo(folder.file("vokabix2.dat"));
    QVERIFY(waitIdle(window));
    QVERIFY(control<QLabel>(window, "resultLabel")->text().contains(QStringLiteral("wird nicht überschrieben")));
    window.savePdfTo(folder.file("vokabix2.dat"));
    QVERIFY(waitIdle(window));
    QVERIFY(control<QLabel>(window, "resultLabel")->text().contains(QStringLiteral("wird nicht überschrieben")));
    QCOMPARE(folder.read("vokabix2.dat"), wordFile);
}

void TestWordListsWindow::withoutWordFileNothingToTake()
{
    TestFolder folder;
    folder.write("liste.csv", "Seite;Latein;Deutsch\n3;rosa;Rose\n");
    WordListsWindow window;
    // The preview still works without a word file, but nothing can be taken, and viewing must not
    // create the file.
    QVERIFY(showsList(window, folder.file("liste.csv")));
    QCOMPARE(rowTexts(control<QTableWidget>(window, "previewTable"), 0), QStringList({"3", "rosa", "Rose", ""}));
    QVERIFY(control<QLabel>(window, "previewLabel")->text().contains(QStringLiteral("keine Wörterdatei „vokabix2.dat“")));
    QVERIFY(!control<QPushButton>(window, "takeButton")->isEnabled());
    QVERIFY(!QFileInfo::exists(folder.file("vokabix2.dat")));
}

void TestWordListsWindow::failedTakeKeepsPreview()
{
    TestFolder folder;
    folder.write("vokabix2.dat", fileBytes({testWord(3, "amare", "lieben")}));
    folder.write("liste.csv", "Seite;Latein;Deutsch\n3;rosa;Rose\n3;via;Weg\n");
    WordListsWindow window;
    QVERIFY(showsList(window, folder.file("liste.csv")));
    QVERIFY(control<QPushButton>(window, "takeButton")->isEnabled());
    // The word file is gone between the preview and the click.
    QVERIFY(QFile::remove(folder.file("vokabix2.dat")));
    QTest::mouseClick(control<QPushButton>(window, "takeButton"), Qt::LeftButton);
    QVERIFY(waitIdle(window));
    QVERIFY(control<QLabel>(window, "resultLabel")->text().startsWith(QStringLiteral("Nichts übernommen.")));
    // After the failure, the preview keeps both of its rows, so the list can be taken again.
    QCOMPARE(control<QTableWidget>(window, "previewTable")->rowCount(), 2);
    QCOMPARE(rowTexts(control<QTableWidget>(window, "previewTable"), 1), QStringList({"3", "via", "Weg", ""}));
}

void TestWordListsWindow::reasonsStayInView()
{
    TestFolder folder;
    folder.write("vokabix2.dat", fileBytes({testWord(3, "amare", "lieben")}));
    const QByteArray longText(81, 'W');
    // The first row has 81 characters of Latin text; the second gives "sieben" as its page, which
    // is not a number.
    folder.write("liste.csv", "Seite;Latein;Deutsch\n3;" + longText + ";lang\nsieben;via;Weg\n");
    WordListsWindow window;
    QVERIFY(showsList(window, folder.file("liste.csv")));
    const QTableWidget *table = control<QTableWidget>(window, "previewTable");
    // The reason column starts well inside the table, and the tip holds the whole text.
    QVERIFY(table->columnViewportPosition(3) < table->viewport()->width() * 3 / 4);
    QVERIFY(table->item(0, 1)->toolTip().startsWith(QString::fromLatin1(longText)));
    QVERIFY(table->item(0, 1)->toolTip().contains(QStringLiteral("81 Zeichen")));
    // A page that could not be read is shown as the list gives it.
    QCOMPARE(rowTexts(table, 1).at(0), QStringLiteral("sieben"));
}

// The window is a widget, so this test needs a full application object.
QTEST_MAIN(TestWordListsWindow)
#include "tst_wordlistswindow.moc"
