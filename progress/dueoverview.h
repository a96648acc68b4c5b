#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace schedule {
struct DueToday;
}

// What the window "Lernverlauf" says about the words due today and the plan
// toward each class test ahead, in German lines.
namespace progress {

struct DueOverview
{
    int dueToday = 0;
    QStringList lines;  // today's count per page, then a line per class test ahead
    QString problem;    // why nothing could be read
};

// From every due word of the file (no cap).
DueOverview dueOverview(const schedule::DueToday &due, QDate today);

// Reads the word file and its histories; a file that cannot be read gives
// the reason in `problem`.
DueOverview loadDueOverview(const QString &wordFilePath, QDate today);

} // namespace progress
