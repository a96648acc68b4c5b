/*
 * Gathers page figures from the word file for the statistics chart and turns them into stroke
 * lists. gatherFigures places each page's bar position, sums the answer counts per page, then
 * finds the largest total. chartStrokes scales either the totals against that maximum or each
 * bar's correct and middle shares against its own total. pageAt maps a mouse x back to a page, and
 * gatherStartFigures turns a FileError into text.
 */
#include "statisticsfigures.h"

#include "fileerror.h"
#include "twort.h"
#include "wordfile.h"

#include <cmath>

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4, 2.6 gives 3.
qint64 roundHalfEven(long double value)
{
    long double whole = std::floor(value);
    const long double rest = value - whole;
    if (rest > 0.5L || (rest == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    return qint64(whole);
}

qint32 barX(int page, int width)
{
    // Extended precision, multiplied in this order, so that positions that
    // fall on a half round the same way at every width.
    const long double x = static_cast<long double>(width) * (1.0L / kChartPages)
                        * (page - kFirstChartPage) + 4;
    // The first chart page lands at 4 at every width.
    return qint32(roundHalfEven(x));
}

namespace {
void findMaximum(StatisticsFigures &figures)
{
    // Reset first, so a set of empty bars gives a maximum of 0.
    figures.MaxGesamt = 0;
    for (const PageBar &bar : figures.Balken)
        if (bar.Gesamt > figures.MaxGesamt)
            figures.MaxGesamt = bar.Gesamt;
}

void sumRecords(WordFile &file, StatisticsFigures &figures)
{
    file.seek(0);
    while (!file.atEnd()) {
        // No copy: this read runs at every program start over the whole file.
        const TWort &word = file.readInPlace();
        // Records outside the chart's page range are skipped.
        if (!word.isWord() || word.Lektion < kFirstChartPage || word.Lektion > kLastChartPage)
            continue;
        PageBar &bar = figures.bar(word.Lektion);
        // Widened to qint64 before adding, so the sum of the four counters is taken in 64 bits.
        bar.Gesamt += qint64(word.Richtig1) + word.Richtig2 + word.Richtig3 + word.Falsch;
        bar.Richtige += word.Richtig1;
        bar.Mittlere += qint64(word.Richtig2) + word.Richtig3;
    }
}
} // namespace

void gatherFigures(WordFile &file, StatisticsFigures &figures, int width)
{
    // Positions are set before reading, so the chart can be laid out even when reading fails.
    for (int page = kFirstChartPage; page <= kLastChartPage; ++page)
        figures.bar(page).X = barX(page, width);
    try {
        sumRecords(file, figures);
    } catch (...) {
        // The chart of what was read divides by a maximum that fits it.
        findMaximum(figures);
        throw;
    }
    findMaximum(figures);
}

StartFigures gatherStartFigures(WordFile &file, int width)
{
    StartFigures start;
    try {
        gatherFigures(file, start.figures, width);
    } catch (const FileError &error) {
        start.error = error.description();
    }
    return start;
}

// Finds the first bar more than 3 px right of x and returns the page before it: 0 when x lies left
// of the first bar, kLastChartPage when it lies past all of them.
int pageAt(const StatisticsFigures &figures, int x)
{
    for (int page = kFirstChartPage; page <= kLastChartPage; ++page)
        if (figures.bar(page).X > qint64(x) + 3)
            return page == kFirstChartPage ? 0 : page - 1;
    return kLastChartPage;
}

namespace {
// The result is part/whole scaled to height and rounded half-even; whole must not be 0.
int share(qint64 part, qint64 whole, int height)
{
    return int(roundHalfEven(static_cast<long double>(part) / whole * height));
}
} // namespace

QVector<BarStroke> chartStrokes(const StatisticsFigures &figures, ChartMode mode, int height)
{
    QVector<BarStroke> strokes;
    for (const PageBar &bar : figures.Balken) {
        // Pages without answers draw nothing, which also keeps every divisor below above 0.
        if (bar.Gesamt <= 0)
            continue;
        if (mode == ChartMode::Totals) {
            // Gesamt > 0 here, so MaxGesamt >= Gesamt > 0.
            strokes.append({bar.X, height, height - share(bar.Gesamt, figures.MaxGesamt, height),
                            BarColor::Black});
            continue;
        }
        // Three stacked strokes: e.g. height 100, Richtige 3, Mittlere 1, Gesamt 8 gives g = 38
        // (37.5 rounds to even) and m = 50, so green runs from 100 to 62, yellow from 62 to 50 and
        // red from 50 to 0.
        const int g = share(bar.Richtige, bar.Gesamt, height);
        const int m = share(bar.Richtige + bar.Mittlere, bar.Gesamt, height);
        strokes.append({bar.X, height, height - g, BarColor::Green});
        strokes.append({bar.X, height - g, height - m, BarColor::Yellow});
        strokes.append({bar.X, height - m, 0, BarColor::Red});
    }
    return strokes;
}
