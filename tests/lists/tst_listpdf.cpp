// The printable list: read back with pdftotext, every word of every page is
// there in file order under its page heading; rows never run off a sheet.
#include "ansitext.h"
#include "listpdf.h"
#include "listwords.h"
#include "records.h"
#include "testfolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// Runs pdftotext with -layout so that the two columns of a row come out on one text line; the
// optional range arguments (such as -f and -l) go before the path, and "-" sends the text to
// standard output, which is read as UTF-8. If the process fails to start or runs past 60 seconds,
// the result is an empty string, so the callers' contains checks fail instead of hanging.
QString pdfText(const QString &path, const QStringList &range = {})
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), QStringList{"-layout"} + range + QStringList{path, "-"});
    if (!process.waitForFinished(60000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestListPdf : public QObject
{
    Q_OBJECT

private slots:
    void holdsEveryWordInOrder();
    void rowsStayOnTheirSheet_data();
    void rowsStayOnTheirSheet();
};

void TestListPdf::holdsEveryWordInOrder()
{
    TestFolder folder;
    // Two full pages and a short one, interleaved in the file as the
    // write-back leaves them; the texts carry Windows-1252 characters.
    QVector<TWort> file;
    // Each pass adds one page 12 word and one page 40 word, plus a page 3 word when i is a
    // multiple of ten. That gives 101 words on page 12, 11 on page 3 (i = 0, 10, …, 100) and 101
    // on page 40, mixed together in the file.
    for (int i = 0; i < 101; ++i) {
        const QByteArray n = QByteArray::number(i);
        file << testWord(12, "verbum" + n + "\xE4", "Wort" + n + " \x80\x84\x93\x94\xDF");
        if (i % 10 == 0)
            file << testWord(3, "res" + n, "Sache\xFC" + n);
        file << testWord(40, "nomen" + n, "Name" + n);
    }
    // Page 40 is not listed, so its words must be dropped. Page 12 is listed first, and the checks
    // below expect its heading and rows before those of page 3.
    const QList<qint32> pages = {12, 3};
    const QVector<TWort> grouped = lists::groupedByPage(file, pages);
    // 101 page 12 words plus 11 page 3 words; none of the page 40 words may remain.
    QCOMPARE(grouped.size(), 101 + 11);
    lists::saveFile(folder.file("liste.pdf"), lists::pdfOfWords(grouped));
    const QString text = pdfText(folder.file("liste.pdf"));
    QVERIFY2(text.contains(QStringLiteral("Seite 12")), qPrintable(text.left(500)));

    // at is a search cursor that only moves forward, so a word can only match text after the
    // previous word's row; this is what enforces file order.
    qsizetype at = text.indexOf(QStringLiteral("Seite 12"));
    for (const TWort &word : grouped) {
        // res0 is the first page 3 word in grouped. The "Seite 3" heading must appear after the
        // last page 12 row, and the "\n" keeps "Seite 3 (Fortsetzung)" or a longer number from
        // matching.
        if (word.Lektion == 3 && word.Latein.text() == "res0") {
            at = text.indexOf(QStringLiteral("Seite 3\n"), at);
            QVERIFY2(at >= 0, "no heading of page 3 after page 12");
        }
        // Both columns of a row stand on one line of the text, in order.
        const QString row = QRegularExpression::escape(ansi::toUnicode(word.Latein.text())) + QStringLiteral(" +")
            + QRegularExpression::escape(ansi::toUnicode(word.Deutsch.text())) + QStringLiteral("\\s*\\n");
        // The pattern is not anchored, so headings or blank lines between rows are skipped, but
        // the German text must end its line.
        const QRegularExpressionMatch match = QRegularExpression(row).match(text, at);
        QVERIFY2(match.hasMatch(), qPrintable(QString::fromLatin1(word.Latein.text())));
        at = match.capturedEnd();
    }
    // No page 40 word may reach the PDF.
    QVERIFY(!text.contains(QStringLiteral("nomen")));
    // Page 12 continues on a second sheet under a repeated heading.
    QVERIFY(pdfText(folder.file("liste.pdf"), {"-f", "2", "-l", "2"}).contains(QStringLiteral("Seite 12 (Fortsetzung)")));
}

void TestListPdf::rowsStayOnTheirSheet_data()
{
    QTest::addColumn<QList<double>>("heights");
    QTest::addColumn<QList<qint32>>("pages");
    QTest::addColumn<int>("sheets");
    // Sheet height 100, heading 10, header 5, gap 5.
    QTest::newRow("fits_exactly") << QList<double>(17, 5.0) << QList<qint32>(17, 1) << 1;
    QTest::newRow("one_more_row_moves") << QList<double>(18, 5.0) << QList<qint32>(18, 1) << 2;
    // Page 1 fills 10 + 5 + 40 + 40 = 95, which leaves no room for page 2's heading, header and
    // 20-high row. The test expects all three on sheet 2.
    QTest::newRow("heading_not_alone_at_bottom")
        << QList<double>{40, 40, 20} << QList<qint32>{1, 1, 2} << 2;
    // 10 + 5 + 30 + 30 = 75, and a third row would reach 105. So the five rows take 2 + 2 + 1 rows
    // on three sheets.
    QTest::newRow("tall_rows") << QList<double>{30, 30, 30, 30, 30} << QList<qint32>{1, 1, 1, 1, 1} << 3;
}

void TestListPdf::rowsStayOnTheirSheet()
{
    QFETCH(QList<double>, heights);
    QFETCH(QList<qint32>, pages);
    QFETCH(int, sheets);
    QVector<TWort> words;
    for (qint32 page : pages)
        words << testWord(page, "x");
    int index = 0;
    QHash<const TWort *, double> heightOf;
    // The keys are addresses of the elements of words, so words must not be resized after this
    // point. The lambda below finds a height only for a reference into this very vector; any other
    // TWort gets the hash default of 0.
    for (const TWort &w : words)
        heightOf.insert(&w, heights[index++]);
    const QVector<lists::SheetItem> items = lists::layoutSheets(
        words, {QSizeF(200, 100), 10, 5, 5}, [&](const TWort &w) { return heightOf.value(&w); });

    int rows = 0, lastSheet = 0;
    QSet<int> sheetsWithHeader;
    for (int i = 0; i < items.size(); ++i) {
        const lists::SheetItem &item = items[i];
        // Each item, whatever its kind, must lie within the sheet's height of 0 to 100.
        QVERIFY(item.rect.top() >= 0 && item.rect.bottom() <= 100);
        // Items come in sheet order, and sheet numbers start at 0.
        QVERIFY(item.sheet >= lastSheet);
        lastSheet = item.sheet;
        if (item.kind == lists::SheetItem::Row) {
            // Rows appear once each, in word order, and item.word is the index into words and
            // heights.
            QCOMPARE(item.word, rows++);
            // A table header must come before the first row on each sheet, including continuation
            // sheets.
            QVERIFY2(sheetsWithHeader.contains(item.sheet), "a row on a sheet without a table header");
            QCOMPARE(item.rect.height(), heights[item.word]);
        } else if (item.kind == lists::SheetItem::TableHeader) {
            sheetsWithHeader.insert(item.sheet);
        } else {
            // Any item that is neither a row nor a header is treated as a page heading. The item
            // two places on must be a row on the same sheet, so a heading never ends a sheet
            // alone.
            QVERIFY2(i + 2 < items.size() && items[i + 2].kind == lists::SheetItem::Row
                         && items[i + 2].sheet == item.sheet,
                     "a heading without a row below it on its sheet");
        }
    }
    QCOMPARE(rows, words.size());
    // lastSheet is zero-based, so the count of sheets is one more.
    QCOMPARE(lastSheet + 1, sheets);
}

QTEST_MAIN(TestListPdf)
#include "tst_listpdf.moc"
