#include "keptanswers.h"

#include "contenthash.h"
#include "answerfold.h"
#include "computerid.h"
#include "filemark.h"
#include "historyevents.h"
#include "historyfolder.h"
#include "historyrecord.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <tuple>
#include <type_traits>

namespace progress {
namespace {

using history::ComputerId;
using history::Event;
using history::Kind;

constexpr quint32 kMagic = 0x41565856;  // "VXVA"
constexpr quint32 kVersion = 1;
const QString kHistoryFiles = QStringLiteral("*.verlauf");

struct KeptAnswer
{
    quint64 word;    // its key now, after any Joined entry
    double time;
    quint32 sequence;
    quint16 file;    // the history file, and so the computer, it came from
    quint8 outcome;
    quint8 direction;
};
static_assert(sizeof(KeptAnswer) == 24 && std::is_trivially_copyable_v<KeptAnswer>);

struct Kept
{
    // Of each history file, by name: its mark, its computer and the highest
    // sequence number taken from it.
    std::vector<history::FileMark> files;
    std::vector<ComputerId> computers;
    std::vector<quint32> lastSequence;
    std::vector<std::pair<quint64, quint64>> joined;    // keys that Joined entries made one
    std::vector<quint64> countedBefore;                 // keys whose counters began above zero; sorted
    std::vector<std::pair<quint64, quint32>> recorded;  // answers per key; by key
    // The answers in replay order: those of the copy read, in its bytes, or
    // those made or brought up to date here.
    std::span<const KeptAnswer> read;
    QByteArray bytes;
    std::vector<KeptAnswer> own;
    bool changed = false;  // to be kept again

