// The word file as the trainer meets it, from arbitrary bytes. Byte 0 chooses
// a change (low two bits: none, retype a meaning, delete a word, add a word;
// the rest: which word), byte 1 how often the whole records that follow are
// repeated (so that pages of more than 101 words and many equal words occur),
// the rest is "vokabix2.dat", an incomplete record at its end included.
//
// The trainer opens the file at start, loads the page of its first word,
// makes the change and writes back. Nothing may crash or hang, and:
// - the opened file holds the whole records, the rest file the incomplete end;
// - the load holds the page's words in file order, at most 101;
// - the write-back keeps every record that is not a word of the page, in its
//   order, and changes the number of records by exactly what the change asks;
// - loading the page again and writing back unchanged writes nothing;
// - the high bit of byte 1 starts a new day: the backup of the day is the
//   file as it was before its first change (the start's repair of an
//   incomplete end counts), there is none when nothing changed, at most ten
//   are kept, and a later change of the same day leaves the backup alone.
#include "dailybackup.h"
#include "fileerror.h"
#include "fuzzsupport.h"
#include "twort.h"
#include "wordstore.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kMostRecords = 256;

using fuzzsupport::require;

// Plain system calls: the checks below read several files per input, and
// the fuzzer's speed is what lets it reach deep inputs.
QByteArray readFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    require(fd >= 0);
    struct stat info = {};
    require(::fstat(fd, &info) == 0);
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    require(::read(fd, bytes.data(), size_t(bytes.size())) == bytes.size());
    ::close(fd);
    return bytes;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(fd >= 0);
    require(::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size());
    ::close(fd);
}

bool exists(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), F_OK) == 0;
}

// The file's bytes, or nothing when there is no such file.
std::optional<QByteArray> readFileIfAny(const QString &path)
{
    if (!exists(path))
        return std::nullopt;
    return readFile(path);
}

TWort recordAt(const QByteArray &bytes, qsizetype index)
{
    TWort word;
    std::memcpy(&word, bytes.constData() + index * kRecordSize, sizeof word);
    return word;
}

qsizetype recordCount(const QByteArray &bytes)
{
    return bytes.size() / kRecordSize;
}

bool onPage(const TWort &word, qint32 page)
{
    return word.isWord() && word.Lektion == page;
}

// The records that no write-back of `page` may touch, in their order.
QByteArray untouchable(const QByteArray &bytes, qint32 page)
{
    QByteArray kept;
    kept.reserve(bytes.size());
    for (qsizetype i = 0; i < recordCount(bytes); ++i) {
        if (!onPage(recordAt(bytes, i), page))
            kept.append(bytes.constData() + i * kRecordSize, kRecordSize);
    }
    return kept;
}

bool holds(const QByteArray &bytes, const TWort &word)
{
    for (qsizetype i = 0; i < recordCount(bytes); ++i) {
        if (GleicheWoerter(recordAt(bytes, i), word))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every write-back commits a new word file; in memory that costs little.
    const QTemporaryDir &folder = fuzzsupport::memoryFolder(QStringLiteral("fuzz_wordfile"));
    if (size < 2)
        return 0;
    const int change = data[0] & 3;
    const int which = data[0] >> 2;

    const QByteArray given(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const qsizetype givenRecords = recordCount(given);
    const QByteArray records = given.left(givenRecords * kRecordSize);
    const QByteArray tail = given.mid(givenRecords * kRecordSize);
    const qsizetype repeats =
        givenRecords == 0 ? 1 : std::clamp<qsizetype>(data[1] % 128 + 1, 1, kMostRecords / givenRecords);
    const QByteArray whole = records.repeated(repeats);

    const QString wordPath = folder.filePath(QStringLiteral("vokabix2.dat"));
    // One store for all runs, as the trainer has one: opening at start takes
    // the new file, and the read-ahead buffer is not allocated anew each run.
    static WordStore store(wordPath);
    static QDate day(2000, 1, 1);
    const bool newDay = data[1] & 0x80;
    if (newDay)
        day = day.addDays(1);
    dailybackup::setTodayForTesting([] { return day; });
    const QString backupPath = dailybackup::pathFor(wordPath, day);
    const std::optional<QByteArray> backupBefore =
        newDay ? std::nullopt : readFileIfAny(backupPath);
    ::unlink(QFile::encodeName(store.restPath()).constData());
    require(!exists(store.lockPath()));
    writeFile(wordPath, whole + tail);

    require(store.openAtStart());
    require(readFile(wordPath) == whole);
    require(tail.isEmpty() ? !exists(store.restPath()) : readFile(store.restPath()) == tail);

    qint32 page = 0;
    QByteArray onThePage;  // the words of the page a load must bring, in file order
    for (qsizetype i = 0, found = 0; i < recordCount(whole); ++i) {
        const TWort word = recordAt(whole, i);
        if (found == 0 && word.isWord())
            page = word.Lektion;
        if (onPage(word, page) && found++ < WordStore::kCapacity)
            onThePage.append(whole.mid(i * kRecordSize, kRecordSize));
    }

    store.LadeLektion(page);
    require(store.Anzahl == recordCount(onThePage) && store.AlteAnzahl == store.Anzahl);
    require(std::memcmp(store.Woerter, onThePage.constData(), size_t(onThePage.size())) == 0);
    require(std::memcmp(store.AlteWoerter, onThePage.constData(), size_t(onThePage.size())) == 0);

    qsizetype delta = 0;
    TWort changed = emptyRecord();
    const int index = store.Anzahl > 0 ? which % store.Anzahl : 0;
    if (change == 1 && store.Anzahl > 0) {
        TWort &word = store.Woerter[index];
        word.Deutsch.setText(word.Deutsch.text().left(60) + " (ge\xe4ndert)");
        changed = word;
    } else if (change == 2 && store.Anzahl > 0) {
        // A word whose Latin text is empty cannot be found again in the file.
        delta = store.Woerter[index].Latein.isEmpty() ? 0 : -1;
        std::memmove(&store.Woerter[index], &store.Woerter[index + 1],
                     size_t(store.Anzahl - index - 1) * sizeof(TWort));
        --store.Anzahl;
    } else if (change == 3 && store.Anzahl < WordStore::kCapacity) {
        store.Woerter[store.Anzahl++] = newWord(page, "novum", "neu", "", 45000.5);
        delta = 1;
    }

    store.SpeichereWoerter();
    require(store.Anzahl == 0 && store.AlteAnzahl == 0);
    const QByteArray after = readFile(wordPath);
    require(after.size() % kRecordSize == 0);
    require(recordCount(after) == recordCount(whole) + delta);
    require(untouchable(after, page) == untouchable(whole, page));
    if (change == 1 && !changed.Latein.isEmpty())
        require(holds(after, changed));
    if (change == 0)
        require(after == whole);

    store.LadeLektion(page);
    store.SpeichereWoerter();
    require(readFile(wordPath) == after);
    require(!exists(store.lockPath()));

    if (backupBefore)
        require(readFile(backupPath) == *backupBefore);
    else if (!tail.isEmpty())
        require(readFile(backupPath) == whole + tail);
    else if (after != whole)
        require(readFile(backupPath) == whole);
    else
        require(!exists(backupPath));
    // Every day here has its own copy or none, so the folder shows the
    // rotation, which only a new day's first backup can start.
    if (newDay)
        require(QDir(dailybackup::folderFor(wordPath)).count() <= dailybackup::kKept + 2);
    return 0;
}
