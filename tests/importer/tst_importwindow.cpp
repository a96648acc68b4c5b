/*
 * Drives the page import window TForm1 through real key and mouse input. Every test builds a
 * TestFolder, writes import.dat and vokabix2.dat as the row needs, shows the window and waits
 * until it is active. One test checks the captions, notice text, layout and tab order as opened.
 * Another types a page into the SpinEdit and presses the button by mouse, Enter or Space, then
 * compares the word file byte for byte with the reset records from importfixtures. A third checks
 * the single box that BoxRecordingTest's m_recorder collects for a missing or damaged file, and
 * what each file holds afterwards.
 */
#include "boxes.h"
#include "controls.h"
#include "fileerror.h"
#include "importfixtures.h"
#include "importwindow.h"
#include "spinedit.h"
#include "testfolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cerrno>

using seitenimport::TForm1;

namespace {

// Page 3 has two records. Pages -2 and 0 serve the sign case and the case where the field holds no
// number.
const TWort kPage3a = usedWord(3, "amare", 45003.25);
const TWort kPage3b = usedWord(3, "laudare", 45003.5);
const TWort kPageMinus2 = usedWord(-2, "servus", 45010);
const TWort kPage0 = usedWord(0, "nihil", 45020);

QByteArray importFile()
{
    // Page 3's records are not next to each other; the expected bytes join them in file order,
    // kPage3a before kPage3b.
    return fileBytes({usedWord(1, "porta", 45001), kPage3a, kPage0, kPageMinus2, kPage3b,
                      usedWord(5, "lex", 45005)});
}

QByteArray wordFileBefore()
{
    // One record on page 2, so every import must append after bytes that are already there.
    return fileBytes({testWord(2, "amicus", "Freund", 44500.0)});
}

} // namespace

class TestImportWindow : public BoxRecordingTest
{
    Q_OBJECT

private slots:
    void windowAsOpened();
    void importThroughButton_data();
    void importThroughButton();
    void boxes_data();
    void boxes();
};

void TestImportWindow::windowAsOpened()
{
    // An empty folder: opening the window needs neither file.
    TestFolder folder;
    TForm1 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    QCOMPARE(w.windowTitle(), QStringLiteral("Form1"));
    QCOMPARE(w.frameGeometry().size(), QSize(363, 314));
    // Minimum and maximum differ, so the window can be resized.
    QVERIFY(w.minimumSize() != w.maximumSize());
    QCOMPARE(control<QLabel>(w, "Label1")->text(), QStringLiteral("Seite"));
    QCOMPARE(control<QPushButton>(w, "Button1")->text(), QStringLiteral("obige Seitennummer von Ruvald importieren"));
    // The button and the notice below it form one column (tst_layout checks
    // that nothing overlaps, leaves the window or cuts a caption off).
    const QPushButton *button = control<QPushButton>(w, "Button1");
    const QPlainTextEdit *notice = control<QPlainTextEdit>(w, "Memo1");
    QCOMPARE(notice->x(), button->x());
    QCOMPARE(notice->width(), button->width());
    QVERIFY(notice->y() > button->geometry().bottom());
    QVERIFY(control<QPlainTextEdit>(w, "Memo1")->isReadOnly());
    QCOMPARE(control<QPlainTextEdit>(w, "Memo1")->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(control<QPlainTextEdit>(w, "Memo1")->toPlainText(),
             QStringLiteral("ACHTUNG: Wenn Du diese Seite schon selbst eingegeben hast, \n"
                            "dann ist nacher alles doppelt vorhanden! Schau also vorher lieber \n"
                            "nach.\n"
                            "\n"
                            "Es gibt einen kleinen Fehler bei der Erkennung der deutschen \n"
                            "Bedeutung, wenn sie einen deutschen Artikel enth\u00e4lt (z.B. \n"
                            "\"entweder\") und danach etwas in Klammern steht. Es werden dann \n"
                            "nicht alle richtigen Bedeutungen akzeptiert. Um diesen Fehler zu \n"
                            "umgehen, musst du einfach die m\u00f6glichen Bedeutungen mit Komata \n"
                            "anstatt mit Klammern angeben (z.B. \"entweder (-) oder\" wird zu \n"
                            "\"entweder oder, entweder - oder\").\n"
                            "\n"
                            "Gruss\n"
                            "Ruvald"));
    // The notice has 14 lines, counting both empty lines, each kept with its trailing space.
    QCOMPARE(control<QPlainTextEdit>(w, "Memo1")->document()->blockCount(), 14);
    QCOMPARE(control<SpinEdit>(w, "SpinEdit1")->minimum(), 0);
    QCOMPARE(control<SpinEdit>(w, "SpinEdit1")->maximum(), 0);
    QCOMPARE(control<SpinEdit>(w, "SpinEdit1")->value(), 0);

    // Tab order: the button, the page field, the notice.
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(w, "Button1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Focus lands on a widget inside the SpinEdit, so ancestry is checked rather than equality.
    QVERIFY(control<SpinEdit>(w, "SpinEdit1")->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control<QPlainTextEdit>(w, "Memo1"));
}

void TestImportWindow::importThroughButton_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("press");  // "mouse", "enter" or "space"
    QTest::addColumn<int>("presses");
    QTest::addColumn<QByteArray>("appended");

    const QByteArray page3 = importedBytes(kPage3a) + importedBytes(kPage3b);
    // Each press appends the page again, so two presses give page 3 twice.
    QTest::newRow("mouse, page 3") << "3" << "mouse" << 1 << page3;
    QTest::newRow("mouse twice, page 3") << "3" << "mouse" << 2 << page3 + page3;
    QTest::newRow("Enter, page -2") << "-2" << "enter" << 1 << importedBytes(kPageMinus2);
    QTest::newRow("Space, page 3") << "3" << "space" << 1 << page3;
    // Letters cannot be typed; a lone sign is no number either.
    QTest::newRow("Enter, no number reads 0") << "-" << "enter" << 1 << importedBytes(kPage0);
    // Page 4 is not in the import file: nothing is appended and no box appears.
    QTest::newRow("Space, page not held") << "4" << "space" << 1 << QByteArray();
}

void TestImportWindow::importThroughButton()
{
    QFETCH(QString, typed);
    QFETCH(QString, press);
    QFETCH(int, presses);
    QFETCH(QByteArray, appended);

    TestFolder folder;
    folder.write("import.dat", importFile());
    folder.write("vokabix2.dat", wordFileBefore());
    TForm1 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));

    // Tab reaches the page field, and Ctrl+A selects its text so the typed characters replace it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(control<SpinEdit>(w, "SpinEdit1")->text(), typed);
    // Back-tab returns focus to the button before it is pressed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), control<QPushButton>(w, "Button1"));

    for (int i = 0; i < presses; ++i) {
        if (press == "mouse")
            QTest::mouseClick(control<QPushButton>(w, "Button1"), Qt::LeftButton);
        else
            QTest::keyClick(control<QPushButton>(w, "Button1"), press == "enter" ? Qt::Key_Return : Qt::Key_Space);
    }

    // Compared as hex so a wrong byte shows where it lies.
    QCOMPARE(folder.read("vokabix2.dat").toHex(), (wordFileBefore() + appended).toHex());
    // The import file is only read, never changed.
    QCOMPARE(folder.read("import.dat"), importFile());
    QCOMPARE(m_recorder.boxes.size(), 0);
    QVERIFY(w.isVisible());
    // The window stays open and the field keeps the typed page.
    QCOMPARE(control<SpinEdit>(w, "SpinEdit1")->text(), typed);
}

