/*
 * Folds the answers of every history file beside a word file into one memory state per word key,
 * and keeps that fold in a binary cache file. foldAfresh reads all histories, replays each key's
 * answers from a start taken from the first matching word of the file, and orders the folds like
 * the file's words. keepFold writes the fold together with the histories' file marks and a
 * checksum. foldFromCache reads it back, checks that each history only grew, and applies just the
 * new entries. It returns nothing whenever the cached fold cannot be extended in order, and the
 * caller then falls back to foldAfresh. Both paths call index() after changing `words`.
 */
#include "historyfold.h"

#include "contenthash.h"
#include "seed.h"

#include "fileerror.h"
#include "historyevents.h"
#include "historyfolder.h"
#include "historyrecord.h"
#include "wordkey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <type_traits>
#include <unordered_map>

namespace schedule {
namespace {

constexpr quint32 kMagic = 0x5A465856;  // "VXFZ"
constexpr quint32 kVersion = 1;
const QString kSuffix = QStringLiteral(".verlauf");

// Folds go to and from the cache as raw bytes (append and memcpy), which needs this; the cache
// header records sizeof(FoldedWord) so that a different layout is refused.
static_assert(std::is_trivially_copyable_v<FoldedWord>);

bool validTime(double t)
{
    return isAnswerTime(t);
}

quint32 counted(const TWort &w)
{
    // The first term is widened to quint32 so that the four counters are added in 32 bits.
    return quint32(w.Richtig1) + w.Richtig2 + w.Richtig3 + w.Falsch;
}

// The word as it stood before its first recorded answer: its counters less
// the recorded answers, its stamps no later than that answer; failures after
// it are in the history, not in the seed.
TWort beforeFirstEntry(TWort word, const FoldedWord &fold)
{
    const auto less = [](quint16 counter, quint32 recorded) {
        // Subtracts without wrapping: a counter of 5 with 3 recorded leaves 2, and with 7 recorded
        // it leaves 0.
        return quint16(counter > recorded ? counter - recorded : 0);
    };
    word.Richtig1 = less(word.Richtig1, fold.byOutcome[0]);
    word.Richtig2 = less(word.Richtig2, fold.byOutcome[1]);
    word.Richtig3 = less(word.Richtig3, fold.byOutcome[2]);
    word.Falsch = less(word.Falsch, fold.byOutcome[3]);
    // Stamps are moved only when a recorded answer had a valid time, because otherwise firstAnswer
    // holds no time.
    if (fold.timed) {
        const double first = fold.firstAnswer;
        word.Gefragt = std::min(double(word.Gefragt), first);
        word.Geuebt = std::min(double(word.Geuebt), first);
        // A failure stamp later than the first answer is covered by the history, so it is cleared
        // rather than moved.
        if (word.FehlerAm > first)
            word.FehlerAm = 0;
    }
    return word;
}

// Adds one answer to a fold whose answers so far are all earlier.
void addAnswer(FoldedWord &fold, double time, quint8 outcome)
{
    // Outcomes outside 1 to 4 still count in `answers` but in no per-outcome counter, so `answers`
    // can exceed the byOutcome sum.
    if (outcome >= 1 && outcome <= 4)
        ++fold.byOutcome[outcome - 1];
    ++fold.answers;
    // An answer at an invalid time is counted but changes none of the time fields.
    if (!validTime(time))
        return;
    // The first valid time sets both ends; times 10.5 and then 12.0 give firstAnswer 10.5 and
    // lastAnswer 12.0.
    fold.firstAnswer = fold.timed ? std::min(fold.firstAnswer, time) : time;
    fold.lastAnswer = fold.timed ? std::max(fold.lastAnswer, time) : time;
    fold.timed = true;
}

// A simple byte writer and reader for the cache file.
struct Writer
{
    QByteArray bytes;
    template <typename T> void put(const T &value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        // Values are written in host byte order.
        bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
    }
    void put(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // A text is its UTF-8 length as a quint32, followed by the bytes, with no terminator.
        put(quint32(utf8.size()));
        bytes.append(utf8);
    }
};

struct Reader
{
    const QByteArray &bytes;
    qsizetype at = 0;
    bool ok = true;
    template <typename T> T get()
    {
        T value{};
        // Once a read fails, `ok` stays false and every later read returns a zero value, so one
        // check of `ok` after all the reads catches any overrun.
        if (!ok || at + qsizetype(sizeof value) > bytes.size()) {
            ok = false;
            return value;
        }
        std::memcpy(&value, bytes.constData() + at, sizeof value);
        at += sizeof value;
        return value;
    }
    QString text()
    {
        const quint32 n = get<quint32>();
        if (!ok || at + qsizetype(n) > bytes.size()) {
            ok = false;
            return {};
        }
        const QString s = QString::fromUtf8(bytes.constData() + at, qsizetype(n));
        at += n;
        return s;
    }
    // A count of items of `size` bytes each that the rest can hold.
    quint32 count(qsizetype size)
    {
        const quint32 n = get<quint32>();
        // Divides instead of multiplying so that a damaged count cannot overflow; 1000 items of 20
        // bytes need at least 20000 bytes left. A count that fails returns 0, which ends the
        // caller's read loop.
        if (ok && qsizetype(n) > (bytes.size() - at) / size)
            ok = false;
        return ok ? n : 0;
    }
};

QStringList historyNames(const QString &folder)
{
    // Only files, sorted by name: foldFromCache compares the cached marks with these names place
    // by place.
    return QDir(folder).entryList({u'*' + kSuffix}, QDir::Files, QDir::Name);
}

} // namespace

qsizetype HistoryFold::indexOf(quint64 key, qsizetype hint) const
{
    // A plan that walks the file in order passes the last place plus one, which matches directly
    // while the file and the fold agree, so no search is needed.
    if (hint >= 0 && size_t(hint) < words.size() && words[size_t(hint)].key == key)
        return hint;
    if (!m_indexed) {
        m_byKey.resize(words.size());
        for (size_t i = 0; i < words.size(); ++i)
            m_byKey[i] = {words[i].key, quint32(i)};
        // Sorting the pairs orders equal keys by place, so lower_bound with place 0 finds the
        // lowest place that holds the key.
        std::sort(m_byKey.begin(), m_byKey.end());
        m_indexed = true;
    }
    const auto it = std::lower_bound(m_byKey.cbegin(), m_byKey.cend(), std::pair<quint64, quint32>{key, 0});
    return it != m_byKey.cend() && it->first == key ? qsizetype(it->second) : -1;
}

quint64 HistoryFold::keyOf(const TWort &word) const
{
    // The aliases are built from `joined` at first use; index() drops them.
    if (!m_aliases)
        m_aliases.emplace(joined);
    return m_aliases->of(wordkey::keyOf(word));
}

bool sameState(const MemoryState &a, const MemoryState &b)
{
    // Exact equality: a start recomputed from unchanged counters and fold matches the kept start,
    // while a changed counter or stamp does not.
    return a.stability == b.stability && a.difficulty == b.difficulty && a.lastAnswer == b.lastAnswer
        && a.failedLastDay == b.failedLastDay && a.seeded == b.seeded;
}

MemoryState foldStart(const TWort &word, const FoldedWord &fold)
{
    const quint32 recorded = fold.byOutcome[0] + fold.byOutcome[1] + fold.byOutcome[2] + fold.byOutcome[3];
    // The start is seeded when the history began with counters already set, or when the counters
    // hold more than was recorded; counters that sum to 10 with 8 recorded seed the 2 that were
    // not recorded.
    if (fold.countedBefore || counted(word) > recorded)
        return seededState(beforeFirstEntry(word, fold));
    return {};
}

HistoryFold foldAfresh(const QString &wordFilePath, const QVector<TWort> &words)
{
    const QString folder = history::folderFor(wordFilePath);
    std::vector<history::NamedBytes> files;
    HistoryFold fold;
    bool complete = true;
    for (const QString &name : historyNames(folder)) {
        QFile file(QDir(folder).filePath(name));
        // A history that cannot be opened is skipped but marks the fold incomplete.
        if (!file.open(QIODevice::ReadOnly)) {
            complete = false;
            continue;
        }
        QByteArray bytes = file.readAll();
        fold.files.push_back(history::markOf(name, bytes));
        files.push_back({name, std::move(bytes)});
    }
    const history::Reading reading = history::read(files);
    files.clear();
    if (!reading.unreadable.isEmpty())
        complete = false;
    for (const history::Event &e : reading.events) {
        // The highest sequence per computer over entries of every kind; foldFromCache skips
        // entries up to it.
        quint32 &last = fold.lastSequence[e.computer];
        last = std::max(last, e.sequence);
        if (e.kind == history::Kind::TestDate)
            fold.testEntries.push_back(e);
        else if (e.kind == history::Kind::Joined)
            fold.joined.emplace_back(e.key, e.otherKey);
    }

    const history::LearningHistory learned = history::learningHistory(reading.events);
    QHash<quint64, QList<Review>> reviews;
    QHash<quint64, FoldedWord> byKey;
    for (const history::AnswerEntry &entry : learned.answers) {
        FoldedWord &w = byKey[entry.word];
        w.key = entry.word;
        addAnswer(w, entry.time, entry.outcome);
        // Only an answer right at the first try counts as recalled.
        reviews[entry.word].append({entry.time, entry.outcome == 1});
    }
    for (const quint64 key : learned.countedBefore) {
        FoldedWord &w = byKey[key];
        w.key = key;
        w.countedBefore = true;
    }
    // In file order, each key with its first word; the keys the file does not
    // hold behind, from a new start.
    const auto fill = [&](FoldedWord &w, const TWort *record) {
        // A key with no recorded answers (present only through countedBefore), or with no word in
        // the file, keeps a new start.
        if (w.answers > 0 && record)
            w.start = foldStart(*record, w);
        w.state = memoryAfter(reviews.value(w.key), w.start);
        fold.words.push_back(w);
    };
    fold.words.reserve(size_t(byKey.size()));
    for (const TWort &word : words) {
        const auto it = byKey.find(fold.keyOf(word));
        if (it != byKey.end()) {
            fill(*it, &word);
            // Erased once filled, so a later word of the file with the same key finds nothing: the
            // first word takes the answers.
            byKey.erase(it);
        }
    }
    std::vector<quint64> rest(byKey.keyBegin(), byKey.keyEnd());
    // Keys the file does not hold follow in key order, so two folds of the same histories list
    // them the same way.
    std::sort(rest.begin(), rest.end());
    for (const quint64 key : rest)
        fill(byKey[key], nullptr);
    fold.index();
    // A fold that misses a history is used this time, but with `changed` false it is not written
    // to the cache.
    fold.changed = complete;
    return fold;
}

QString cachePathFor(const QString &wordFilePath)
{
    return history::cacheFileFor(wordFilePath, QStringLiteral("faellig"), QStringLiteral(".zustand"));
}

void keepFold(const QString &wordFilePath, const HistoryFold &fold)
{
    Writer out;
    // Layout: magic, version, FoldedWord size, word file path, file marks, last sequences, joins,
    // test dates, the raw folds, and then an 8-byte checksum of everything before it.
    out.put(kMagic);
    out.put(kVersion);
    out.put(quint32(sizeof(FoldedWord)));
    out.put(history::absoluteWordFilePath(wordFilePath));
    out.put(quint32(fold.files.size()));
    for (const FileMark &mark : fold.files) {
        out.put(mark.name);
        out.put(mark.size);
        out.put(mark.fingerprint);
    }
    out.put(quint32(fold.lastSequence.size()));
    for (const auto &[computer, sequence] : fold.lastSequence) {
        out.put(computer);
        out.put(sequence);
    }
    out.put(quint32(fold.joined.size()));
    for (const auto &[a, b] : fold.joined) {
        out.put(a);
        out.put(b);
    }
    out.put(quint32(fold.testEntries.size()));
    for (const history::Event &e : fold.testEntries) {
        out.put(e.computer);
        out.put(e.sequence);
        out.put(e.time);
        out.put(e.page);
        out.put(e.lastPage);
    }
    out.put(quint32(fold.words.size()));
    out.bytes.append(reinterpret_cast<const char *>(fold.words.data()), qsizetype(fold.words.size() * sizeof(FoldedWord)));
    out.put(contenthash::of(out.bytes.constData(), out.bytes.size()));

    const QString path = cachePathFor(wordFilePath);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    // Written beside and renamed, without waiting for the disk: a cache cut
    // off by a crash fails its checksum and is made afresh.
    const QString fresh = path + QStringLiteral(".neu");
    QFile file(fresh);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool written = file.write(out.bytes) == out.bytes.size();
    file.close();
    // QFile::rename fails when the target exists, so the old cache is removed first; on any
    // failure the new file is removed.
    if (!written || (QFile::exists(path) && !QFile::remove(path)) || !QFile::rename(fresh, path))
        QFile::remove(fresh);
}

namespace {

std::optional<HistoryFold> readCache(const QString &wordFilePath)
{
    QFile file(cachePathFor(wordFilePath));
    // Fewer than 8 bytes cannot hold the checksum, which is read from the end below.
    if (!file.open(QIODevice::ReadOnly) || file.size() < 8)
        return std::nullopt;
    // Mapped, not copied: the words are copied once, into the fold.
    const uchar *mapped = file.map(0, file.size());
    // Reading is the fallback when mapping fails; the bytes from fromRawData stay valid only while
    // `file` is open, which lasts until the folds have been copied out.
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size())
                                    : file.readAll();
    quint64 sum;
    std::memcpy(&sum, bytes.constData() + bytes.size() - 8, 8);
    if (contenthash::of(bytes.constData(), bytes.size() - 8) != sum)
        return std::nullopt;
    Reader in{bytes};
    // Refuses a cache from another version, another FoldedWord size, or another word file at the
    // same cache path.
    if (in.get<quint32>() != kMagic || in.get<quint32>() != kVersion || in.get<quint32>() != sizeof(FoldedWord)
        || in.text() != history::absoluteWordFilePath(wordFilePath))
        return std::nullopt;
    HistoryFold fold;
    // Each count is checked against the fewest bytes one item takes: 20 for a file mark (a 4-byte
    // text length and two 8-byte fields), 12 for a last sequence, 16 for a join and 28 for a test
    // date.
    for (quint32 n = in.count(20); n > 0; --n)
        fold.files.push_back({in.text(), in.get<qint64>(), in.get<quint64>()});
    for (quint32 n = in.count(12); n > 0; --n) {
        const quint64 computer = in.get<quint64>();
        fold.lastSequence[computer] = in.get<quint32>();
    }
    for (quint32 n = in.count(16); n > 0; --n) {
        // `a` is read in its own statement because the evaluation order of a call's arguments is
        // unspecified.
        const quint64 a = in.get<quint64>();
        fold.joined.emplace_back(a, in.get<quint64>());
    }
    for (quint32 n = in.count(28); n > 0; --n) {
        history::Event e;
        e.kind = history::Kind::TestDate;
        e.computer = in.get<quint64>();
        e.sequence = in.get<quint32>();
        e.time = in.get<double>();
        e.page = in.get<qint32>();
        e.lastPage = in.get<qint32>();
        fold.testEntries.push_back(e);
    }
    const quint32 words = in.count(sizeof(FoldedWord));
    // The folds must end exactly 8 bytes before the end of the file, where the checksum sits; any
    // surplus or missing byte refuses the cache.
    if (!in.ok || in.at + qsizetype(words * sizeof(FoldedWord)) + 8 != bytes.size())
        return std::nullopt;
    fold.words.resize(words);
    if (words > 0)
        std::memcpy(fold.words.data(), bytes.constData() + in.at, words * sizeof(FoldedWord));
    fold.index();
    return fold;
}

} // namespace

