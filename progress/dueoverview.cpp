/*
 * Turns schedule::DueToday into German lines for the progress window. The first line gives today's
 * due count grouped by page. Then there is one line for each class test after today, with its page
 * range, its word count, how many of those words are due now and the day the run-up begins.
 * loadDueOverview reads the file with no cap on due words and turns a FileError into the problem
 * text.
 */
#include "dueoverview.h"

#include "duetoday.h"
#include "fileerror.h"
#include "progressfigures.h"

#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <limits>

namespace progress {
namespace {

QString wordsText(int n)
{
    // Only exactly 1 takes the singular, so 0 reads "0 Wörter".
    return n == 1 ? QStringLiteral("1 Wort") : QStringLiteral("%1 Wörter").arg(n);
}

QString pagesText(int from, int to)
{
    return from == to ? QStringLiteral("Seite %1").arg(from) : QStringLiteral("Seiten %1–%2").arg(from).arg(to);
}

} // namespace

DueOverview dueOverview(const schedule::DueToday &due, QDate today)
{
    DueOverview overview;
    overview.dueToday = int(due.due.size());
    // QMap keeps the pages ascending, so the text reads like "Seite 3: 4, Seite 7: 2".
    QMap<qint32, int> perPage;
    for (const schedule::DueWord &word : due.due)
        ++perPage[word.page];
    if (perPage.isEmpty()) {
        overview.lines << QStringLiteral("Heute ist nichts fällig.");
    } else {
        QStringList pages;
        for (auto it = perPage.cbegin(); it != perPage.cend(); ++it)
            pages << QStringLiteral("Seite %1: %2").arg(it.key()).arg(it.value());
        overview.lines << QStringLiteral("Heute fällig: %1 (%2)").arg(wordsText(overview.dueToday), pages.join(QStringLiteral(", ")));
    }
    for (const schedule::TestDate &test : due.tests) {
        // A test today or earlier gets no line.
        if (test.date <= today)
            continue;
        // A range given backwards is put in order, so pages 12 to 9 become 9 to 12.
        const int from = std::min(test.fromPage, test.toPage), to = std::max(test.fromPage, test.toPage);
        // Counts the entries of due.pages inside the range as the test's words.
        const int words = int(std::count_if(due.pages.cbegin(), due.pages.cend(),
                                            [&](qint32 page) { return page >= from && page <= to; }));
        const int dueNow = int(std::count_if(due.due.cbegin(), due.due.cend(),
                                             [&](const schedule::DueWord &w) { return w.page >= from && w.page <= to; }));
        // The run-up begins kRunUpDays before the test but never before today.
        const QDate runUp = std::max(today, test.date.addDays(-schedule::kRunUpDays));
        overview.lines << QStringLiteral("Klassenarbeit am %1, %2: %3, heute %4 fällig; vom %5 an kommt jedes "
                                         "Wort noch einmal dran.")
                              .arg(germanDate(test.date), pagesText(from, to), wordsText(words))
                              .arg(dueNow)
                              .arg(germanDate(runUp));
    }
    return overview;
}

DueOverview loadDueOverview(const QString &wordFilePath, QDate today)
{
    // A path that is not a file gives the default overview: no lines, zero due and no problem.
    if (!QFileInfo(wordFilePath).isFile())
        return {};
    try {
        // The largest int as the cap keeps every due word in the count.
        return dueOverview(schedule::readDueToday(wordFilePath, today, std::numeric_limits<int>::max()), today);
    } catch (const FileError &error) {
        DueOverview overview;
        overview.problem = QStringLiteral("Die fälligen Wörter ließen sich nicht lesen: %1").arg(error.description());
        return overview;
    }
}

} // namespace progress
