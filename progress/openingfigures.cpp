#include "openingfigures.h"

namespace progress {

OpeningFigures openingFigures(LoadedInput loaded, QDate today)
{
    OpeningFigures opening;
    opening.loaded = std::move(loaded);
    const ProgressInput &input = opening.loaded.input;
    opening.calendar = calendarFigures(input, today);
    opening.weeks = pagesOverTime(input, {}, today, kWeeksShown);
    opening.missed = mostMissed(input, periodStart(today), today, kMissedShown);
    return opening;
}

} // namespace progress
