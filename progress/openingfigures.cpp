#include "openingfigures.h"

#include <QtConcurrent>

namespace progress {

OpeningFigures openingFigures(LoadedInput loaded, QDate today)
{
    OpeningFigures opening;
    opening.loaded = std::move(loaded);
    const ProgressInput &input = opening.loaded.input;
    // Each figure reads every answer: the calendar and the most-missed words
    // are worked out beside the weeks, on a second core where there is one.
    QFuture<void> beside = QtConcurrent::run([&opening, &input, today] {
        opening.calendar = calendarFigures(input, today);
        opening.missed = mostMissed(input, periodStart(today), today, kMissedShown);
    });
    opening.weeks = pagesOverTime(input, {}, today, kWeeksShown);
    beside.waitForFinished();
    return opening;
}

} // namespace progress
