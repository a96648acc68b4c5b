// Kills write-backs, page imports and list imports with SIGKILL at random moments. Each runs in a
// change_child process on a fresh copy of a fixture, so each is the first
// change of the day there and takes the daily backup. After each kill the word
// file must be, byte for byte, the old or the new content, and a backup either
// absent or the whole old content; the next change (a child run to its end in
// the same folder, with whatever the killed one left behind) must work, give
// the content that follows, keep the backup of the old content and leave no
// temporary file behind. Three eighths of the kills fall in a folder that takes no new
// file, where both change the word file in place: there the next start (the
// trainer's, in a process of its own) comes first, and after it the word file
// must be the old or the new content and no journal may be left. A quarter of
// the kills fall in changes that replace the file in two steps (the old file
// aside first, as where a held file cannot be replaced in one), also followed
// by the next start.
//
// After a third of the kills a copy of the old content is put over the word
// file (as the README's way back to a backup does), after another third
// another user (a cache folder of their own, so the killed change's journal is
// not theirs to see) imports a page, before the next start: the copy must be
// what the start leaves, the other user's words must survive the start and
// the next change, and a journal that no longer fits is kept aside, never
// applied.
//
//   crash_campaign --child PATH --fixture DIR [--count KILLS] [--work DIR]
//                  [--seed N] [--import-page P] [--mode merge]
//
// With --mode merge it kills merges of a conflict copy instead (mergerounds.cpp).
// KILLS (default 1000) are shared evenly by write-backs, page imports and list
// imports in the kinds of folder. Exit code 0 only when every check held and that many kills
// were made.
#include "campaignkit.h"
#include "historyfolder.h"
#include "mergerounds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

namespace {

// The writers: the trainer's write-back (practice and editor), the page
// importer, the list import.
enum class Writer { WriteBack, PageImport, ListImport };

struct Operation
{
    Operation(const char *name, Writer writer, bool inPlace, bool twoSteps = false)
        : name(name), writer(writer), inPlace(inPlace), twoSteps(twoSteps) {}

    const char *name;
    Writer writer;
    bool inPlace;   // in a folder that takes no new file
    bool twoSteps;  // replaced in two steps
    QByteArray states[3];  // old content, new content, the next change's content
    double medianMs = 0;   // from "go" to "done", not killed: of the latest such runs
    std::vector<double> recentMs;

    int rounds = 0;
    int kills = 0;
    int old = 0;            // kills that left the old content
    int fresh = 0;          // kills that left the new content
    int failures = 0;
    int endedFirst = 0;     // finished before the kill came (and left the new content)
    int locksLeft = 0;      // lock file present after the kill
    int emptyLocks = 0;     // of which empty: killed between creating and filling it
    int strays = 0;         // other files left by the killed process
    int backupsWhole = 0;   // kills after which the backup was there, whole
    int backupsAbsent = 0;  // kills after which there was none yet
    int backupStrays = 0;   // temporary files of a killed copy in the backup folder
    double nextMaxMs = 0;   // the slowest next change
    int nextOverSecond = 0;
    int rolledBack = 0;     // kills after which the next start found a journal
    int copiesOver = 0;     // kills followed by a copy put over the word file
    int othersAppended = 0; // kills followed by another user's import
    int keptAside = 0;      // journals the next start kept aside as no longer fitting
    int asideKept = 0;      // old files of a replacement in two steps kept for a word they hold
    int othersRefused = 0;  // another user's import refused with nothing changed
    int entries[3] = {};    // history entries beside each of the states (none where the folder takes no new file)
    int historiesChecked = 0;  // kills after which history and word file were found in agreement
};

QString journalFolder;
QString otherUsersCache;
QByteArray importedBytes;  // what an import appends to the fixture

enum class Intervention { None, CopyOver, OtherUser };

QStringList argumentsFor(const CampaignOptions &options, const Operation &op, const QString &folder)
{
    QStringList arguments = op.writer == Writer::WriteBack   ? options.writeBackArguments(folder, op.inPlace)
                            : op.writer == Writer::PageImport ? options.importArguments(folder, op.inPlace)
                                                              : options.listImportArguments(folder, op.inPlace);
    if (op.twoSteps)
        arguments << QStringLiteral("--two-steps");
    return arguments;
}

enum class OtherImport { Done, Refused, Failed };

// Another user's import, run to its end: their cache folder is another one.
// Refused: it said why and changed nothing (in a folder that takes no new
// file, an incomplete record the kill left at the end cannot be set aside).
OtherImport otherUserImports(const CampaignOptions &options, const Operation &op, const QString &folder)
{
    const QByteArray before = readFile(QDir(folder).filePath(QLatin1String(kWordFileName)));
    const QByteArray ours = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(otherUsersCache));
    ChangeChild child(options.child, options.importArguments(folder, op.inPlace));
    qputenv("XDG_CACHE_HOME", ours);
    if (!child.waitReady())
        return OtherImport::Failed;
    child.go();
    child.waitDone();
    if (!child.waitEnd())
        return OtherImport::Failed;
    if (child.finishedNormally())
        return OtherImport::Done;
    const bool unchanged = readFile(QDir(folder).filePath(QLatin1String(kWordFileName))) == before;
    return unchanged && !child.errorText().isEmpty() ? OtherImport::Refused : OtherImport::Failed;
}

