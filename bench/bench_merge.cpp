// Merging a conflict copy of 100,000 words into a word file of 100,000 words
// (lock, reading both, the merge, writing the result through the path of
// every change with its sync, moving the copy into "Sicherungen"), against a
// plain read of both files and a synced plain write of the result in the same
// run. Target: at most 3 times the baseline.
//
// Then a pupil's lifetime on two computers (4,000 words, 160,000 answers in
// the two histories of "Verlauf"): the copy merged as the replay of both
// histories, against a plain read of the word file, the copy and both
// histories and the same synced write. Target: at most 3 times too.
#include "benchtiming.h"
#include "conflictmerge.h"
#include "dailybackup.h"
#include "historyfolder.h"
#include "historymerge.h"
#include "historyrecord.h"
#include "lifetimehistory.h"
#include "twort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWords = 100000;
constexpr int kPages = 1000;
constexpr int kRounds = 11;

// The other computer's version: every tenth word practised there, every
// hundredth retyped, and a thousand new words.
QByteArray versions(QByteArray *copy)
{
    QByteArray file;
    for (int i = 0; i < kWords; ++i) {
        TWort w = newWord(i % kPages, "verbum" + QByteArray::number(i), "Wort, Ausdruck", "", 45000 + i * 0.01);
        file.append(reinterpret_cast<const char *>(&w), sizeof w);
        if (i % 10 == 0) {
            ++w.Richtig1;
            w.Geuebt = w.Gefragt = 46000 + i * 0.001;
            w.Status = 1;
        }
        if (i % 100 == 0)
            w.Deutsch.setText("Wort (verbessert)");
        copy->append(reinterpret_cast<const char *>(&w), sizeof w);
    }
    for (int i = 0; i < 1000; ++i) {
        const TWort w = newWord(i, "novum" + QByteArray::number(i), "neu", "", 46100 + i * 0.01);
        copy->append(reinterpret_cast<const char *>(&w), sizeof w);
    }
    return file;
}

void writeFile(const QString &path, const QByteArray &bytes, bool sync)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
        || out.write(bytes) != bytes.size())
        std::abort();
    if (sync)
        ::fsync(out.handle());
}

const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
};

// The lifetime, and the school's copy showing its practice of every tenth word.
struct Lifetime
{
    QByteArray words, copy, homeHistory, schoolHistory;
};

Lifetime lifetime()
{
    Lifetime l;
    std::vector<history::Event> entries[2];
    l.words = benchlifetime::lifetime(entries);
    l.copy = l.words;
    for (qsizetype at = 0, i = 0; at < l.copy.size(); at += kRecordSize, ++i) {
        if (i % 10 == 0)
            reinterpret_cast<TWort *>(l.copy.data() + at)->Richtig1 = 1;
    }
    const auto [home, school] = benchlifetime::kComputers;
    l.homeHistory = history::encodeHeader(home, 43000.0) + history::encode(entries[0], 1);
    l.schoolHistory = history::encodeHeader(school, 43000.0) + history::encode(entries[1], 1);
    return l;
}

