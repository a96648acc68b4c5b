#pragma once

#include "progressreport.h"

class QPagedPaintDevice;
class QTextDocument;

// "Bericht für die Lehrkraft" on paper: the report as a document of one or
// two A4 sheets, printed or saved as PDF on the path of the word lists.
namespace lists {

// The report as a text document (head, mastery per page, most-missed words),
// laid out for `device` when one is given; the caller owns it.
QTextDocument *reportDocument(const progress::Report &report, QPagedPaintDevice *device = nullptr);

// Paints the report onto a paged device (a PDF writer or a printer). Needs a
// GUI application.
void printReport(QPagedPaintDevice &device, const progress::Report &report);

// The report as an A4 PDF. Needs a GUI application.
QByteArray pdfOfReport(const progress::Report &report);

} // namespace lists
