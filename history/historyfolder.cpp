#include "historyfolder.h"

#include "filechange.h"
#include "fileerror.h"
#include "historyrecord.h"
#include "osfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace history {
namespace {

const QString kSuffix = QStringLiteral(".verlauf");
constexpr qint64 kTail = 64 * kHistoryRecordSize;

// Sorts by merging the runs already in order, as long as they are few: the
// files of a few computers, each appended in order. `less` is a total order.
template<typename T, typename Less>
void sortRuns(std::vector<T> &items, Less less)
{
    std::vector<size_t> ends;
    for (size_t i = 1; i <= items.size(); ++i) {
        if (i == items.size() || less(items[i], items[i - 1]))
            ends.push_back(i);
        if (ends.size() > 64) {
            std::sort(items.begin(), items.end(), less);
            return;
        }
    }
    while (ends.size() > 1) {
        std::vector<size_t> merged;
        size_t begin = 0;
        for (size_t r = 0; r < ends.size(); r += 2) {
            if (r + 1 < ends.size())
                std::inplace_merge(items.begin() + qsizetype(begin), items.begin() + qsizetype(ends[r]),
                                   items.begin() + qsizetype(ends[r + 1]), less);
            begin = ends[std::min(r + 1, ends.size() - 1)];
            merged.push_back(begin);
        }
        ends = std::move(merged);
    }
}

} // namespace

// Sorted through small keys: an entry is large to move around.
void putInReplayOrder(Reading &reading)
{
    std::vector<Event> &events = reading.events;
    struct Place
    {
        quint64 first, second, third;
        size_t index;
    };
    std::vector<Place> byKey(events.size());
    for (size_t i = 0; i < events.size(); ++i)
        byKey[i] = {events[i].computer, events[i].sequence, 0, i};
    // One file per computer, each in its own order, is the common case.
    sortRuns(byKey, [](const Place &a, const Place &b) {
        return std::tie(a.first, a.second, a.third, a.index) < std::tie(b.first, b.second, b.third, b.index);
    });
    // Entries of one key (copies of a file, or a clash) by their bytes, so
    // that the files' order does not matter.
    const auto bytesOf = [&](const Place &p) { return encode({events[p.index]}, 0); };
    for (auto from = byKey.begin(); from != byKey.end();) {
        const auto to = std::find_if(from, byKey.end(), [&](const Place &p) {
            return p.first != from->first || p.second != from->second;
        });
        if (to - from > 1)
            std::sort(from, to, [&](const Place &a, const Place &b) { return bytesOf(a) < bytesOf(b); });
        from = to;
    }
    std::vector<Place> inOrder;
    inOrder.reserve(byKey.size());
    for (size_t i = 0; i < byKey.size(); ++i) {
        const bool sameKey = i > 0 && byKey[i].first == byKey[i - 1].first && byKey[i].second == byKey[i - 1].second;
        if (sameKey && events[byKey[i].index] == events[byKey[i - 1].index])
            continue;
        reading.clashes += sameKey ? 1 : 0;
        const Event &e = events[byKey[i].index];
        inOrder.push_back({timeOrder(e.time), e.computer, e.sequence, byKey[i].index});
    }
    // Each computer's entries are mostly in time order already.
    sortRuns(inOrder, [](const Place &a, const Place &b) {
        return std::tie(a.first, a.second, a.third, a.index) < std::tie(b.first, b.second, b.third, b.index);
    });
    std::vector<Event> sorted;
    sorted.reserve(inOrder.size());
    for (const Place &p : inOrder)
        sorted.push_back(std::move(events[p.index]));
    events = std::move(sorted);
}

QString folderFor(const QString &wordFilePath)
{
    return QFileInfo(wordFilePath).dir().filePath(QStringLiteral("Verlauf"));
}

QString fileFor(const QString &wordFilePath, ComputerId computer)
{
    return folderFor(wordFilePath) + u'/' + computerid::toText(computer) + kSuffix;
}

Reading read(const std::vector<NamedBytes> &files)
{
    Reading reading;
    FileReading all;  // every file's entries in one vector: a lifetime is large to move
    qsizetype records = 0;
    for (const NamedBytes &file : files)
        records += file.bytes.size() / kHistoryRecordSize;
    all.events.reserve(size_t(records));
    for (const NamedBytes &file : files) {
        const size_t from = all.events.size();
        all.computer.reset();
        decodeInto(file.bytes, all);
        const auto computer = all.computer ? all.computer : computerid::fromText(QStringView(file.name).left(16));
        if (!computer) {
            if (all.events.size() > from)
                reading.unreadable << QStringLiteral("„%1“: Der Rechner, der sie schrieb, ist nicht mehr zu erkennen.")
                                          .arg(file.name);
            all.events.erase(all.events.begin() + qsizetype(from), all.events.end());
            continue;
        }
        for (size_t i = from; i < all.events.size(); ++i)
            all.events[i].computer = *computer;
    }
    reading.damaged = all.damaged;
    reading.unknown = all.unknown;
    reading.events = std::move(all.events);
    putInReplayOrder(reading);
    return reading;
}

