#pragma once

// Timing and the plain-read baseline shared by the benchmarks.
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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
