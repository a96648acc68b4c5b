// Scans a word file of 100,000 records through the record operations and
// compares with one plain sequential read of the same file.
#include "benchtiming.h"
#include "twort.h"
#include "wordfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kWords = 100000;
// An odd run count, so medianMs picks a true middle value (the fourth of seven).
constexpr int kRuns = 7;

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vokabix2.dat");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < kWords; ++i) {
            // Pages cycle through 0 to 59, and entry times rise by 0.01 per record from 45000, so
            // no two records share one.
            const TWort w = newWord(i % 60, "verbum" + QByteArray::number(i), "Wort, Ausdruck", "", 45000 + i * 0.01);
            file.write(reinterpret_cast<const char *>(&w), sizeof w);
        }
    }

    long long sink = 0;
    // The baseline is timed before the WordFile opens the same file.
    const double plain = medianMs(kRuns, [&] { sink += plainRead(path); });

    WordFile wordFile(path);
    if (!wordFile.open())
        return 1;
    const double scan = medianMs(kRuns, [&] {
        TWort w;
        // Each run starts again at the first record, since the previous run left the position at
        // the end.
        wordFile.seek(0);
        int words = 0;
        while (!wordFile.atEnd()) {
            wordFile.read(w);
            // Only records for which isWord() holds are counted; the count feeds sink and is
            // otherwise unused.
            words += w.isWord() ? 1 : 0;
        }
        sink += words;
    });

    std::printf("word file scan, %d records (%.1f MB), median of %d runs\n", kWords,
                kWords * double(kRecordSize) / 1e6, kRuns);
    std::printf("  plain sequential read: %8.2f ms\n", plain);
    std::printf("  record scan (WordFile): %8.2f ms\n", scan);
    std::printf("  ratio scan / plain read: %.2f (target <= 2)\n", scan / plain);
    return sink == 42 ? 2 : 0;
}
