// A pupil's lifetime on two computers: 4,000 words and 160,000 answers, half
// on each, in one history file per computer beside a word file. Measured: the
// reading of both histories, and their replay into the word file, each
// against a plain read of the same files in the same run, and both with the
// answers folded as they are read (as the merge does); and the size of the
// files.
#include "benchtiming.h"
#include "lifetimehistory.h"
#include "answerfold.h"
#include "historyfolder.h"
#include "replay.h"
#include "twort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

using namespace benchlifetime;
constexpr int kRounds = 11;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir(benchFolderTemplate(argc, argv));
    const QString wordFile = QDir(dir.path()).filePath(QStringLiteral("vokabix2.dat"));
    std::vector<history::Event> entries[2];
    const QByteArray words = lifetime(entries);
    QFile out(wordFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(words) != words.size())
        return 1;
    out.close();
    qint64 historyBytes = 0;
    for (int c = 0; c < 2; ++c) {
        history::appendAndSync(wordFile, kComputers[c], entries[c], 46000.0);
        historyBytes += QFileInfo(history::fileFor(wordFile, kComputers[c])).size();
    }

    long long sink = 0;
    const auto plainReads = [&] {
        sink += plainRead(wordFile);
        for (computerid::ComputerId c : kComputers)
            sink += plainRead(history::fileFor(wordFile, c));
    };
    const Paired read = pairedMedians(
        kRounds, [&] { sink += qint64(history::read(history::folderFor(wordFile)).events.size()); }, plainReads);
    const std::vector<history::Event> events = history::read(history::folderFor(wordFile)).events;
    const Paired replayed = pairedMedians(
        kRounds, [&] { sink += replay::replay({words}, events).words.size(); }, plainReads);
    const Paired folded = pairedMedians(
        kRounds,
        [&] {
            const auto reading = history::readFolded(history::folderFor(wordFile));
            sink += replay::replay({words}, reading->entries, &reading->answers).words.size();
        },
        plainReads);
    std::printf("history files of %d answers on two computers: %.1f MB (%lld bytes)\n", kAnswers,
                historyBytes / 1e6, historyBytes);
    std::printf("plain read of the word file and both histories: %.2f ms\n", read.base);
    std::printf("reading the histories: %.1f ms, ratio %.1f\n", read.work, read.ratio);
    std::printf("replaying them into the word file: %.1f ms, ratio %.1f\n", replayed.work, replayed.ratio);
    std::printf("both, the answers folded as they are read (as the merge does): %.1f ms, ratio %.1f (sink %lld)\n",
                folded.work, folded.ratio, sink % 7);
    return 0;
}
