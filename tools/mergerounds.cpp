// Kills merges of a conflict copy with SIGKILL at random moments. Each round
// puts the fixture's word file and a copy made from it (some words practised,
// some retyped, new ones) beside each other and starts change_child merge.
// After each kill the word file must be the old or the merged content byte for
// byte, the copy beside it or in "Sicherungen" whole (never lost, never in
// both), and moved only after the merge; the backup absent or the old content.
// The merge run again to its end must give the same merged content (never
// merged twice into different results), with the copy in "Sicherungen" and
// nothing left beside the word file. Every other round both computers keep
// histories: the merge is then their replay, and after the next merge this
// computer's history records the copy once.
#include "mergerounds.h"

#include "computerid.h"
#include "historyfolder.h"
#include "historyrecord.h"
#include "wordentries.h"
#include "wordkey.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace {

const QString kCopyName = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");

// The other computer's version of the fixture.
QByteArray copyOf(const QByteArray &words, const QByteArray &newWords)
{
    QByteArray copy = words;
    for (qsizetype at = 0, n = 0; at + kRecordBytes <= copy.size(); at += kRecordBytes, ++n) {
        char *record = copy.data() + at;
        if (n % 5 == 0) {
            quint16 right;  // Richtig1, at 254
            std::memcpy(&right, record + 254, sizeof right);
            ++right;
            std::memcpy(record + 254, &right, sizeof right);
        }
        if (n % 50 == 0 && record[89] > 0)  // Deutsch: its first character retyped
            record[90] = record[90] == 'x' ? 'y' : 'x';
    }
    return copy + newWords.left(100 * kRecordBytes);
}

struct Round
{
    QString folder;
    QString copyBeside() const { return QDir(folder).filePath(kCopyName); }
    QString copyMoved() const { return QDir(folder).filePath(QStringLiteral("Sicherungen/") + kCopyName); }
    QString wordFile() const { return QDir(folder).filePath(QLatin1String(kWordFileName)); }
};

const TWort &recordAt(const QByteArray &records, qsizetype i)
{
    return *reinterpret_cast<const TWort *>(records.constData() + i * kRecordBytes);
}

// Two computers' histories for the fixture and its copy: "home" began its
// history with every word of the word file, "school" practised, retyped and
// entered what the copy shows.
std::vector<std::pair<QString, QByteArray>> historiesFor(const QByteArray &words, const QByteArray &copy)
{
    constexpr computerid::ComputerId home = 0x0123456789abcdefULL, school = 0x0fedcba987654321ULL;
    std::vector<history::Event> homeEntries, schoolEntries;
    for (qsizetype i = 0; i < copy.size() / kRecordBytes; ++i) {
        const TWort &w = recordAt(copy, i);
        history::Event e = history::entryFor(history::Kind::Created, i * kRecordBytes < words.size() ? recordAt(words, i) : w,
                                             46000.0);
        if (i * kRecordBytes >= words.size()) {
            schoolEntries.push_back(e);
            continue;
        }
        e.beforeHistory = true;
        homeEntries.push_back(e);
        if (w.Richtig1 != recordAt(words, i).Richtig1) {
            history::Event answer;
            answer.kind = history::Kind::Answer;
            answer.key = wordkey::keyOf(w);
            answer.time = 46001.0 + double(i) / 1e6;
            answer.outcome = 1;
            schoolEntries.push_back(answer);
        }
        if (!w.Deutsch.sameText(recordAt(words, i).Deutsch))
            schoolEntries.push_back(history::entryFor(history::Kind::Changed, w, 46001.5));
    }
    return {{computerid::toText(home) + QStringLiteral(".verlauf"),
             history::encodeHeader(home, 46000.0) + history::encode(homeEntries, 1)},
            {computerid::toText(school) + QStringLiteral(".verlauf"),
             history::encodeHeader(school, 46000.0) + history::encode(schoolEntries, 1)}};
}

bool prepare(const Round &round, const QByteArray &words, const QByteArray &copy, const QString &fixture,
             bool histories)
{
    if (!prepareRound(round.folder, words, fixture) || !writeFile(round.copyBeside(), copy))
        return false;
    if (!histories)
        return true;
    const QString folder = history::folderFor(round.wordFile());
    if (!QDir().mkpath(folder))
        return false;
    for (const auto &[name, bytes] : historiesFor(words, copy)) {
        if (!writeFile(QDir(folder).filePath(name), bytes))
            return false;
    }
    return true;
}

// The copies this computer's history says were merged: one after a merge
// saved, none before.
int copiesMergedInHistory(const Round &round)
{
    const history::Reading reading = history::read(history::folderFor(round.wordFile()));
    return int(std::count_if(reading.events.begin(), reading.events.end(),
                             [](const history::Event &e) { return e.kind == history::Kind::CopyMerged; }));
}

std::optional<QByteArray> mergeToEnd(const CampaignOptions &options, const Round &round, double *ms = nullptr)
{
    ChangeChild child(options.child, {QStringLiteral("merge"), round.folder});
    if (!child.waitReady())
        return std::nullopt;
    const qint64 start = child.go();
    if (!child.waitDone() || !child.waitEnd() || !child.finishedNormally()) {
        std::fprintf(stderr, "merge: child failed: %s\n", qPrintable(child.errorText()));
        return std::nullopt;
    }
    if (ms)
        *ms = millisecondsSince(start);
    return readFile(round.wordFile());
}

