/*
 * Renders the teacher's report as HTML and prints it onto a paged device. reportHtml builds the
 * page: the summary, the per-page table laid out in two halves by masteryTable, and the
 * most-missed words on a sheet of their own, all through the shared table helper. reportDocument
 * lays this HTML out on the device's own page size, printReport prints it, and pdfOfReport hands
 * printReport to a4Pdf as the callback that fills the PDF.
 */
#include "reportpdf.h"

#include "listpdf.h"

#include <QDate>
#include <QFont>
#include <QAbstractTextDocumentLayout>
#include <QPagedPaintDevice>
#include <QTextDocument>

#include <memory>

namespace lists {

namespace {

// Widths in percent of the sheet, one per column.
QString table(const QStringList &columns, const QVector<QStringList> &rows, const QList<int> &rightAligned,
              const QList<int> &widths)
{
    // The frame, border colour and 8-point font apply to the whole table, header and body alike.
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" border=\"1\" "
                                  "style=\"border-color:#888; border-style:solid; font-size:8pt\"><thead><tr>");
    // widths.value(i) gives 0 for a column without a width. Header and body cells take their
    // alignment from the same column indexes.
    for (int i = 0; i < columns.size(); ++i)
        html += QStringLiteral("<th bgcolor=\"#e6e6e6\" width=\"%1%\" align=\"%2\">%3</th>")
                    .arg(widths.value(i))
                    .arg(rightAligned.contains(i) ? "right" : "left", columns[i].toHtmlEscaped());
    html += QStringLiteral("</tr></thead>");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        // Each cell text is HTML-escaped, so a word holding "<" or "&" shows as it is.
        for (int i = 0; i < row.size(); ++i)
            html += QStringLiteral("<td align=\"%1\">%2</td>")
                        .arg(rightAligned.contains(i) ? "right" : "left", row[i].toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

// The pages side by side in two halves, so that a textbook's pages fit on
// the first sheet.
QString masteryTable(const QVector<progress::PageMastery> &pages)
{
    const QStringList columns = progress::masteryColumns();
    // Half is rounded up: with 7 pages, half is 4, and row i pairs page i with page i + 4. The
    // last row has no page 8, so its right half is empty cells, one per column.
    const qsizetype half = (pages.size() + 1) / 2;
    QVector<QStringList> rows;
    for (qsizetype i = 0; i < half; ++i) {
        QStringList row = progress::masteryRow(pages[i]);
        row += i + half < pages.size() ? progress::masteryRow(pages[i + half]) : QStringList(columns.size(), QString());
        rows << row;
    }
    // Every column of both halves is right aligned.
    QList<int> right;
    for (int i = 0; i < 2 * columns.size(); ++i)
        right << i;
    // The six widths add up to 50, so repeated for both halves they fill the whole width.
    const QList<int> widths = {7, 8, 6, 10, 9, 10};
    return table(columns + columns, rows, right, widths + widths);
}

QString reportHtml(const progress::Report &report)
{
    QString html = QStringLiteral("<h2>Bericht für die Lehrkraft</h2><table cellpadding=\"2\">");
    // Labels and values are escaped separately; each pair becomes one row, with the value in bold.
    for (const auto &[label, value] : progress::reportSummary(report))
        html += QStringLiteral("<tr><td>%1:</td><td><b>%2</b></td></tr>")
                    .arg(label.toHtmlEscaped(), value.toHtmlEscaped());
    html += QStringLiteral("</table>");
    if (const QString note = progress::beforeHistoryNote(report); !note.isEmpty())
        html += QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped());

    html += QStringLiteral("<h3>Stand je Seite</h3>");
    // Without pages a sentence stands in for the table, so masteryTable never gets an empty list.
    html += report.pages.isEmpty() ? QStringLiteral("<p>Keine Wörter.</p>") : masteryTable(report.pages);
    html += QStringLiteral("<p>%1</p>").arg(progress::knownDefinition().toHtmlEscaped());

    // The words on a sheet of their own, however long the table before them.
    html += QStringLiteral("<h3 style=\"page-break-before: always\">Am häufigsten falsch</h3>");
    QVector<QStringList> rows;
    for (const progress::MissedWord &m : report.missed)
        rows << progress::missedRow(m);
    html += rows.isEmpty() ? QStringLiteral("<p>Im Zeitraum wurde kein Wort falsch beantwortet.</p>")
                           : table(progress::missedColumns(), rows, {0, 3, 4}, {6, 20, 22, 10, 10, 32});
    html += QStringLiteral("<p style=\"color:#555\">Erstellt am %1 mit Vokabix2.</p>")
                .arg(progress::germanDate(QDate::currentDate()));

    return html;
}

} // namespace

QTextDocument *reportDocument(const progress::Report &report, QPagedPaintDevice *device)
{
    // The caller owns the returned document; printReport holds it in a unique_ptr.
    auto *document = new QTextDocument;
    document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    // Laid out on the device itself: the sheet's printable area as it is,
    // with no margins of the document's own on top of the printout's. Set
    // before the text, so that the document is laid out once.
    if (device) {
        document->documentLayout()->setPaintDevice(device);
        // The page size is the device's width and height in its own units, so one document page
        // matches one printed sheet.
        document->setPageSize(QSizeF(device->width(), device->height()));
    }
    document->setHtml(reportHtml(report));
    return document;
}

void printReport(QPagedPaintDevice &device, const progress::Report &report)
{
    // The document is deleted when printing returns, also when printing throws.
    const std::unique_ptr<QTextDocument> document(reportDocument(report, &device));
    document->print(&device);
}

QByteArray pdfOfReport(const progress::Report &report)
{
    // printReport is called with the paged device that a4Pdf hands to the callback, and the report
    // is captured by reference.
    return a4Pdf(QStringLiteral("Bericht für die Lehrkraft"),
                 [&](QPagedPaintDevice &writer) { printReport(writer, report); });
}

} // namespace lists