void mergeWithHistories(const QString &folder)
{
    const QString path = QDir(folder).filePath("vokabix2.dat");
    const QString copyName = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");
    const QString copyPath = QDir(folder).filePath(copyName);
    const QString resultPath = QDir(folder).filePath("ergebnis.dat");
    const QString histories = history::folderFor(path);
    const Lifetime l = lifetime();

    const auto prepare = [&] {
        QDir(histories).removeRecursively();
        QDir().mkpath(histories);
        writeFile(path, l.words, false);
        writeFile(copyPath, l.copy, false);
        writeFile(QDir(histories).filePath(computerid::toText(benchlifetime::kComputers[0]) + ".verlauf"), l.homeHistory, false);
        writeFile(QDir(histories).filePath(computerid::toText(benchlifetime::kComputers[1]) + ".verlauf"), l.schoolHistory, false);
        QFile::remove(QDir(folder).filePath("Sicherungen/") + copyName);
        ::sync();
    };
    std::vector<double> works, bases, ratios, changes;
    long long sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        prepare();
        works.push_back(msOf([&] {
            const conflictmerge::Outcome outcome =
                conflictmerge::mergeCopies(path, {copyPath}, true, FileChange::kLockWaitMs, {}, history::joinByHistory(path));
            if (!outcome.copies.first().byHistory || !outcome.wroteWordFile)
                std::abort();
        }));
        const QByteArray result = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QFile::remove(resultPath);
        ::sync();
        bases.push_back(msOf([&] {
            sink += plainRead(path) + plainRead(QDir(folder).filePath("Sicherungen/") + copyName);
            for (const QString &name : QDir(histories).entryList(QDir::Files))
                sink += plainRead(QDir(histories).filePath(name));
            writeFile(resultPath, result, true);
        }));
        ratios.push_back(works.back() / bases.back());

        // The change alone, with its result known: lock, the history appended
        // and synced, the word file written and synced, the copy moved and its
        // folder synced (the day's backup taken in the first round only, as
        // above); none of it is in the baseline.
        const conflictmerge::HistoryJoin known = [&](const QByteArray &, const std::vector<QByteArray> &,
                                                     const QStringList &) {
            return std::optional<conflictmerge::HistoryJoined>({result, QString(), [&](FileChange &change) {
                history::appendInChange(change, path, benchlifetime::kComputers[0], {history::Event{}}, 46000.0);
            }});
        };
        prepare();
        changes.push_back(msOf([&] { conflictmerge::mergeCopies(path, {copyPath}, true, FileChange::kLockWaitMs, {}, known); }));
    }
    std::printf("merge with the histories of two computers (%d words, %d answers, %.1f MB of history), median of %d rounds\n",
                benchlifetime::kWords, benchlifetime::kAnswers, (l.homeHistory.size() + l.schoolHistory.size()) / 1e6, kRounds);
    std::printf("  merge as the replay of the histories %8.1f ms\n", median(works));
    std::printf("  baseline: read all inputs, synced write of the result %8.1f ms\n", median(bases));
    std::printf("  ratio %.2f (target <= 3)%s\n", median(ratios), sink == 42 ? " " : "");
    std::printf("  of it the change alone, its result known (history, word file and copy's folder synced) "
                "%8.1f ms\n", median(changes));
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    if (!dir.isValid())
        return 1;
    const QString path = dir.filePath("vokabix2.dat");
    const QString copyName = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");
    const QString copyPath = dir.filePath(copyName);
    const QString resultPath = dir.filePath("ergebnis.dat");
    QByteArray copy;
    const QByteArray file = versions(&copy);
    dailybackup::setTodayForTesting([] { return QDate(2026, 12, 17); });

    std::vector<double> works, bases, ratios;
    qint64 resultSize = 0;
    long long sink = 0;
    for (int round = 0; round < kRounds; ++round) {
        writeFile(path, file, false);
        writeFile(copyPath, copy, false);
        QFile::remove(dir.filePath("Sicherungen/") + copyName);
        ::sync();
        works.push_back(msOf([&] { conflictmerge::mergeCopies(path, {copyPath}, true); }));
        const QByteArray result = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        resultSize = result.size();
        QFile::remove(resultPath);
        ::sync();
        bases.push_back(msOf([&] {
            sink += plainRead(path) + plainRead(dir.filePath("Sicherungen/") + copyName);
            writeFile(resultPath, result, true);
        }));
        ratios.push_back(works.back() / bases.back());
    }
    std::printf("merge of a copy of %lld records into %d words (result %.1f MB), median of %d rounds, in %s\n",
                copy.size() / kRecordSize, kWords, resultSize / 1e6, kRounds, qPrintable(dir.path()));
    std::printf("  merge                         %8.1f ms\n", median(works));
    std::printf("  baseline: read both, synced write of the result %8.1f ms\n", median(bases));
    std::printf("  ratio %.2f (target <= 3)%s\n", median(ratios), sink == 42 ? " " : "");
    mergeWithHistories(dir.path());
    return 0;
}
