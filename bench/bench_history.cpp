// A pupil's lifetime on two computers: 4,000 words and 160,000 answers, half
// on each, in one history file per computer beside a word file. Measured: the
// reading of both histories, and their replay into the word file, each
// against a plain read of the same files in the same run; and the size of
// the files.
#include "benchtiming.h"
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

constexpr int kWords = 4000;
constexpr int kAnswers = 160000;
constexpr int kRounds = 11;
constexpr computerid::ComputerId kComputers[] = {0x1111aaaa2222bbbbULL, 0x3333cccc4444ddddULL};

// The words, made on the first computer, and every computer's entries:
// the words' beginnings, then answers spread over ten years.
QByteArray lifetime(std::vector<history::Event> (&entries)[2])
{
    QByteArray words;
    for (int i = 0; i < kWords; ++i) {
        const double entered = 43000.0 + i * 0.9;
        TWort w = newWord(8 + i / 70, "verbum" + QByteArray::number(i), "Wort, Ausdruck", "", entered);
        words.append(reinterpret_cast<const char *>(&w), sizeof w);
        history::Event made;
        made.kind = history::Kind::Created;
        made.key = wordkey::keyOf(entered);
        made.time = entered;
        made.page = w.Lektion;
        made.latin = w.Latein.text();
        made.german = w.Deutsch.text();
        entries[0].push_back(made);
    }
    for (int i = 0; i < kAnswers; ++i) {
        history::Event answer;
        answer.kind = history::Kind::Answer;
        answer.key = wordkey::keyOf(43000.0 + (i * 7919 % kWords) * 0.9);
        answer.time = 43000.0 + i * (3650.0 / kAnswers);
        answer.outcome = quint8(1 + i % 4);
        entries[i % 2].push_back(answer);
    }
    return words;
}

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
    std::printf("history files of %d answers on two computers: %.1f MB (%lld bytes)\n", kAnswers,
                historyBytes / 1e6, historyBytes);
    std::printf("plain read of the word file and both histories: %.2f ms\n", read.base);
    std::printf("reading the histories: %.1f ms, ratio %.1f\n", read.work, read.ratio);
    std::printf("replaying them into the word file: %.1f ms, ratio %.1f (sink %lld)\n", replayed.work,
                replayed.ratio, sink % 7);
    return 0;
}
