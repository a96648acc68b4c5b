#pragma once

#include "listpdf.h"
#include "listreader.h"

#include <QList>
#include <QString>

// The work behind the list window's buttons, each run away from the window's
// thread. None throws: failures come back as a German message.
namespace lists {

struct JobResult
{
    bool ok = false;
    QString message;          // what happened, in words
    ListReading reading;      // preview and take-over
    QList<qint32> pages;      // pages with words in the word file afterwards
};

// Reads a list for the preview; the page sizes are checked against the
// words already in the word file, when there is one.
JobResult previewList(const QString &listPath, std::optional<qint32> page, const QString &wordFilePath);

// Reads the list again and appends its words to the word file.
JobResult takeList(const QString &listPath, std::optional<qint32> page, const QString &wordFilePath);

// The pages that hold words; a missing word file has none.
JobResult readPages(const QString &wordFilePath);

JobResult exportWords(const QString &wordFilePath, const QList<qint32> &pages, const QString &listPath);

// Needs a GUI application.
JobResult saveWordsAsPdf(const QString &wordFilePath, const QList<qint32> &pages, const QString &pdfPath,
                         const Progress &progress = {});

// Paints the words on a printer its dialog has set up. Needs a GUI application.
JobResult printWords(const QString &wordFilePath, const QList<qint32> &pages, QPagedPaintDevice &printer,
                     const Progress &progress = {});

} // namespace lists
