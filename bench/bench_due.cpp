// Today's due words for 100,000 words with a lifetime of answers (up to 30 a
// word over five years, on two computers, in the learning history's own
// files) and a class test ahead, through readDueToday as the trainer and
// vokabix2-liste call it: the word file scanned, the histories folded (from
// the fold kept in the cache, brought up to date), the plan made. Against one
// plain sequential read of the word file and the history files in the same
// run. Printed besides: the first time (no cache: every answer folded), a
// day's new answers folded on, and the plan alone.
#include "benchtiming.h"
#include "duetoday.h"
#include "historyfold.h"
#include "historyfolder.h"
#include "testdates.h"
#include "twort.h"
#include "wordkey.h"
#include "wordscan.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace schedule;

constexpr int kWords = 100000;
constexpr int kAnswersPerWord = 30;
constexpr int kRuns = 7;
constexpr double kFirstDay = 46000;
constexpr history::ComputerId kHome = 0x1111, kSchool = 0x2222;
const QDate kToday = dateOfDay(qint64(kFirstDay) + 5 * 365);
const double kLastAnswer = double(dayNumber(kToday));

history::Event answerOf(const TWort &word, double when, bool right)
{
    history::Event e;
    e.kind = history::Kind::Answer;
    e.key = wordkey::keyOf(word);
    e.time = when;
    e.outcome = right ? 1 : history::kFailed;
    return e;
}

// Words entered over four years, each answered until today in runs (a wrong
// answer asked again the same day) at growing gaps, at home or at school.
// Returns the words.
std::vector<TWort> writeFiles(const QString &wordPath)
{
    QRandomGenerator random(32);
    std::vector<history::Event> home, school;
    std::vector<TWort> words;
    words.reserve(kWords);
    for (quint32 i = 0; i < kWords; ++i) {
        const double entered = kFirstDay + random.bounded(4.0 * 365) + i * 1e-7;
        TWort w = newWord(qint32(1 + i % 200), "verbum" + QByteArray::number(i), "Wort", "", entered);
        double when = entered;
        double gap = 1;
        for (int a = 0; a < kAnswersPerWord && when < kLastAnswer; ++a) {
            const bool right = random.bounded(5) != 0;
            (random.bounded(2) ? home : school).push_back(answerOf(w, when, right));
            ++(right ? w.Richtig1 : w.Falsch);
            w.Gefragt = when;
            if (right) {
                when += gap + random.bounded(gap);
                gap = std::min(gap * 1.6, 120.0);
            } else {
                when += 0.01;
            }
        }
        words.push_back(w);
    }
    home.push_back(testDateEntry({kToday.addDays(4), 120, 124}));
    const auto byTime = [](const history::Event &a, const history::Event &b) { return a.time < b.time; };
    std::sort(home.begin(), home.end(), byTime);
    std::sort(school.begin(), school.end(), byTime);
    QFile file(wordPath);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(reinterpret_cast<const char *>(words.data()), qint64(words.size() * sizeof(TWort)));
    file.close();
    history::appendAndSync(wordPath, kHome, home, kLastAnswer);
    history::appendAndSync(wordPath, kSchool, school, kLastAnswer);
    return words;
}

long long readAll(const QString &wordPath)
{
    long long sink = plainRead(wordPath);
    const QDir folder(history::folderFor(wordPath));
    for (const QString &name : folder.entryList(QDir::Files))
        sink += plainRead(folder.filePath(name));
    return sink;
}