// A copy put over the word file as cp does it: the same file, new bytes.
bool copyOver(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.resize(0) && file.write(bytes) == bytes.size();
}

// Journals the start kept aside: counted and cleared for the next round.
int clearKeptJournals()
{
    int kept = 0;
    QDir folder(journalFolder);
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.contains(QLatin1String("-aufbewahrt-"))) {
            ++kept;
            folder.remove(name);
        }
    }
    return kept;
}

QString wordFileIn(const QString &folder)
{
    return QDir(folder).filePath(QLatin1String(kWordFileName));
}

// Entries in the folder's histories; each round starts without any.
int historyEntries(const QString &folder)
{
    return int(history::read(history::folderFor(wordFileIn(folder))).events.size());
}

// The history grows with the word file: it holds the entries of the changes
// the word file holds.
bool historyAgrees(Operation &op, const QString &folder, int state, const char *when)
{
    const int entries = historyEntries(folder);
    if (entries == op.entries[state])
        return true;
    std::fprintf(stderr, "%s: %s the history holds %d entries, %d expected beside the word file\n", op.name, when,
                 entries, op.entries[state]);
    return false;
}

// Runs the change to its end in `folder` as it stands: the resulting word file,
// or nothing when the child failed (its message then on standard error).
std::optional<QByteArray> changeToEnd(const CampaignOptions &options, const Operation &op,
                                      const QString &folder, double *ms = nullptr)
{
    ChangeChild child(options.child, argumentsFor(options, op, folder));
    if (!child.waitReady()) {
        std::fprintf(stderr, "%s: child not ready: %s\n", op.name, qPrintable(child.errorText()));
        return std::nullopt;
    }
    const qint64 start = child.go();
    const bool done = child.waitDone();
    const double doneMs = millisecondsSince(start);
    if (!done || !child.waitEnd() || !child.finishedNormally()) {
        std::fprintf(stderr, "%s: child failed: %s\n", op.name, qPrintable(child.errorText()));
        return std::nullopt;
    }
    if (ms)
        *ms = doneMs;
    return readFile(wordFileIn(folder));
}

void remember(Operation &op, double ms)
{
    op.recentMs.push_back(ms);
    if (op.recentMs.size() > 15)
        op.recentMs.erase(op.recentMs.begin());
    op.medianMs = median(op.recentMs);
}