    std::span<const KeptAnswer> answers() const { return read.empty() ? std::span<const KeptAnswer>(own) : read; }
    // The replay's order: time, computer, sequence.
    bool earlier(const KeptAnswer &a, const KeptAnswer &b) const
    {
        return std::make_tuple(history::timeOrder(a.time), computers[a.file], a.sequence)
             < std::make_tuple(history::timeOrder(b.time), computers[b.file], b.sequence);
    }
    void add(quint64 word, const Event &answer, size_t file)
    {
        own.push_back({word, answer.time, answer.sequence, quint16(file), answer.outcome, quint8(answer.direction)});
    }
    void countBefore(quint64 word)
    {
        const auto at = std::lower_bound(countedBefore.begin(), countedBefore.end(), word);
        if (at == countedBefore.end() || *at != word)
            countedBefore.insert(at, word);
    }
    void count(quint64 word)
    {
        const auto at = std::lower_bound(recorded.begin(), recorded.end(), std::pair<quint64, quint32>{word, 0});
        if (at == recorded.end() || at->first != word)
            recorded.insert(at, {word, 1});
        else
            ++at->second;
    }
};

// The answers from `from` to `to` sorted and merged into those before,
// which are in order. A file's answers come in order but for a wrong clock.
void mergeInOrder(Kept &kept, size_t from, size_t to)
{
    const auto earlier = [&kept](const KeptAnswer &a, const KeptAnswer &b) { return kept.earlier(a, b); };
    const auto begin = kept.own.begin(), middle = begin + qsizetype(from), end = begin + qsizetype(to);
    if (!std::is_sorted(middle, end, earlier))
        std::sort(middle, end, earlier);
    std::inplace_merge(begin, middle, end, earlier);
}

// The computer of a file as the readers tell it: from its first record, else
// from the 16 digits its name begins with.
std::optional<ComputerId> computerOf(const history::NamedBytes &file)
{
    const history::FileReading header = history::decode(file.bytes.left(history::kHistoryRecordSize));
    return header.computer ? header.computer : computerid::fromText(QStringView(file.name).left(16));
}

// The answers of the files read whole. Nothing where only the whole reading
// can tell them (history::readApart), or a file names no computer of its own.
std::optional<Kept> keptFrom(const std::vector<history::NamedBytes> &files)
{
    Kept kept;
    for (const history::NamedBytes &file : files) {
        const std::optional<ComputerId> computer = computerOf(file);
        if (!computer || std::find(kept.computers.begin(), kept.computers.end(), *computer) != kept.computers.end()
            || kept.files.size() > std::numeric_limits<quint16>::max())
            return std::nullopt;
        kept.files.push_back(history::markOf(file.name, file.bytes));
        kept.computers.push_back(*computer);
        kept.lastSequence.push_back(0);
    }
    const auto fileOf = [&kept](ComputerId computer) {
        return size_t(std::find(kept.computers.begin(), kept.computers.end(), computer) - kept.computers.begin());
    };
    const auto taken = [&kept](size_t file, const Event &e) {
        if (file < kept.files.size())
            kept.lastSequence[file] = std::max(kept.lastSequence[file], e.sequence);
        return file < kept.files.size();
    };
    std::vector<size_t> runs;  // where each file's answers begin
    bool known = true;
    history::Reading others;
    const bool apart = history::readApart(files, [&](const Event &answer) {
        const size_t file = !kept.own.empty() && kept.computers[kept.own.back().file] == answer.computer
                              ? kept.own.back().file : fileOf(answer.computer);
        known = known && taken(file, answer);
        if (!known)
            return;
        if (runs.empty() || kept.own.back().file != file)
            runs.push_back(kept.own.size());
        kept.add(answer.key, answer, file);
    }, others);
    if (!apart || !known)
        return std::nullopt;
    for (const Event &e : others.events) {
        if (!taken(fileOf(e.computer), e))
            return std::nullopt;
        if (e.kind == Kind::Joined)
            kept.joined.emplace_back(e.key, e.otherKey);
    }
    const history::KeyAliases aliases(others.events);
    QHash<quint64, quint32> recorded;
    for (KeptAnswer &answer : kept.own) {
        answer.word = aliases.of(answer.word);
        ++recorded[answer.word];
    }
    kept.recorded.assign(recorded.keyValueBegin(), recorded.keyValueEnd());
    std::sort(kept.recorded.begin(), kept.recorded.end());
    const QSet<quint64> countedBefore = history::learningHistory(others.events).countedBefore;
    kept.countedBefore.assign(countedBefore.cbegin(), countedBefore.cend());
    std::sort(kept.countedBefore.begin(), kept.countedBefore.end());
    runs.push_back(kept.own.size());
    for (size_t r = 0; r + 1 < runs.size(); ++r)
        mergeInOrder(kept, runs[r], runs[r + 1]);
    kept.changed = true;
    return kept;
}

// Adds what the files gained since. False where the copy must be made again:
// a file added, removed, shortened or rewritten, numbers that do not grow,
// an entry joining two words (it changes the keys of answers kept).
bool bringUpToDate(Kept &kept, const QString &folder)
{
    const QStringList names = QDir(folder).entryList({kHistoryFiles}, QDir::Files, QDir::Name);
    if (size_t(names.size()) != kept.files.size())
        return false;
    const history::KeyAliases aliases(kept.joined);
    const size_t before = kept.answers().size();
    for (size_t i = 0; i < kept.files.size(); ++i) {
        history::FileMark &mark = kept.files[i];
        if (mark.name != names[qsizetype(i)])
            return false;
        const std::optional<QByteArray> gained = history::gainedSince(QDir(folder).filePath(mark.name), mark);
        if (!gained)
            return false;
        if (gained->isEmpty())
            continue;
        if (!kept.read.empty()) {
            kept.own.assign(kept.read.begin(), kept.read.end());
            kept.read = {};
        }
        kept.changed = true;
        history::FileReading reading;
        quint32 previous = 0;
        bool inOrder = true;
        history::decodeInto(*gained, reading, [&](const Event &e) {
            inOrder = inOrder && e.sequence > previous;
            previous = e.sequence;
            return e.sequence > kept.lastSequence[i];
        });
        if (!inOrder)
            return false;
        for (const Event &e : reading.events) {
            kept.lastSequence[i] = e.sequence;
            if (e.kind == Kind::Joined)
                return false;
            const quint64 key = aliases.of(e.key);
            if (e.kind == Kind::Answer) {
                kept.add(key, e, i);
                kept.count(key);
            } else if (e.kind == Kind::Created && e.counters != std::array<quint16, 4>{}) {
                kept.countBefore(key);
            }
        }
    }
    if (kept.changed)
        mergeInOrder(kept, before, kept.own.size());
    return true;
}

QByteArray bytesOf(const QString &wordFilePath, const Kept &kept)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kVersion << quint32(sizeof(KeptAnswer)) << history::absoluteWordFilePath(wordFilePath);
        out << quint32(kept.files.size());
        for (size_t i = 0; i < kept.files.size(); ++i)
            out << kept.files[i].name << kept.files[i].size << kept.files[i].fingerprint << kept.computers[i]
                << kept.lastSequence[i];
        out << quint32(kept.joined.size());
        for (const auto &[a, b] : kept.joined)
            out << a << b;
        out << quint32(kept.countedBefore.size());
        for (const quint64 key : kept.countedBefore)
            out << key;
        out << quint32(kept.recorded.size());
        for (const auto &[key, n] : kept.recorded)
            out << key << n;
        const std::span<const KeptAnswer> answers = kept.answers();
        out << quint32(answers.size());
        // The answers start at a multiple of 8, so that they are read where they stand.
        while (out.device()->pos() % 8 != 0)
            out << quint8(0);
        out.writeRawData(reinterpret_cast<const char *>(answers.data()), int(answers.size_bytes()));
    }
    const quint64 sum = contenthash::of(bytes.constData(), bytes.size());
    bytes.append(reinterpret_cast<const char *>(&sum), sizeof sum);
    return bytes;
}

