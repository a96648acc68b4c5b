// Races an import against the trainer's write-back, from two change_child
// processes on a fresh copy of a fixture, started at nearly the same moment
// (which one first, and by how much, varies at random). Afterwards the word
// file must hold every record: it must equal the result of the two changes in
// one order or the other, which the campaign first makes one after the other.
//
//   race_campaign --child PATH --fixture DIR [--count ROUNDS] [--work DIR]
//                 [--seed N] [--import-page P] [--folder-kind no-new-files]
//
// With "--folder-kind no-new-files" the folder takes no new file, so no lock
// file can be made there and both change the word file in place.
//
// ROUNDS defaults to 100. Exit code 0 only when no round lost or changed a record.
#include "campaignkit.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>

namespace {

struct Expectations
{
    QByteArray importFirst;     // imported while the write-back had its page loaded
    QByteArray writeBackFirst;  // imported after the write-back
    double longestMs = 0;       // the slower of the two changes, from "go" to the end
};

QString wordFileIn(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(kWordFileName));
}

bool runToEnd(ChangeChild &child, double *ms = nullptr)
{
    child.go();
    if (!child.waitEnd() || !child.finishedNormally() || !child.waitDone(1000)) {
        std::fprintf(stderr, "child failed: %s\n", qPrintable(child.errorText()));
        return false;
    }
    if (ms)
        *ms = double(child.changeEnd() - child.changeStart()) / 1e6;
    return true;
}

std::optional<Expectations> inOrder(const CampaignOptions &options, const QString &folder,
                                    const QByteArray &words)
{
    Expectations e;
    double writeBackMs = 0, importMs = 0;
    {
        if (!prepareRound(folder, words, options.fixture, options.inPlace()))
            return std::nullopt;
        ChangeChild writeBack(options.child, options.writeBackArguments(folder, options.inPlace()));
        ChangeChild import(options.child, options.importArguments(folder, options.inPlace()));
        if (!writeBack.waitReady() || !import.waitReady() || !runToEnd(import, &importMs)
            || !runToEnd(writeBack, &writeBackMs))
            return std::nullopt;
        e.importFirst = readFile(wordFileIn(folder));
    }
    {
        if (!prepareRound(folder, words, options.fixture, options.inPlace()))
            return std::nullopt;
        ChangeChild writeBack(options.child, options.writeBackArguments(folder, options.inPlace()));
        ChangeChild import(options.child, options.importArguments(folder, options.inPlace()));
        if (!writeBack.waitReady() || !runToEnd(writeBack) || !import.waitReady()
            || !runToEnd(import))
            return std::nullopt;
        e.writeBackFirst = readFile(wordFileIn(folder));
    }
    e.longestMs = std::max(writeBackMs, importMs);
    return e;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const CampaignOptions options = CampaignOptions::parse(app.arguments(), 100);
    if (options.child.isEmpty() || options.fixture.isEmpty()) {
        std::fprintf(stderr, "usage: race_campaign --child PATH --fixture DIR [--count ROUNDS] "
                             "[--work DIR] [--seed N] [--import-page P] [--folder-kind no-new-files]\n");
        return 2;
    }
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/race_campaign-XXXXXX"));
    const QString work = options.work.isEmpty() ? temporary.path() : options.work;
    const QString folder = QDir(work).filePath(QStringLiteral("round"));
    const QByteArray words = readFile(QDir(options.fixture).filePath(QLatin1String(kWordFileName)));
    std::mt19937_64 random(options.seed);
    useJournalFolderIn(work);

    const auto expected = inOrder(options, folder, words);
    if (!expected || expected->importFirst == expected->writeBackFirst
        || expected->importFirst.size() != expected->writeBackFirst.size()) {
        std::fprintf(stderr, "the two changes do not run to their end on the fixture\n");
        return 1;
    }
    std::printf("race campaign (%s folder): seed %u, fixture of %lld records, %lld records expected, "
                "%d rounds\n",
                qPrintable(options.folderKind), options.seed, static_cast<long long>(words.size() / kRecordBytes),
                static_cast<long long>(expected->importFirst.size() / kRecordBytes), options.count);
    std::fflush(stdout);

    int importFirst = 0, writeBackFirst = 0, failures = 0, losses = 0, wrongCounts = 0;
    int overlapping = 0;  // rounds in which the two changes ran at the same time
    const qint64 spreadUs = qint64(expected->longestMs * 500);
    for (int round = 0; round < options.count; ++round) {
        if (!prepareRound(folder, words, options.fixture, options.inPlace())) {
            std::fprintf(stderr, "cannot prepare %s\n", qPrintable(folder));
            return 1;
        }
        ChangeChild writeBack(options.child, options.writeBackArguments(folder, options.inPlace()));
        ChangeChild import(options.child, options.importArguments(folder, options.inPlace()));
        if (!writeBack.waitReady() || !import.waitReady()) {
            ++failures;
            std::fprintf(stderr, "round %d: a child is not ready\n", round);
            continue;
        }
        // Either may start first, by up to half the time of the slower change.
        const qint64 offsetUs = std::uniform_int_distribution<qint64>(-spreadUs, spreadUs)(random);
        ChangeChild &first = offsetUs < 0 ? import : writeBack;
        ChangeChild &second = offsetUs < 0 ? writeBack : import;
        const qint64 start = first.go();
        sleepMicroseconds(std::abs(offsetUs) - qint64(millisecondsSince(start) * 1000));
        second.go();
        const bool ended = writeBack.waitEnd() && import.waitEnd();
        if (!ended || !writeBack.finishedNormally() || !import.finishedNormally()
            || !writeBack.waitDone(1000) || !import.waitDone(1000)) {
            ++failures;
            std::fprintf(stderr, "round %d: write-back %s, import %s\n", round,
                         qPrintable(writeBack.errorText()), qPrintable(import.errorText()));
        } else if (std::max(writeBack.changeStart(), import.changeStart())
                   < std::min(writeBack.changeEnd(), import.changeEnd())) {
            ++overlapping;
        }

        const QByteArray after = readFile(wordFileIn(folder));
        if (after == expected->importFirst) {
            ++importFirst;
            continue;
        }
        if (after == expected->writeBackFirst) {
            ++writeBackFirst;
            continue;
        }
        const int lost = std::min(missingRecords(expected->importFirst, after),
                                  missingRecords(expected->writeBackFirst, after));
        losses += lost;
        if (after.size() != expected->importFirst.size())
            ++wrongCounts;
        ++failures;
        std::fprintf(stderr, "round %d: %lld records instead of %lld, %d lost\n", round,
                     static_cast<long long>(after.size() / kRecordBytes),
                     static_cast<long long>(expected->importFirst.size() / kRecordBytes), lost);
    }

    std::printf("overlapping %d, import first %d, write-back first %d, wrong record count %d\n",
                overlapping, importFirst, writeBackFirst, wrongCounts);
    std::printf("rounds=%d losses=%d failures=%d\n", options.count, losses, failures);
    return failures == 0 && losses == 0 ? 0 : 1;
}