void TestImportWindow::boxes_data()
{
    QTest::addColumn<QByteArray>("importBytes");  // null: no import file
    QTest::addColumn<QByteArray>("wordBytes");    // null: no word file
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("wordBytesAfter");

    // Every row types page 3, so the damaged-file rows expect both page 3 records.
    const int error = int(forms::BoxKind::Error);
    QTest::newRow("no import file")
        << QByteArray() << wordFileBefore() << error
        << QStringLiteral("Die Datei \u201eimport.dat\u201c wurde nicht gefunden.") << wordFileBefore();
    QTest::newRow("no word file")
        << importFile() << QByteArray() << error
        << QStringLiteral("Die Datei \u201evokabix2.dat\u201c wurde nicht gefunden.") << QByteArray();
    // A trailing fragment of 100 bytes: the error box appears, yet page 3's complete records are
    // still appended.
    QTest::newRow("damaged import file")
        << importFile() + recordBytes(kPage3a).left(100) << wordFileBefore() << error
        << QStringLiteral("Die Datei \u201eimport.dat\u201c endet mit einem unvollst\u00e4ndigen "
                          "Eintrag. Die vollst\u00e4ndigen Eintr\u00e4ge der Seite wurden "
                          "\u00fcbernommen.")
        << wordFileBefore() + importedBytes(kPage3a) + importedBytes(kPage3b);
    // Ten stray bytes end the word file. After the import they are gone, page 3 is appended and
    // the box is a Message rather than an Error.
    QTest::newRow("damaged word file")
        << importFile() << wordFileBefore() + QByteArray(10, 'x') << int(forms::BoxKind::Message)
        << QStringLiteral("vokabix2.dat.rest")
        << wordFileBefore() + importedBytes(kPage3a) + importedBytes(kPage3b);
}

void TestImportWindow::boxes()
{
    QFETCH(QByteArray, importBytes);
    QFETCH(QByteArray, wordBytes);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QByteArray, wordBytesAfter);

    TestFolder folder;
    if (!importBytes.isNull())
        folder.write("import.dat", importBytes);
    if (!wordBytes.isNull())
        folder.write("vokabix2.dat", wordBytes);
    TForm1 w;
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "3");

    QTest::mouseClick(control<QPushButton>(w, "Button1"), Qt::LeftButton);

    QCOMPARE(m_recorder.boxes.size(), 1);
    QCOMPARE(int(m_recorder.boxes.first().kind), kind);
    // The store words the note on a repaired word file; it must name the rest file.
    if (kind == int(forms::BoxKind::Message))
        QVERIFY(m_recorder.boxes.first().text.contains(text));
    else
        QCOMPARE(m_recorder.boxes.first().text, text);
    QVERIFY(w.isVisible());
    // A failed attempt creates neither file: each exists afterwards only if the row wrote it.
    QCOMPARE(QFileInfo::exists(folder.file("import.dat")), !importBytes.isNull());
    QCOMPARE(QFileInfo::exists(folder.file("vokabix2.dat")), !wordBytes.isNull());
    QCOMPARE(folder.read("vokabix2.dat").toHex(), wordBytesAfter.toHex());
    if (!importBytes.isNull())
        QCOMPARE(folder.read("import.dat"), importBytes);
}

QTEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
