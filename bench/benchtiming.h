#pragma once

// Timing and the plain-read baseline shared by the benchmarks.
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include <unistd.h>

// Where a benchmark keeps its files: under the folder given as its first
// argument (the disk under test; fsync costs differ), else the temporary one.
inline QString benchFolderTemplate(int argc, char **argv)
{
    return argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("bench-XXXXXX"))
                    : QDir::tempPath() + QStringLiteral("/bench-XXXXXX");
}

inline double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline double msOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Paired
{
    double work;   // median time of the work, ms
    double base;   // median time of the baseline, ms
    double ratio;  // median of the runs' ratios
};

// The work and its baseline in turns, each after the system has written out
// what earlier runs left: tens of megabytes not yet on the disk slow down
// whichever of the two comes after them.
inline Paired pairedMedians(int runs, const std::function<void()> &work,
                            const std::function<void()> &base)
{
    std::vector<double> works, bases, ratios;
    for (int i = 0; i < runs; ++i) {
        ::sync();
        works.push_back(msOf(work));
        ::sync();
        bases.push_back(msOf(base));
        ratios.push_back(works.back() / bases.back());
    }
    const auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    return {median(works), median(bases), median(ratios)};
}

// One sequential read of the whole file in 1 MB blocks; the result keeps the
// compiler from dropping the reads.
inline long long plainRead(const QString &path)
{
    long long sink = 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return sink;
    std::vector<char> buffer(1 << 20);
    qint64 n;
    while ((n = file.read(buffer.data(), qint64(buffer.size()))) > 0)
        sink += buffer[size_t(n - 1)];
    return sink;
}