std::optional<HistoryFold> foldFromCache(const QString &wordFilePath)
{
    std::optional<HistoryFold> cached = readCache(wordFilePath);
    if (!cached)
        return std::nullopt;
    HistoryFold &fold = *cached;
    const QString folder = history::folderFor(wordFilePath);
    const QStringList names = historyNames(folder);
    // A history added or removed since the cache was written refuses it.
    if (qsizetype(fold.files.size()) != names.size())
        return std::nullopt;

    // What each file gained since, with its first record, which names its computer.
    std::vector<history::NamedBytes> tails;
    for (qsizetype i = 0; i < names.size(); ++i) {
        FileMark &mark = fold.files[size_t(i)];
        if (mark.name != names[i])
            return std::nullopt;
        const std::optional<QByteArray> gained = history::gainedSince(QDir(folder).filePath(names[i]), mark);
        if (!gained)
            return std::nullopt;
        // An empty result means this history gained nothing.
        if (gained->isEmpty())
            continue;
        tails.push_back({names[i], *gained});
        // The fold changes from here on, so it is to be kept in the cache again.
        fold.changed = true;
    }
    if (tails.empty())
        return cached;

    const history::Reading reading = history::read(tails);
    const history::KeyAliases aliases(fold.joined);
    // The few words a day's answers touch are found in one pass over the
    // fold rather than by sorting all its keys.
    std::unordered_map<quint64, qsizetype> touched;
    for (const history::Event &e : reading.events) {
        if (e.kind == history::Kind::Answer || e.kind == history::Kind::Created)
            touched.emplace(aliases.of(e.key), -1);
    }
    for (size_t i = 0; i < fold.words.size() && !touched.empty(); ++i) {
        const auto it = touched.find(fold.words[i].key);
        // Only the first place of a key is kept, matching the rule in foldAfresh that the first
        // word takes the answers.
        if (it != touched.end() && it->second < 0)
            it->second = qsizetype(i);
    }
    std::map<quint64, FoldedWord> added;
    // Keys missing from the fold get a fresh FoldedWord in `added`, which keeps them in key order.
    const auto foldOf = [&](quint64 key) -> FoldedWord & {
        const auto it = touched.find(key);
        if (it != touched.end() && it->second >= 0)
            return fold.words[size_t(it->second)];
        FoldedWord &w = added[key];
        w.key = key;
        return w;
    };
    // A snapshot taken before any update: entries at or below the sequence folded before this call
    // are skipped as already folded.
    std::map<quint64, quint32> folded = fold.lastSequence;
    for (const history::Event &e : reading.events) {
        const auto last = folded.find(e.computer);
        if (last != folded.end() && e.sequence <= last->second)
            continue;
        quint32 &newest = fold.lastSequence[e.computer];
        newest = std::max(newest, e.sequence);
        switch (e.kind) {
        case history::Kind::Joined:
            // A join changes the key that answers are folded under, so the fold has to be made
            // afresh.
            return std::nullopt;
        case history::Kind::TestDate:
            fold.testEntries.push_back(e);
            break;
        case history::Kind::Created:
            // A creation with any nonzero counter means counters from before the history, which
            // changes the word's foldStart; the sameState check in readDueToday then marks the
            // plan as spoiled.
            if (e.counters != std::array<quint16, 4>{})
                foldOf(aliases.of(e.key)).countedBefore = true;
            break;
        case history::Kind::Answer: {
            FoldedWord &w = foldOf(aliases.of(e.key));
            const bool valid = validTime(e.time);
            // Only answers after every folded one can be added in order.
            if (valid && w.answers > 0 && (!w.timed || e.time <= w.lastAnswer))
                return std::nullopt;
            addAnswer(w, e.time, e.outcome);
            // An answer at an invalid time is only counted; afterAnswer would leave the state as
            // it is anyway.
            if (valid)
                w.state = afterAnswer(w.state, {e.time, e.outcome == 1});
            break;
        }
        default:
            break;
        }
    }
    if (!added.empty()) {
        // New words come last in the file too, mostly.
        for (auto &[key, w] : added)
            fold.words.push_back(w);
        fold.index();
    }
    // The appended test dates are put back into replay order.
    std::stable_sort(fold.testEntries.begin(), fold.testEntries.end(), history::earlier);
    return cached;
}

} // namespace schedule
