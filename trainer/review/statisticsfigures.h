#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

#include <array>

class WordFile;

// The per-page figures of the statistics chart and its geometry.
// The sums are 64-bit: 16-bit counters over many words must not overflow.
struct PageBar
{
    qint32 X = 0;
    qint64 Gesamt = 0;    // Richtig1 + Richtig2 + Richtig3 + Falsch
    qint64 Richtige = 0;  // Richtig1
    qint64 Mittlere = 0;  // Richtig2 + Richtig3
};

constexpr int kFirstChartPage = 8;
constexpr int kLastChartPage = 65;
constexpr int kChartPages = kLastChartPage - kFirstChartPage + 1;

struct StatisticsFigures
{
    std::array<PageBar, kChartPages> Balken{};
    qint64 MaxGesamt = 0;

    const PageBar &bar(int page) const { return Balken[size_t(page - kFirstChartPage)]; }
    PageBar &bar(int page) { return Balken[size_t(page - kFirstChartPage)]; }
};

// Halves go to the even neighbour.
qint64 roundHalfEven(long double value);

// The horizontal position of a page's bar in a chart `width` pixels wide.
qint32 barX(int page, int width);

// Sets the positions, then reads the word file once from its first record and
// sums the counters of the words of pages 8 to 65. Throws FileError; the sums
// read up to the error stand then, and MaxGesamt is taken from them.
void gatherFigures(WordFile &file, StatisticsFigures &figures, int width);

// The figures as gatherFigures finds them, with a file error caught:
// `error` describes it, and the sums read until then stand. At the program's
// start this runs on a handle of its own beside the windows being made.
struct StartFigures
{
    StatisticsFigures figures;
    QString error;
};
StartFigures gatherStartFigures(WordFile &file, int width);

// The page under the mouse at x, or 0 left of the first bar.
int pageAt(const StatisticsFigures &figures, int x);

enum class ChartMode { Totals, Ratios };
enum class BarColor { Black, Green, Yellow, Red };

// One pen stroke from (x, fromY) up to (x, toY), drawn as a pen line is:
// the start row included, the end row not.
struct BarStroke
{
    int x;
    int fromY;
    int toY;
    BarColor color;
};

// The strokes of the chart in drawing order; pages without answers get none.
QVector<BarStroke> chartStrokes(const StatisticsFigures &figures, ChartMode mode, int height);