bool calibrate(const CampaignOptions &options, Operation &op, const QString &folder)
{
    op.states[0] = readFile(QDir(options.fixture).filePath(QLatin1String(kWordFileName)));
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        double ms = 0;
        if (!prepareRound(folder, op.states[0], options.fixture, op.inPlace))
            return false;
        const auto result = changeToEnd(options, op, folder, &ms);
        if (!result || (i > 0 && *result != op.states[1]))
            return false;  // the change itself must be repeatable
        op.states[1] = *result;
        op.entries[1] = historyEntries(folder);
        times.push_back(ms);
    }
    // The next change follows in the same folder, after the history of the first.
    if (op.states[1] == op.states[0])
        return false;
    const auto next = changeToEnd(options, op, folder);
    if (!next)
        return false;
    op.states[2] = *next;
    op.entries[2] = historyEntries(folder);
    for (double ms : times)
        remember(op, ms);
    return true;
}

enum class Backup { Absent, Whole, Broken };

// The backup folder after a change of the fixture's old content: no copy, or
// one whole copy of it under the day's name; `strays` counts other names.
Backup backupIn(const QString &folder, const QByteArray &old, int *strays = nullptr)
{
    const QDir backups(QDir(folder).filePath(QStringLiteral("Sicherungen")));
    static const QRegularExpression name(QStringLiteral("^vokabix2-\\d{4}-\\d{2}-\\d{2}\\.dat$"));
    int copies = 0;
    for (const QString &entry : backups.entryList(QDir::Files | QDir::Hidden)) {
        if (!name.match(entry).hasMatch()) {
            if (strays)
                ++*strays;
            continue;
        }
        if (readFile(backups.filePath(entry)) != old)
            return Backup::Broken;
        ++copies;
    }
    return copies == 0 ? Backup::Absent : copies == 1 ? Backup::Whole : Backup::Broken;
}

void keepForInspection(const QString &folder, const QString &work, int number)
{
    const QString target = QDir(work).filePath(QStringLiteral("failed-%1").arg(number));
    QDir().mkpath(target);
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        QFile::copy(QDir(folder).filePath(name), QDir(target).filePath(name));
    const QDir backups(QDir(folder).filePath(QStringLiteral("Sicherungen")));
    QDir().mkpath(QDir(target).filePath(QStringLiteral("Sicherungen")));
    for (const QString &name : backups.entryList(QDir::Files | QDir::Hidden))
        QFile::copy(backups.filePath(name), QDir(target).filePath(QStringLiteral("Sicherungen/") + name));
    std::fprintf(stderr, "  kept in %s\n", qPrintable(target));
}

// The trainer's start after a kill in place: it rolls back what was cut off
// and leaves no journal.
bool startAfterKill(const CampaignOptions &options, Operation &op, const QString &folder)
{
    const bool journal = !QDir(journalFolder).isEmpty();
    const int keptBefore = clearKeptJournals();
    op.keptAside += keptBefore;
    // Replacing in two steps needs a folder that takes new files: the start there takes the lock file too.
    QStringList arguments = options.startArguments(folder);
    if (!op.inPlace)
        arguments.removeAll(QStringLiteral("--no-new-files"));
    ChangeChild start(options.child, arguments);
    if (!start.waitReady()) {
        std::fprintf(stderr, "%s: start not ready: %s\n", op.name, qPrintable(start.errorText()));
        return false;
    }
    start.go();
    if (!start.waitDone() || !start.waitEnd() || !start.finishedNormally()) {
        std::fprintf(stderr, "%s: the start after the kill failed: %s\n", op.name, qPrintable(start.errorText()));
        return false;
    }
    op.keptAside += clearKeptJournals();
    if (!QDir(journalFolder).isEmpty()) {
        std::fprintf(stderr, "%s: a journal is left after the start: %s\n", op.name,
                     qPrintable(QDir(journalFolder).entryList(QDir::Files).join(u' ')));
        return false;
    }
    if (journal)
        ++op.rolledBack;
    return true;
}