// The backups beside the moved copy: none, or one holding `old`.
bool backupAbsentOrOld(const Round &round, const QByteArray &old, bool required)
{
    const QDir backups(QDir(round.folder).filePath(QStringLiteral("Sicherungen")));
    const QStringList names = backups.entryList({QStringLiteral("vokabix2-*.dat")}, QDir::Files);
    if (names.isEmpty())
        return !required;
    return names.size() == 1 && readFile(backups.filePath(names.first())) == old;
}

} // namespace

bool wantsMergeRounds(const QStringList &arguments)
{
    const qsizetype mode = arguments.indexOf(QStringLiteral("--mode"));
    return mode > 0 && arguments.value(mode + 1) == QLatin1String("merge");
}

int runMergeRounds(const CampaignOptions &options, const QString &work)
{
    const QByteArray old = readFile(QDir(options.fixture).filePath(QLatin1String(kWordFileName)));
    const QByteArray copy = copyOf(old, readFile(QDir(options.fixture).filePath(QLatin1String(kImportFileName))));
    const Round round{QDir(work).filePath(QStringLiteral("merge-round"))};

    // Every other round the two computers keep histories, and the merge is
    // their replay.
    struct Kind
    {
        bool histories;
        QByteArray merged;
        double spanMs = 0;
    };
    Kind kinds[] = {{false, {}}, {true, {}}};
    for (Kind &kind : kinds) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            double ms = 0;
            const auto result =
                prepare(round, old, copy, options.fixture, kind.histories) ? mergeToEnd(options, round, &ms) : std::nullopt;
            if (!result || (i > 0 && *result != kind.merged)) {
                std::fprintf(stderr, "merge: the merge does not run to the same end on the fixture\n");
                return 1;
            }
            times.push_back(ms);
            kind.merged = *result;
        }
        if (kind.merged == old || (kind.histories && copiesMergedInHistory(round) != 1))
            return 1;
        kind.spanMs = median(times);
    }
    std::printf("merge rounds: seed %u, %lld records and a copy of %lld, merge %.1f ms, with histories %.1f ms, "
                "%d kills wanted\n",
                options.seed, static_cast<long long>(old.size() / kRecordBytes),
                static_cast<long long>(copy.size() / kRecordBytes), kinds[0].spanMs, kinds[1].spanMs, options.count);
    std::fflush(stdout);

    std::mt19937_64 random(options.seed);
    int kills = 0, keptOld = 0, gotMerged = 0, endedFirst = 0, failures = 0, withHistories = 0;
    for (int n = 0; kills < options.count && n < options.count * 3; ++n) {
        const Kind &kind = kinds[n % 2];
        const QByteArray &merged = kind.merged;
        if (!prepare(round, old, copy, options.fixture, kind.histories))
            return 1;
        ChangeChild child(options.child, {QStringLiteral("merge"), round.folder});
        if (!child.waitReady())
            return 1;
        const qint64 spanUs = qint64(kind.spanMs * 1000);
        const qint64 delayUs = std::uniform_int_distribution<qint64>(n % 4 > 1 ? spanUs * 6 / 10 : 0, spanUs)(random);
        const qint64 start = child.go();
        sleepMicroseconds(delayUs - qint64(millisecondsSince(start) * 1000));
        child.kill();
        child.waitEnd(10000);
        const bool killed = child.wasKilled();
        ++(killed ? kills : endedFirst);
        if (killed && kind.histories)
            ++withHistories;

        const QByteArray after = readFile(round.wordFile());
        const bool beside = QFile::exists(round.copyBeside());
        const bool moved = QFile::exists(round.copyMoved());
        QString fault;
        if (after != old && after != merged)
            fault = QStringLiteral("the word file is neither old nor merged");
        else if (beside == moved)
            fault = beside ? QStringLiteral("the copy is in both places") : QStringLiteral("the copy is lost");
        else if (readFile(beside ? round.copyBeside() : round.copyMoved()) != copy)
            fault = QStringLiteral("the copy is not whole");
        else if (moved && after == old)
            fault = QStringLiteral("the copy was moved before the merge was saved");
        else if (!backupAbsentOrOld(round, old, false))
            fault = QStringLiteral("the backup is not the old content");
        if (fault.isEmpty()) {
            if (killed)
                ++(after == old ? keptOld : gotMerged);
            const auto next = mergeToEnd(options, round);
            if (!next || *next != merged)
                fault = QStringLiteral("the merge after the kill gave another result");
            else if (QFile::exists(round.copyBeside()) || readFile(round.copyMoved()) != copy)
                fault = QStringLiteral("after the next merge the copy is not in Sicherungen");
            else if (!backupAbsentOrOld(round, old, true))
                fault = QStringLiteral("after the next merge the backup is not the old content");
            else if (!strayFiles(round.folder).isEmpty())
                fault = QStringLiteral("left beside the word file: ") + strayFiles(round.folder).join(u' ');
            else if (kind.histories && copiesMergedInHistory(round) != 1)
                fault = QStringLiteral("after the next merge the history records the copy %1 times")
                            .arg(copiesMergedInHistory(round));
        }
        if (!fault.isEmpty()) {
            ++failures;
            std::fprintf(stderr, "merge: after a kill at %.3f ms%s %s\n", double(delayUs) / 1000,
                         kind.histories ? " (with histories)" : "", qPrintable(fault));
        }
    }
    std::printf("merge     kills %d (old %d, merged %d; with histories %d), ended before the kill %d, failures %d\n",
                kills, keptOld, gotMerged, withHistories, endedFirst, failures);
    std::printf("kills=%d old=%d new=%d failures=%d\n", kills, keptOld, gotMerged, failures);
    return failures == 0 && kills >= options.count ? 0 : 1;
}
