// The write-back of one changed word and the loading of one page, on a word
// file of 100,000 words whose pages are spread over the whole file, against
// a plain copy and a plain read of the same file in the same run; and the
// first write-back of a day, which takes the daily backup, against a later one.
#include "benchtiming.h"
#include "dailybackup.h"
#include "twort.h"
#include "wordstore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWords = 100000;
constexpr int kPages = 1000; // 100 words a page, one in every 1000 records
constexpr qint32 kPage = 500;
constexpr int kRounds = 21;

double elapsedMs(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The best of the rounds: on a shared machine the others are the same work
// plus time slices lost to other processes.
double best(const std::vector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

void copyFile(const QString &from, const QString &to, bool sync)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        std::abort();
    std::vector<char> buffer(1 << 20);
    qint64 n;
    while ((n = in.read(buffer.data(), qint64(buffer.size()))) > 0) {
        if (out.write(buffer.data(), n) != n)
            std::abort();
    }
    if (sync)
        ::fsync(out.handle());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath("vokabix2.dat");
    const QString copyPath = dir.filePath("copy.dat");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < kWords; ++i) {
            const TWort w = newWord(i % kPages, "verbum" + QByteArray::number(i),
                                    "Wort, Ausdruck", "", 45000 + i * 0.01);
            file.write(reinterpret_cast<const char *>(&w), sizeof w);
        }
    }

    WordStore store(path);
    if (!store.openAtStart())
        return 1;

    // Every round measures each subject once, next to its baseline, so that
    // the load of a shared machine falls on both alike.
    enum { Read, Load, Copy, SyncedCopy, WriteBack, Unchanged, FirstOfDay, Subjects };
    // Each round is a new day, so its first write-back takes a backup.
    QDate day(2026, 1, 1);
    dailybackup::setTodayForTesting([&day] { return day; });
    std::vector<double> times[Subjects];
    long long sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        times[Read].push_back(elapsedMs([&] { sink += plainRead(path); }));
        times[Load].push_back(elapsedMs([&] { store.LadeLektion(kPage); }));
        sink += store.Anzahl;
        times[Unchanged].push_back(elapsedMs([&] { store.SpeichereWoerter(); }));

        times[Copy].push_back(elapsedMs([&] { copyFile(path, copyPath, false); }));
        times[SyncedCopy].push_back(elapsedMs([&] { copyFile(path, copyPath, true); }));
        QFile::remove(copyPath);
        day = day.addDays(1);
        store.LadeLektion(kPage);
        store.Woerter[50].Deutsch.setText("Wort des Tages");
        times[FirstOfDay].push_back(elapsedMs([&] { store.SpeichereWoerter(); }));
        store.LadeLektion(kPage);
        store.Woerter[50].Deutsch.setText(round % 2 ? "Wort" : "Ausdruck");
        times[WriteBack].push_back(elapsedMs([&] { store.SpeichereWoerter(); }));
    }

    const auto ratio = [&](int subject, int baseline) {
        return best(times[subject]) / best(times[baseline]);
    };
    std::printf("write-back and load, %d words on %d pages (%.1f MB), best of %d rounds, in %s\n",
                kWords, kPages, kWords * double(kRecordSize) / 1e6, kRounds, qPrintable(dir.path()));
    std::printf("  plain read:                    %8.2f ms\n", best(times[Read]));
    std::printf("  LadeLektion of one page:       %8.2f ms  ratio %.2f to the read (target <= 2)\n",
                best(times[Load]), ratio(Load, Read));
    std::printf("  plain copy:                    %8.2f ms\n", best(times[Copy]));
    std::printf("  plain copy with fsync:         %8.2f ms\n", best(times[SyncedCopy]));
    std::printf("  write-back, one word changed:  %8.2f ms  ratio %.2f to the copy (target <= 2), "
                "%.2f to the copy with fsync\n",
                best(times[WriteBack]), ratio(WriteBack, Copy), ratio(WriteBack, SyncedCopy));
    std::printf("  write-back, nothing changed:   %8.2f ms  ratio %.2f to the copy\n",
                best(times[Unchanged]), ratio(Unchanged, Copy));
    std::printf("  first write-back of a day:     %8.2f ms  ratio %.2f to a later one (target <= 2), "
                "median ratio %.2f\n",
                best(times[FirstOfDay]), ratio(FirstOfDay, WriteBack),
                median(times[FirstOfDay]) / median(times[WriteBack]));
    return sink == 42 ? 2 : 0;
}
