// The review selection of 99 words from 100,000 with all four weights at 5,
// and the gathering of the chart's figures, each against one plain
// sequential read of the same file in the same run.
#include "datetime.h"
#include "reviewclock.h"
#include "reviewselection.h"
#include "statisticsfigures.h"
#include "benchtiming.h"
#include "twort.h"
#include "wordfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each run writes and reads 100,000 records, so the whole file is kRecordSize times that in bytes.
constexpr int kWords = 100000;
constexpr int kPortion = 99;
// With 7 runs, the median is the fourth-fastest time (index 3 after sorting).
constexpr int kRuns = 7;

// Words of many pages with learning records of every kind.
bool writeWordFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The fixed seed makes every benchmark run write the same word file, so timings of different
    // runs compare.
    QRandomGenerator random(2024);
    const double now = datetime::now();
    for (int i = 0; i < kWords; ++i) {
        // Pages run from 1 to 80, and each entry time lies less than 400 before now.
        TWort w = newWord(1 + i % 80, "verbum" + QByteArray::number(i), "Wort, Ausdruck", "",
                          now - random.bounded(400.0));
        w.Gefragt = w.Geuebt = now - random.bounded(200.0);
        w.Richtig1 = quint16(random.bounded(6));
        w.Richtig2 = quint16(random.bounded(3));
        w.Richtig3 = quint16(random.bounded(3));
        w.Falsch = quint16(random.bounded(4));
        // The record's bytes go out exactly as they lie in memory, one after another.
        file.write(reinterpret_cast<const char *>(&w), sizeof w);
    }
    return true;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vokabix2.dat");
    if (!writeWordFile(path))
        return 1;

    // Every measured result is added to sink, and the exit code depends on it, so none of the
    // measured work can be dropped.
    long long sink = 0;
    const double plain = medianMs(kRuns, [&] { sink += plainRead(path); });

    WordFile wordFile(path);
    if (!wordFile.open())
        return 1;

    // Static storage keeps the 101 records off the stack.
    static TWort woerter[101];
    qint32 anzahl = 0;
    long long draws = 0;
    // The generator is not reseeded between runs, so each of the seven runs draws a different
    // sequence.
    QRandomGenerator random(7);
    const double selection = medianMs(kRuns, [&] {
        ReviewClock clock;
        // Reset in every run, so the printed count is that of the last run, not of the median one.
        draws = 0;
        ReviewSelection select({5, 5, 5, 5}, [&] { ++draws; return random.generateDouble(); },
                               [&clock] { return clock.now(); });
        select.selectPortion(wordFile, woerter, anzahl, kPortion);
        sink += anzahl;
    });

    const double statistics = medianMs(kRuns, [&] {
        StatisticsFigures figures;
        gatherFigures(wordFile, figures, 622);
        sink += figures.MaxGesamt;
    });

    std::printf("review, %d words (%.1f MB), median of %d runs\n", kWords,
                kWords * double(kRecordSize) / 1e6, kRuns);
    std::printf("  plain sequential read:        %8.2f ms\n", plain);
    std::printf("  selection of %d, weights 5:   %8.2f ms  (%lld random numbers drawn)\n", kPortion,
                selection, draws);
    std::printf("  statistics gathering:         %8.2f ms\n", statistics);
    std::printf("  ratio selection / plain read:  %.2f (target <= 10)\n", selection / plain);
    std::printf("  ratio statistics / plain read: %.2f (target <= 2)\n", statistics / plain);
    // Returns 2 only if sink happens to be 42; otherwise the exit code is 0.
    return sink == 42 ? 2 : 0;
}