void killOnce(const CampaignOptions &options, Operation &op, const QString &folder,
              const QString &work, std::mt19937_64 &random)
{
    ++op.rounds;
    if (!prepareRound(folder, op.states[0], options.fixture, op.inPlace)) {
        ++op.failures;
        std::fprintf(stderr, "%s: cannot prepare %s\n", op.name, qPrintable(folder));
        return;
    }
    ChangeChild child(options.child, argumentsFor(options, op, folder));
    if (!child.waitReady()) {
        ++op.failures;
        std::fprintf(stderr, "%s: child not ready: %s\n", op.name, qPrintable(child.errorText()));
        return;
    }
    // Half the kills at any moment from the signal to when the change is usually
    // done, half in its last part, where the new file replaces the old one. A
    // late wake-up of this process moves the moment on: some changes end first.
    const qint64 spanUs = qint64(op.medianMs * 1000);
    const bool nearEnd = op.rounds % 2 == 0;
    const qint64 delayUs =
        std::uniform_int_distribution<qint64>(nearEnd ? spanUs * 6 / 10 : 0, spanUs)(random);
    const qint64 start = child.go();
    sleepMicroseconds(delayUs - qint64(millisecondsSince(start) * 1000));
    child.kill();
    child.waitEnd(10000);
    const bool killed = child.wasKilled();
    if (killed)
        ++op.kills;
    else
        ++op.endedFirst;

    const QString wordFile = wordFileIn(folder);
    if (!op.inPlace && !op.twoSteps) {
        const QByteArray left = readFile(wordFile);
        if (left != op.states[0] && left != op.states[1]) {
            ++op.failures;
            std::fprintf(stderr, "%s: after a kill at %.3f ms the word file is neither old nor new\n",
                         op.name, double(delayUs) / 1000);
            keepForInspection(folder, work, op.failures);
            return;
        }
    }
    Intervention act = Intervention(op.rounds % 3);
    QByteArray before;  // the word file as the other user left it
    if (act == Intervention::CopyOver) {
        ++op.copiesOver;
        if (!copyOver(wordFile, op.states[0])) {
            ++op.failures;
            std::fprintf(stderr, "%s: the copy could not be put over the word file\n", op.name);
            return;
        }
    } else if (act == Intervention::OtherUser) {
        const OtherImport other = otherUserImports(options, op, folder);
        if (other == OtherImport::Refused) {
            ++op.othersRefused;
            act = Intervention::None;
        } else {
            ++op.othersAppended;
        }
        if (other == OtherImport::Failed) {
            ++op.failures;
            std::fprintf(stderr, "%s: another user's import after a kill at %.3f ms failed\n", op.name,
                         double(delayUs) / 1000);
            keepForInspection(folder, work, op.failures);
            return;
        }
        before = readFile(wordFile);
    }
    if ((op.inPlace || op.twoSteps) && !startAfterKill(options, op, folder)) {
        ++op.failures;
        keepForInspection(folder, work, op.failures);
        return;
    }
    if (act == Intervention::OtherUser) {
        // Their words stand: the start touched nothing they changed, and the next change keeps them.
        const QByteArray started = readFile(wordFile);
        const auto next = changeToEnd(options, op, folder);
        if (started != before || missingRecords(importedBytes, started) != 0 || !next
            || missingRecords(importedBytes, *next) != 0) {
            ++op.failures;
            std::fprintf(stderr, "%s: after a kill at %.3f ms and another user's import, %s\n", op.name,
                         double(delayUs) / 1000,
                         started != before ? "the start changed the word file"
                         : !next           ? "the next change failed"
                                           : "their words are missing");
            keepForInspection(folder, work, op.failures);
        }
        return;
    }
    const QByteArray after = readFile(wordFile);
    const int state = after == op.states[0] ? 0 : after == op.states[1] ? 1 : -1;
    if (state < 0) {
        ++op.failures;
        std::fprintf(stderr,
                     "%s: after a kill at %.3f ms the word file is neither old nor new: %lld bytes "
                     "(%lld over whole records), %d records of the old and %d of the new missing\n",
                     op.name, double(delayUs) / 1000, static_cast<long long>(after.size()),
                     static_cast<long long>(after.size() % kRecordBytes),
                     missingRecords(op.states[0], after), missingRecords(op.states[1], after));
        keepForInspection(folder, work, op.failures);
        return;
    }
    if ((op.inPlace || op.twoSteps) && act == Intervention::None
        && !historyAgrees(op, folder, state, "after a kill and the next start")) {
        ++op.failures;
        keepForInspection(folder, work, op.failures);
        return;
    }
    if (act == Intervention::CopyOver && state != 0) {
        ++op.failures;
        std::fprintf(stderr, "%s: the copy put over the word file was not kept\n", op.name);
    }
    if (killed)
        ++(state == 0 ? op.old : op.fresh);
    else if (state != 1 && act == Intervention::None) {
        ++op.failures;
        std::fprintf(stderr, "%s: a change that ended kept the old content\n", op.name);
    }
    const Backup backup = backupIn(folder, op.states[0], &op.backupStrays);
    if (backup == Backup::Broken) {
        ++op.failures;
        std::fprintf(stderr, "%s: after a kill at %.3f ms the backup is not the whole old content\n",
                     op.name, double(delayUs) / 1000);
        keepForInspection(folder, work, op.failures);
        return;
    }
    if (killed)
        ++(backup == Backup::Whole ? op.backupsWhole : op.backupsAbsent);
    const QFileInfo lock(wordFileIn(folder) + QLatin1String(".lock"));
    if (lock.exists()) {
        ++op.locksLeft;
        if (lock.size() == 0)
            ++op.emptyLocks;
    }
    const QStringList strays = strayFiles(folder);
    if (!strays.isEmpty() && op.strays == 0)
        std::fprintf(stderr, "%s: left behind: %s\n", op.name, qPrintable(strays.join(u' ')));
    op.strays += int(strays.size());

    // What the killed process left must not stand in the way of the next change.
    double ms = 0;
    const auto next = changeToEnd(options, op, folder, &ms);
    if (!next || *next != op.states[state + 1]) {
        ++op.failures;
        std::fprintf(stderr, "%s: the change after a kill at %.3f ms %s\n", op.name,
                     double(delayUs) / 1000, next ? "gave a wrong word file" : "failed");
        keepForInspection(folder, work, op.failures);
        return;
    }
    if (act == Intervention::None) {
        if (!historyAgrees(op, folder, state + 1, "after a kill and the next change")) {
            ++op.failures;
            keepForInspection(folder, work, op.failures);
            return;
        }
        ++op.historiesChecked;
    }
    // The next change keeps (or takes) the backup of the old content and
    // removes what the killed one left.
    int backupStrays = 0;
    const Backup kept = backupIn(folder, op.states[0], &backupStrays);
    QStringList left = strayFiles(folder);
    // An old file set aside after the second step stays while it holds a word
    // the word file lacks (the one the write-back deleted).
    op.asideKept += int(left.removeIf([](const QString &name) { return name.contains(QLatin1String(".vorher-")); }));
    if (kept != Backup::Whole || backupStrays != 0 || !left.isEmpty()) {
        ++op.failures;
        std::fprintf(stderr, "%s: after the change that followed a kill at %.3f ms: backup %s, "
                     "%d other names in its folder, left beside the word file: %s\n",
                     op.name, double(delayUs) / 1000, kept == Backup::Whole ? "whole" : "missing or wrong",
                     backupStrays, qPrintable(left.join(u' ')));
        keepForInspection(folder, work, op.failures);
        return;
    }
    op.nextMaxMs = std::max(op.nextMaxMs, ms);
    if (ms > 1000)
        ++op.nextOverSecond;
    else
        remember(op, ms);  // the machine's pace now; a wait for a lock is no measure of it
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const CampaignOptions options = CampaignOptions::parse(app.arguments(), 1000);
    if (options.child.isEmpty() || options.fixture.isEmpty()) {
        std::fprintf(stderr, "usage: crash_campaign --child PATH --fixture DIR [--count KILLS] "
                             "[--work DIR] [--seed N] [--import-page P]\n");
        return 2;
    }
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/crash_campaign-XXXXXX"));
    const QString work = options.work.isEmpty() ? temporary.path() : options.work;
    const QString folder = QDir(work).filePath(QStringLiteral("round"));
    if (wantsMergeRounds(app.arguments()))
        return runMergeRounds(options, work);
    std::mt19937_64 random(options.seed);
    journalFolder = useJournalFolderIn(work);

    otherUsersCache = QDir(work).filePath(QStringLiteral("cache-other"));
    QDir().mkpath(otherUsersCache);

    Operation operations[] = {{"write-back", Writer::WriteBack, false},
                              {"import", Writer::PageImport, false},
                              {"list import", Writer::ListImport, false},
                              {"write-back in place", Writer::WriteBack, true},
                              {"import in place", Writer::PageImport, true},
                              {"list import in place", Writer::ListImport, true},
                              {"write-back 2 steps", Writer::WriteBack, false, true},
                              {"import 2 steps", Writer::PageImport, false, true}};
    for (Operation &op : operations) {
        if (!calibrate(options, op, folder)) {
            std::fprintf(stderr, "%s: the change does not run to its end on the fixture\n", op.name);
            return 1;
        }
    }
    importedBytes = operations[1].states[1].mid(operations[1].states[0].size());
    std::printf("crash campaign: seed %u, fixture of %lld records, %d kills wanted\n", options.seed,
                static_cast<long long>(operations[0].states[0].size() / kRecordBytes), options.count);
    std::fflush(stdout);

    constexpr int kOperations = int(std::size(operations));
    const int wanted = (options.count + kOperations - 1) / kOperations;
    const int maxRounds = wanted * 3;  // a machine too fast to hit gives up
    for (int round = 0; round < maxRounds; ++round) {
        bool more = false;
        for (Operation &op : operations) {
            if (op.kills < wanted) {
                killOnce(options, op, folder, work, random);
                more = true;
            }
        }
        if (!more)
            break;
    }

    int kills = 0, old = 0, fresh = 0, failures = 0;
    for (const Operation &op : operations) {
        std::printf("%-20s change %.1f ms (median of the latest): rounds %d, kills %d (old %d, "
                    "new %d), failures %d; ended before the kill %d; lock file left %d (empty %d), "
                    "other files left %d; backup after the kill whole %d, absent %d, temporary "
                    "files in its folder %d; rolled back at the next start %d; then a copy put over "
                    "%d, another user's import %d (refused %d), journals kept aside %d, old files kept aside %d; next change "
                    "at most %.0f ms, "
                    "%d over 1 s; history entries after one change %d, after two %d, found in agreement with the word file %d\n",
                    op.name, op.medianMs, op.rounds, op.kills, op.old, op.fresh, op.failures,
                    op.endedFirst, op.locksLeft, op.emptyLocks, op.strays, op.backupsWhole,
                    op.backupsAbsent, op.backupStrays, op.rolledBack, op.copiesOver, op.othersAppended, op.othersRefused,
                    op.keptAside, op.asideKept, op.nextMaxMs, op.nextOverSecond, op.entries[1],
                    op.entries[2], op.historiesChecked);
        kills += op.kills;
        old += op.old;
        fresh += op.fresh;
        failures += op.failures;
    }
    std::printf("kills=%d old=%d new=%d failures=%d\n", kills, old, fresh, failures);
    return failures == 0 && kills >= options.count ? 0 : 1;
}
