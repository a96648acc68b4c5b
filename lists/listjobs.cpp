/*
 * Carries out the list window's jobs: previewing and taking over a list, reading the pages of the
 * word file, and saving words as a list, a PDF or a printout. Each job catches FileError and turns
 * it into a JobResult whose ok stays false and whose message holds the error's description.
 * Preview and take-over each read the list file afresh through readListFile and readList, so
 * take-over does not rely on an earlier preview. Only take-over and readPages fill the pages
 * field.
 */
#include "listjobs.h"

#include "fileerror.h"
#include "listwords.h"
#include "listwriter.h"

#include <QFile>
#include <QFileInfo>

namespace lists {
namespace {

// A result with ok left at its default of false that carries only the message; reading and pages
// stay empty.
JobResult failed(const QString &message)
{
    JobResult result;
    result.message = message;
    return result;
}

// An empty page list means all pages were chosen; otherwise only the first page is named, so pages
// {3, 5} give "von Seite 3".
QString pagesText(const QList<qint32> &pages)
{
    return pages.isEmpty() ? QStringLiteral("aller Seiten")
                           : QStringLiteral("von Seite %1").arg(pages.first());
}

} // namespace

JobResult previewList(const QString &listPath, std::optional<qint32> page, const QString &wordFilePath)
{
    try {
        JobResult result;
        result.reading = readList(readListFile(listPath), page);
        // Page sizes can only be checked when the list itself is accepted and a word file exists;
        // a missing word file leaves ok false while the reading may still be accepted.
        result.ok = result.reading.accepted() && QFileInfo::exists(wordFilePath);
        if (result.ok) {
            QHash<qint32, int> counts;
            // Counts the words already in the word file for each page (Lektion), so checkPageSizes
            // can weigh the list's pages against them.
            forEachWord(wordFilePath, {}, [&counts](const TWort &word) { ++counts[word.Lektion]; });
            checkPageSizes(result.reading, counts);
            // checkPageSizes may refuse rows, so acceptance is read again after it.
            result.ok = result.reading.accepted();
        }
        // Three outcomes: an accepted list without a word file, every row accepted, or some rows
        // refused, reported as refused of total.
        result.message = result.reading.accepted() && !result.ok
            ? QStringLiteral("Die Liste ist in Ordnung, aber in diesem Ordner gibt es keine Wörterdatei „%1“. "
                             "Bitte öffnen Sie „Wortlisten“ im Ordner Ihrer Wörter.").arg(wordFilePath)
            : result.ok
            ? QStringLiteral("Alle %1 Zeilen sind in Ordnung: %2.").arg(result.reading.rows.size())
                  .arg(describeWords(result.reading))
            : QStringLiteral("Die Liste kann so nicht übernommen werden: %1 von %2 Zeilen sind abgelehnt.")
                  .arg(result.reading.refusedRows()).arg(result.reading.rows.size());
        // General problems of the list, when there are any, replace the whole message, one per
        // line.
        if (!result.reading.general.isEmpty())
            result.message = result.reading.general.join(u'\n');
        return result;
    } catch (const FileError &error) {
        return failed(error.description());
    }
}

JobResult takeList(const QString &listPath, std::optional<qint32> page, const QString &wordFilePath)
{
    try {
        JobResult result;
        result.reading = readList(readListFile(listPath), page);
        QStringList notes;
        // appendToWordFile hands its notes to the callback; they follow the summary line in the
        // message.
        result.ok = appendToWordFile(wordFilePath, result.reading, [&notes](const QString &m) { notes << m; });
        result.message = result.ok
            ? QStringLiteral("Übernommen: %1.").arg(describeWords(result.reading))
            : QStringLiteral("Nichts übernommen. %1").arg(result.reading.messages().join(u'\n'));
        notes.prepend(result.message);
        result.message = notes.join(u'\n');
        // Pages are read after the append so the window sees any page the list added; this runs
        // whether or not anything was taken over.
        result.pages = pagesIn(wordFilePath);
        return result;
    } catch (const FileError &error) {
        return failed(QStringLiteral("Nichts übernommen. %1").arg(error.description()));
    }
}

JobResult readPages(const QString &wordFilePath)
{
    JobResult result;
    result.ok = true;
    // A missing word file is no error: the result is ok with no pages.
    if (QFile::exists(wordFilePath)) {
        try {
            result.pages = pagesIn(wordFilePath);
        } catch (const FileError &error) {
            return failed(error.description());
        }
    }
    return result;
}

JobResult exportWords(const QString &wordFilePath, const QList<qint32> &pages, const QString &listPath)
{
    try {
        // The output path is checked before anything is exported; a FileError from this check ends
        // the job with its description.
        refuseWordFileAsOutput(listPath);
        // The list is written with ';' as separator; the returned count of words decides between
        // failure at zero and the success message.
        const int count = exportListTo(listPath, wordFilePath, pages, u';', false, false);
        if (count == 0)
            return failed(QStringLiteral("Es gibt keine Wörter zum Speichern."));
        JobResult result;
        result.ok = true;
        result.message = QStringLiteral("%1 %2 als Liste gespeichert.").arg(wordCount(count), pagesText(pages));
        return result;
    } catch (const FileError &error) {
        return failed(error.description());
    }
}

JobResult saveWordsAsPdf(const QString &wordFilePath, const QList<qint32> &pages, const QString &pdfPath,
                         const Progress &progress)
{
    try {
        const QVector<TWort> words = wordsOfPages(wordFilePath, pages);
        // An empty selection fails before the output path is checked or anything is saved.
        if (words.isEmpty())
            return failed(QStringLiteral("Es gibt keine Wörter zum Speichern."));
        refuseWordFileAsOutput(pdfPath);
        // The whole PDF is built in memory from the words grouped by page and only then handed to
        // saveFile.
        saveFile(pdfPath, pdfOfWords(groupedByPage(words, pages), progress));
        JobResult result;
        result.ok = true;
        result.message = QStringLiteral("%1 %2 als PDF gespeichert.").arg(wordCount(int(words.size())), pagesText(pages));
        return result;
    } catch (const FileError &error) {
        return failed(error.description());
    }
}

JobResult printWords(const QString &wordFilePath, const QList<qint32> &pages, QPagedPaintDevice &printer,
                     const Progress &progress)
{
    try {
        const QVector<TWort> words = wordsOfPages(wordFilePath, pages);
        if (words.isEmpty())
            return failed(QStringLiteral("Es gibt keine Wörter zum Drucken."));
        // The message counts the words with a plain number rather than through wordCount.
        paintWordList(printer, groupedByPage(words, pages), progress);
        JobResult result;
        result.ok = true;
        result.message = QStringLiteral("%1 Wörter an den Drucker gegeben.").arg(words.size());
        return result;
    } catch (const FileError &error) {
        return failed(error.description());
    }
}

} // namespace lists
