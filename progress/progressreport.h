#pragma once

#include "progressfigures.h"

#include <QByteArray>

// "Bericht für die Lehrkraft": what a teacher reads of one pupil's period,
// as figures (for the PDF) and as a list for spreadsheets.
namespace progress {

constexpr int kReportMissedWords = 15;

struct Report
{
    QString name;  // as entered; may be empty
    PeriodFigures period;
    QVector<PageMastery> pages;
    QVector<MissedWord> missed;
    int words = 0;
    int wordsBeforeHistory = 0;  // practised before the history began
};

Report makeReport(const ProgressInput &input, const QString &name, QDate from, QDate to);

// The German lines of the report's head: label and value.
QVector<QPair<QString, QString>> reportSummary(const Report &report);
// A sentence about the words "vor dem Verlauf", empty when there are none.
QString beforeHistoryNote(const Report &report);
// Column captions of the two tables.
QStringList masteryColumns();
QStringList missedColumns();
QStringList masteryRow(const PageMastery &page);
QStringList missedRow(const MissedWord &word);

// The report as a delimited list: UTF-8 with byte order mark, ';', CRLF; the
// head, then the mastery table, then the most-missed words, each after an
// empty line.
QByteArray reportCsv(const Report &report);

} // namespace progress