// The copy kept in `file`, its answers read where they stand while the file
// stays open. Nothing when there is none, it is damaged, or it is of another
// word file or version.
std::optional<Kept> readKept(QFile &file, const QString &wordFilePath)
{
    if (!file.open(QIODevice::ReadOnly) || file.size() < qint64(sizeof(quint64)))
        return std::nullopt;
    Kept kept;
    const uchar *mapped = file.map(0, file.size());
    kept.bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size()) : file.readAll();
    const qsizetype body = kept.bytes.size() - qsizetype(sizeof(quint64));
    quint64 sum = 0;
    if (body >= 0)
        std::memcpy(&sum, kept.bytes.constData() + body, sizeof sum);
    if (body < 0 || contenthash::of(kept.bytes.constData(), body) != sum)
        return std::nullopt;
    QDataStream in(kept.bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0, answerSize = 0, count = 0;
    QString path;
    in >> magic >> version >> answerSize >> path;
    if (magic != kMagic || version != kVersion || answerSize != sizeof(KeptAnswer)
        || path != history::absoluteWordFilePath(wordFilePath))
        return std::nullopt;
    // Every count is checked against the bytes left: none asks for more
    // than the file holds.
    const auto countOf = [&](qsizetype itemSize) {
        in >> count;
        return in.status() == QDataStream::Ok && qsizetype(count) <= (body - in.device()->pos()) / itemSize;
    };
    if (!countOf(4 + 8 + 8 + 8 + 4))
        return std::nullopt;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        history::FileMark mark;
        ComputerId computer = 0;
        quint32 last = 0;
        in >> mark.name >> mark.size >> mark.fingerprint >> computer >> last;
        kept.files.push_back(mark);
        kept.computers.push_back(computer);
        kept.lastSequence.push_back(last);
    }
    if (!countOf(16))
        return std::nullopt;
    kept.joined.resize(count);
    for (auto &[a, b] : kept.joined)
        in >> a >> b;
    if (!countOf(8))
        return std::nullopt;
    kept.countedBefore.resize(count);
    for (quint64 &key : kept.countedBefore)
        in >> key;
    if (!countOf(12))
        return std::nullopt;
    kept.recorded.resize(count);
    for (auto &[key, n] : kept.recorded)
        in >> key >> n;
    if (!countOf(sizeof(KeptAnswer)))
        return std::nullopt;
    const qint64 at = (in.device()->pos() + 7) / 8 * 8;
    if (in.status() != QDataStream::Ok || at + qint64(count * sizeof(KeptAnswer)) != body)
        return std::nullopt;
    const char *first = kept.bytes.constData() + at;
    if (reinterpret_cast<quintptr>(first) % alignof(KeptAnswer) == 0) {
        kept.read = {reinterpret_cast<const KeptAnswer *>(first), count};
    } else {
        kept.own.resize(count);
        std::memcpy(kept.own.data(), first, count * sizeof(KeptAnswer));
    }
    const std::span<const KeptAnswer> answers = kept.answers();
    if (!std::all_of(answers.begin(), answers.end(), [&kept](const KeptAnswer &a) { return a.file < kept.files.size(); }))
        return std::nullopt;
    return kept;
}

