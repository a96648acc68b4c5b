#include "historyfolder.h"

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

void sortAndDeduplicate(Reading &reading)
{
    auto &events = reading.events;
    const auto bytesOf = [](const Event &e) { return encode({e}, e.sequence); };
    std::sort(events.begin(), events.end(), [&](const Event &a, const Event &b) {
        if (a.computer != b.computer || a.sequence != b.sequence)
            return std::tie(a.computer, a.sequence) < std::tie(b.computer, b.sequence);
        return bytesOf(a) < bytesOf(b);
    });
    events.erase(std::unique(events.begin(), events.end()), events.end());
    for (size_t i = 1; i < events.size(); ++i) {
        if (events[i].computer == events[i - 1].computer && events[i].sequence == events[i - 1].sequence)
            ++reading.clashes;
    }
    std::stable_sort(events.begin(), events.end(), earlier);
}

} // namespace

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
    for (const NamedBytes &file : files) {
        FileReading one = decode(file.bytes);
        reading.damaged += one.damaged;
        reading.unknown += one.unknown;
        const auto computer = one.computer ? one.computer : computerid::fromText(QStringView(file.name).left(16));
        if (!computer) {
            if (!one.events.empty())
                reading.unreadable << QStringLiteral("„%1“: Der Rechner, der sie schrieb, ist nicht mehr zu erkennen.")
                                          .arg(file.name);
            continue;
        }
        for (Event &e : one.events) {
            e.computer = *computer;
            reading.events.push_back(std::move(e));
        }
    }
    sortAndDeduplicate(reading);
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

void appendAndSync(const QString &wordFilePath, ComputerId computer, const std::vector<Event> &events, double now)
{
    const QString path = fileFor(wordFilePath, computer);
    const auto fail = [&path]() { return FileError::forFile(path, osfile::lastError()); };
    if (!QFileInfo(folderFor(wordFilePath)).isDir() && !osfile::makeFolder(folderFor(wordFilePath)))
        throw FileError::forFile(folderFor(wordFilePath), osfile::lastError());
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
    QByteArray out;
    quint32 sequence = 1;
    if (size == 0) {
        out = encodeHeader(computer, now);
    } else {
        out.fill('\0', (kHistoryRecordSize - size % kHistoryRecordSize) % kHistoryRecordSize);
        QFile whole(path);  // read only; the tail is enough unless it is all damaged
        if (!whole.open(QIODevice::ReadOnly))
            throw FileError::forFile(path, errno);
        whole.seek(std::max<qint64>(0, size - kTail));
        auto after = sequenceAfter(whole.read(kTail));
        if (!after && size > kTail) {
            whole.seek(0);
            after = sequenceAfter(whole.readAll());
        }
        sequence = after.value_or(1);
    }
    out += encode(events, sequence);
    if (!osfile::writeAt(handle, out.constData(), out.size(), 0) || !osfile::sync(handle))
        throw fail();
}

} // namespace history
