// Scans a word file of 100,000 records through the record operations and
// compares with one plain sequential read of the same file.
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
constexpr int kRuns = 7;

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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
            const TWort w = newWord(i % 60, "verbum" + QByteArray::number(i), "Wort, Ausdruck", "", 45000 + i * 0.01);
            file.write(reinterpret_cast<const char *>(&w), sizeof w);
        }
    }

    long long sink = 0;
    const double plain = medianMs([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        std::vector<char> buffer(1 << 20);
        qint64 n;
        while ((n = file.read(buffer.data(), qint64(buffer.size()))) > 0)
            sink += buffer[size_t(n - 1)];
    });

    WordFile wordFile(path);
    if (!wordFile.open())
        return 1;
    const double scan = medianMs([&] {
        TWort w;
        wordFile.seek(0);
        int words = 0;
        while (!wordFile.atEnd()) {
            wordFile.read(w);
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