// Kept for the next time, written beside and renamed without waiting for the
// disk: a copy cut off by a crash fails its checksum and is made again. A
// copy that cannot be written is left out.
void keep(const QString &wordFilePath, const Kept &kept)
{
    const QString path = keptAnswersPath(wordFilePath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    const QByteArray bytes = bytesOf(wordFilePath, kept);
    QTemporaryFile fresh(path + QStringLiteral(".XXXXXX"));
    if (!fresh.open() || fresh.write(bytes) != bytes.size() || !fresh.flush())
        return;
    QFile::remove(path);
    if (fresh.rename(path))
        fresh.setAutoRemove(false);
}

bool addTo(ProgressInput &input, const Kept &kept)
{
    const std::span<const KeptAnswer> answers = kept.answers();
    if (answers.empty() && kept.countedBefore.empty())
        return false;
    QStringList computers;  // one text per computer, shared by all its answers
    for (const ComputerId computer : kept.computers)
        computers << computerid::toText(computer);
    input.answers.reserve(input.answers.size() + qsizetype(answers.size()));
    for (const KeptAnswer &a : answers) {
        AnswerRecord &answer = input.answers.emplace_back();
        answer.word = a.word;
        answer.when = a.time;
        answer.computer = computers[a.file];
        answer.outcome = a.outcome;
        answer.latinToGerman = history::Direction(a.direction) == history::Direction::LatinToGerman;
    }
    const history::KeyAliases aliases(kept.joined);
    for (WordState &word : input.words) {
        // A word made one with another stands under the key its answers name.
        word.word = aliases.of(word.word);
        const auto at = std::lower_bound(kept.recorded.begin(), kept.recorded.end(), std::pair<quint64, quint32>{word.word, 0});
        const int recorded = at != kept.recorded.end() && at->first == word.word ? int(at->second) : 0;
        word.beforeHistory = fromBeforeHistory(word, recorded,
                                               std::binary_search(kept.countedBefore.begin(), kept.countedBefore.end(), word.word));
    }
    return true;
}

} // namespace

QString keptAnswersPath(const QString &wordFilePath)
{
    return history::cacheFileFor(wordFilePath, QStringLiteral("verlauf"), QStringLiteral(".antworten"));
}

bool addKeptAnswers(ProgressInput &input, const QString &wordFilePath)
{
    const QString folder = history::folderFor(wordFilePath);
    QFile file(keptAnswersPath(wordFilePath));
    std::optional<Kept> kept = readKept(file, wordFilePath);
    if (!kept || !bringUpToDate(*kept, folder)) {
        const std::optional<std::vector<history::NamedBytes>> files = history::filesIn(folder);
        kept = files && !files->empty() ? keptFrom(*files) : std::nullopt;
        if (!kept) {
            // Nothing to keep: no history, or one only the whole reading tells.
            file.remove();
            return addLearningHistory(input, files ? history::learningHistory(*files)
                                                   : history::readLearningHistory(wordFilePath));
        }
    }
    if (kept->changed) {
        // Its answers are all its own now: the old copy is let go before it
        // is replaced (a mapped file cannot be replaced everywhere).
        Q_ASSERT(kept->read.empty());
        file.close();
        keep(wordFilePath, *kept);
    }
    return addTo(input, *kept);
}

} // namespace progress
