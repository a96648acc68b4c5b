#pragma once

#include "twort.h"

#include <QRectF>
#include <QSizeF>
#include <QVector>

#include <functional>

class QIODevice;
class QPagedPaintDevice;

// The printable list: for each page a heading "Seite N" and a table
// Latein | Deutsch; rows never split across sheets.
namespace lists {

struct SheetItem
{
    enum Kind { Heading, TableHeader, Row };
    Kind kind;
    int sheet;
    QRectF rect;      // within the printable area of the sheet
    int word;         // index into the words; the page's first word for headings
    bool continued;   // a heading or table header repeated on a further sheet
};

struct SheetGeometry
{
    QSizeF area;           // printable area of one sheet
    double heading = 0;    // height of a page heading
    double header = 0;     // height of the table header row
    double gap = 0;        // space before a page that follows another
};

// Places headings, table headers and rows of words grouped by page onto
// sheets. Pure; `rowHeight` measures one word's row.
QVector<SheetItem> layoutSheets(const QVector<TWort> &grouped, const SheetGeometry &geometry,
                                const std::function<double(const TWort &)> &rowHeight);

using Progress = std::function<void(int done, int total)>;

// Paints words grouped by page onto a paged device (a PDF writer or a
// printer) whose painting the caller has begun. Needs a GUI application.
void paintWordList(QPagedPaintDevice &device, const QVector<TWort> &grouped,
                   const Progress &progress = {});

// An A4 PDF with the margins of every printout of Vokabix2, painted by
// `paint`. Needs a GUI application.
QByteArray a4Pdf(const QString &title, const std::function<void(QPagedPaintDevice &)> &paint);

// An A4 PDF of the words grouped by page. Needs a GUI application.
QByteArray pdfOfWords(const QVector<TWort> &grouped, const Progress &progress = {});

} // namespace lists
