#pragma once

#include "progressfigures.h"

#include <QDate>

// What the window "Lernverlauf" shows when it opens, before any choice: the
// input and the figures of its first view, worked out without widgets so
// that they can be made beside the window's start.
namespace progress {

constexpr int kWeeksShown = 26;   // pages week by week: the last half year
constexpr int kMissedShown = 20;  // most-missed words listed

// The period of the most-missed words and the report when the window opens:
// the last four weeks.
inline QDate periodStart(QDate today)
{
    return today.addDays(-27);
}

struct OpeningFigures
{
    LoadedInput loaded;
    CalendarFigures calendar;
    QVector<WeekBar> weeks;      // all pages
    QVector<MissedWord> missed;  // from periodStart(today) to today
};

OpeningFigures openingFigures(LoadedInput loaded, QDate today);

} // namespace progress