Reading read(const QString &folder)
{
    std::vector<NamedBytes> files;
    QStringList unreadable;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u'*' + kSuffix}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            unreadable << QStringLiteral("„%1“: %2").arg(name, FileError::describe(file.fileName(), errno));
            continue;
        }
        files.push_back({name, file.readAll()});
    }
    Reading reading = read(files);
    reading.unreadable += unreadable;
    return reading;
}

const QSet<WordKey> &WordsWithHistory::in(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({u'*' + kSuffix}, QDir::Files, QDir::Name);
    const bool shorter = std::any_of(names.begin(), names.end(), [&](const QString &name) {
        return QFileInfo(dir.filePath(name)).size() < m_read.value(name);
    });
    if (folder != m_folder || shorter) {
        m_folder = folder;
        m_read.clear();
        m_words.clear();
    }
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Again from a longest entry before the end read last: a file a sync
        // tool was still writing may have ended inside an entry then.
        const qint64 from = std::max<qint64>(0, m_read.value(name) / kHistoryRecordSize * kHistoryRecordSize
                                                    - 15 * kHistoryRecordSize);
        if (!file.seek(from))
            continue;
        const QByteArray gained = file.readAll();
        FileReading reading;
        decodeInto(gained, reading, [](const Event &e) { return e.kind == Kind::Created || e.kind == Kind::Joined; });
        for (const Event &e : reading.events) {
            m_words.insert(e.key);
            if (e.kind == Kind::Joined)
                m_words.insert(e.otherKey);
        }
        m_read[name] = from + gained.size();
    }
    return m_words;
}

namespace {

// What to append to a history file of `size` bytes: its first record when it
// is new; zeros up to a whole record after a cut-off one, so that what
// follows stands where readers look; then the entries, numbered on from the
// last whole entry.
QByteArray bytesToAppend(osfile::Handle file, qint64 size, const QString &path, ComputerId computer,
                         const std::vector<Event> &events, double now)
{
    if (size == 0)
        return encodeHeader(computer, now) + encode(events, 1);
    QByteArray out((kHistoryRecordSize - size % kHistoryRecordSize) % kHistoryRecordSize, '\0');
    const auto readFrom = [&](qint64 from) {
        QByteArray bytes(size - from, Qt::Uninitialized);
        if (osfile::readAt(file, bytes.data(), bytes.size(), from) != bytes.size())
            throw FileError::forFile(path, osfile::lastError());
        return bytes;
    };
    // The tail is enough unless it is all damaged.
    auto after = sequenceAfter(readFrom(std::max<qint64>(0, size - kTail)));
    if (!after && size > kTail)
        after = sequenceAfter(readFrom(0));
    return out + encode(events, after.value_or(1));
}

} // namespace

void appendAndSync(const QString &wordFilePath, ComputerId computer, const std::vector<Event> &events, double now)
{
    const QString path = fileFor(wordFilePath, computer);
    const auto fail = [&path]() { return FileError::forFile(path, osfile::lastError()); };
    if (!QFileInfo(folderFor(wordFilePath)).isDir() && !osfile::makeFolder(folderFor(wordFilePath)))
        throw FileError::forFile(folderFor(wordFilePath), osfile::lastError());
    // Read and write: the tail is read for the next sequence number.
    const osfile::Handle handle = osfile::open(path, osfile::Mode::AppendOrCreate);
    if (handle == osfile::kNoHandle)
        throw fail();
    struct Closer
    {
        osfile::Handle h;
        ~Closer() { osfile::close(h); }
    } closer{handle};
    const qint64 size = osfile::size(handle);
    if (size < 0)
        throw fail();
    const QByteArray out = bytesToAppend(handle, size, path, computer, events, now);
    if (!osfile::writeAt(handle, out.constData(), out.size(), 0) || !osfile::sync(handle))
        throw fail();
}

void appendInChange(FileChange &change, const QString &wordFilePath, ComputerId computer, std::vector<Event> events,
                    double now)
{
    if (events.empty())
        return;
    const QString path = fileFor(wordFilePath, computer);
    change.growAlongside(path, [path, computer, events = std::move(events), now](osfile::Handle file, qint64 size) {
        return bytesToAppend(file, size, path, computer, events, now);
    });
}

} // namespace history
