// Today's due words for 100,000 words with a lifetime of answers (up to 30 a
// word over five years, in the order they were given, as a history of
// 16-byte entries) and a class test ahead: the word file scanned for the pages, the answers folded into
// memory states, the plan made. Against one plain sequential read of the
// same two files in the same run. The plan alone, from states in memory, is
// printed as well.
#include "benchtiming.h"
#include "dueplan.h"
#include "fsrs.h"
#include "twort.h"
#include "wordfile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace schedule;

constexpr int kWords = 100000;
constexpr int kAnswersPerWord = 30;
constexpr int kRuns = 7;
constexpr double kFirstDay = 46000;
const QDate kToday = dateOfDay(qint64(kFirstDay) + 5 * 365);
const double kLastAnswer = double(dayNumber(kToday));

// One answer as a history could keep it.
struct Entry
{
    double when;
    quint32 word;
    quint32 right;
};
static_assert(sizeof(Entry) == 16);

// Words entered over four years, each answered until today in runs (a wrong
// answer asked again the same day) at growing gaps.
bool writeFiles(const QString &wordPath, const QString &historyPath)
{
    QRandomGenerator random(32);
    std::vector<Entry> entries;
    entries.reserve(size_t(kWords) * kAnswersPerWord);
    QFile words(wordPath);
    if (!words.open(QIODevice::WriteOnly))
        return false;
    for (quint32 i = 0; i < kWords; ++i) {
        const double entered = kFirstDay + random.bounded(4.0 * 365);
        const TWort w = newWord(qint32(1 + i % 200), "verbum" + QByteArray::number(i), "Wort", "", entered);
        words.write(reinterpret_cast<const char *>(&w), sizeof w);
        double when = entered;
        double gap = 1;
        for (int a = 0; a < kAnswersPerWord && when < kLastAnswer; ++a) {
            const bool right = random.bounded(5) != 0;
            entries.push_back({when, i, right ? 1u : 0u});
            if (right) {
                when += gap + random.bounded(gap);
                gap = std::min(gap * 1.6, 120.0);
            } else {
                when += 0.01;
            }
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.when < b.when; });
    QFile history(historyPath);
    return history.open(QIODevice::WriteOnly)
        && history.write(reinterpret_cast<const char *>(entries.data()), qint64(entries.size() * sizeof(Entry)))
               == qint64(entries.size() * sizeof(Entry));
}

// The answers in the history folded into one state per word, read in 1 MB blocks.
std::vector<MemoryState> foldHistory(const QString &path)
{
    std::vector<MemoryState> states(kWords);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return states;
    std::vector<Entry> block((1 << 20) / sizeof(Entry));
    qint64 n;
    while ((n = file.read(reinterpret_cast<char *>(block.data()), qint64(block.size() * sizeof(Entry)))) > 0) {
        for (qint64 i = 0; i < n / qint64(sizeof(Entry)); ++i) {
            const Entry &e = block[size_t(i)];
            if (e.word < kWords)
                states[e.word] = afterAnswer(states[e.word], {e.when, e.right != 0});
        }
    }
    return states;
}

QList<PlanWord> planWords(const QString &wordPath, const std::vector<MemoryState> &states)
{
    QList<PlanWord> words;
    words.reserve(kWords);
    WordFile file(wordPath);
    if (!file.open())
        return words;
    for (size_t i = 0; !file.atEnd() && i < states.size(); ++i) {
        const TWort &w = file.readInPlace();
        quint64 key;
        std::memcpy(&key, &w.Eingegeben, sizeof key);
        words.append({key, w.Lektion, states[i]});
    }
    return words;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    const QString wordPath = dir.filePath("vokabix2.dat");
    const QString historyPath = dir.filePath("history.bin");
    if (!dir.isValid() || !writeFiles(wordPath, historyPath))
        return 1;
    const QList<TestDate> tests{{kToday.addDays(4), 120, 124}};

    long long sink = 0;
    qsizetype dueCount = 0;
    const Paired whole = pairedMedians(
        kRuns,
        [&] {
            const QList<DueWord> due = dueWords(planWords(wordPath, foldHistory(historyPath)), tests, kToday, 99);
            dueCount = due.size();
            sink += due.isEmpty() ? 0 : qint64(due.first().key & 0xff);
        },
        [&] { sink += plainRead(wordPath) + plainRead(historyPath); });

    const QList<PlanWord> words = planWords(wordPath, foldHistory(historyPath));
    const qsizetype dueToday = dueWords(words, tests, kToday, kWords).size();
    const double planOnly = medianMs(kRuns, [&] { sink += dueWords(words, tests, kToday, 99).size(); });

    const double megabytes = (QFile(wordPath).size() + QFile(historyPath).size()) / 1e6;
    const qint64 answers = QFile(historyPath).size() / qint64(sizeof(Entry));
    std::printf("due words, %d words with %lld answers (%.1f MB of word file and history), median of %d runs\n",
                kWords, (long long)answers, megabytes, kRuns);
    std::printf("  plain sequential read of both: %8.2f ms\n", whole.base);
    std::printf("  scan, fold answers, plan:      %8.2f ms  (%lld shown of %lld due today)\n", whole.work,
                (long long)dueCount, (long long)dueToday);
    std::printf("  plan alone from states:        %8.2f ms\n", planOnly);
    std::printf("  ratio due words / plain read:  %.2f (target <= 2)\n", whole.ratio);
    return sink == 42 ? 2 : 0;
}