qint64 sizeOfAll(const QString &wordPath)
{
    qint64 size = QFile(wordPath).size();
    const QDir folder(history::folderFor(wordPath));
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files))
        size += info.size();
    return size;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    // The kept fold goes into a cache folder of the benchmark's own.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString wordPath = dir.filePath("vokabix2.dat");
    std::vector<TWort> words = dir.isValid() && cache.isValid() ? writeFiles(wordPath) : std::vector<TWort>{};
    if (words.empty())
        return 1;

    long long sink = 0;
    qsizetype dueCount = 0;
    const auto due = [&] {
        const DueToday today = readDueToday(wordPath, kToday);
        dueCount = today.due.size();
        sink += today.due.isEmpty() ? 0 : qint64(today.due.first().key & 0xff);
    };
    const Paired first = pairedMedians(
        5, [&] { QFile::remove(cachePathFor(wordPath)); due(); }, [&] { sink += readAll(wordPath); });
    due();  // the fold kept
    const Paired kept = pairedMedians(kRuns, due, [&] { sink += readAll(wordPath); });
    const double cacheOnly = medianMs(kRuns, [&] { sink += qint64(foldFromCache(wordPath)->words.size()); });
    const double keepOnly = [&] {
        const HistoryFold fold = *foldFromCache(wordPath);
        return medianMs(kRuns, [&] { keepFold(wordPath, fold); });
    }();
    QList<PlanWord> planned;
    {
        const HistoryFold fold = *foldFromCache(wordPath);
        for (const TWort &w : words) {
            const qsizetype at = fold.indexOf(wordkey::keyOf(w));
            planned.append({quint64(planned.size()), w.Lektion, at >= 0 ? fold.words[size_t(at)].state : MemoryState{}});
        }
    }
    const QList<TestDate> tests{{kToday.addDays(4), 120, 124}};
    const double planOnly = medianMs(kRuns, [&] { sink += dueWords(planned, tests, kToday, 99).size(); });
    const double scanOnly = medianMs(kRuns, [&] {
        forEachWordIn(wordPath, {}, [&](const TWort &w) { sink += w.Lektion; });
    });

    // A day's practice: 60 answers at school, the word file written back.
    QRandomGenerator random(7);
    double grown = 0, grownBase = 0;
    std::vector<double> grownRatios;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<history::Event> day;
        for (int i = 0; i < 60; ++i) {
            TWort &w = words[size_t(random.bounded(kWords))];
            day.push_back(answerOf(w, kLastAnswer + 0.5 + run + i * 1e-4, true));
            ++w.Richtig1;
        }
        history::appendAndSync(wordPath, kSchool, day, kLastAnswer + run);
        QFile file(wordPath);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(reinterpret_cast<const char *>(words.data()), qint64(words.size() * sizeof(TWort)));
        file.close();
        const Paired one = pairedMedians(1, due, [&] { sink += readAll(wordPath); });
        grownRatios.push_back(one.ratio);
        grown += one.work / kRuns;
        grownBase += one.base / kRuns;
    }
    std::sort(grownRatios.begin(), grownRatios.end());

    const double megabytes = sizeOfAll(wordPath) / 1e6;
    std::printf("due words, %d words with %d answers a word at most on two computers (%.1f MB of word file and "
                "history files), medians of %d runs\n",
                kWords, kAnswersPerWord, megabytes, kRuns);
    std::printf("  plain sequential read of all files:      %8.2f ms\n", kept.base);
    std::printf("  due words, fold kept, nothing new:       %8.2f ms  (%lld due, 99 shown)\n", kept.work,
                (long long)dueCount);
    std::printf("    of it the kept fold read:               %8.2f ms, one scan of the word file: %.2f ms\n",
                cacheOnly, scanOnly);
    std::printf("    the plan alone from the states:         %8.2f ms\n", planOnly);
    std::printf("  due words after a day's 60 answers:      %8.2f ms  (read %.2f ms, ratio %.2f)\n", grown, grownBase,
                grownRatios[grownRatios.size() / 2]);
    std::printf("    of it keeping the fold again:           %8.2f ms\n", keepOnly);
    std::printf("  due words the first time (no cache):     %8.2f ms  (read %.2f ms, ratio %.2f)\n", first.work,
                first.base, first.ratio);
    std::printf("  ratio due words / plain read, fold kept: %.2f (target <= 2)\n", kept.ratio);
    return sink == 42 ? 2 : 0;
}
