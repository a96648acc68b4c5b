#include "wordscan.h"

#include "filechange.h"
#include "fileerror.h"
#include "osfile.h"

#include <QByteArray>
#include <QScopeGuard>

namespace {

// Read through the store's own calls: on Windows they let a change replace
// the file meanwhile, which a plain open would make fail.
osfile::Handle openToRead(const QString &wordFilePath)
{
    const osfile::Handle file = osfile::open(wordFilePath, osfile::Mode::ReadOnly);
    if (file < 0)
        throw FileError(QStringLiteral("Die Wörterdatei lässt sich nicht öffnen: %1")
                            .arg(FileError::describe(wordFilePath, osfile::lastError())));
    return file;
}

[[noreturn]] void failedToRead(const QString &wordFilePath)
{
    throw FileError(QStringLiteral("Die Wörterdatei lässt sich nicht lesen: %1")
                        .arg(FileError::describe(wordFilePath, osfile::lastError())));
}

} // namespace

qint64 forEachPlacedWordIn(const QString &wordFilePath, const QList<qint32> &pages,
                           const std::function<void(const TWort &, qint64)> &take)
{
    // A change cut off half-way is settled first, so no mixture is read.
    FileChange::settleBeforeReading(wordFilePath);
    const osfile::Handle file = openToRead(wordFilePath);
    const auto closeFile = qScopeGuard([file] { osfile::close(file); });
    constexpr qint64 kBlock = 4096 * kRecordSize;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (qint64 offset = 0;;) {
        const qint64 filled = osfile::readAt(file, block.data(), kBlock, offset);
        if (filled < 0)
            failedToRead(wordFilePath);
        // The block's records are read where they lie; 332 keeps them aligned.
        static_assert(kRecordSize % alignof(TWort) == 0);
        for (qint64 at = 0; at + kRecordSize <= filled; at += kRecordSize) {
            const TWort &word = *reinterpret_cast<const TWort *>(block.constData() + at);
            if (word.isWord() && (pages.isEmpty() || pages.contains(word.Lektion)))
                take(word, (offset + at) / kRecordSize);
        }
        offset += filled;
        if (filled < kBlock)
            return offset / kRecordSize;
    }
}

void forEachWordIn(const QString &wordFilePath, const QList<qint32> &pages,
                   const std::function<void(const TWort &)> &take)
{
    forEachPlacedWordIn(wordFilePath, pages, [&take](const TWort &word, qint64) { take(word); });
}

QVector<TWort> readRecordsAt(const QString &wordFilePath, const QList<qint64> &places, qint64 *records)
{
    // A change in place that began since the scan is waited for, as the scan did.
    FileChange::settleBeforeReading(wordFilePath);
    const osfile::Handle file = openToRead(wordFilePath);
    const auto closeFile = qScopeGuard([file] { osfile::close(file); });
    QVector<TWort> read(places.size());
    for (qsizetype i = 0; i < places.size(); ++i) {
        const qint64 filled = osfile::readAt(file, reinterpret_cast<char *>(&read[i]), kRecordSize,
                                             places[i] * kRecordSize);
        if (filled < 0)
            failedToRead(wordFilePath);
        if (filled < kRecordSize)
            read[i] = TWort{};
    }
    if (records) {
        // The size once the records are read: a file replaced meanwhile shows
        // in the keys read or in its size.
        const qint64 size = osfile::size(file);
        if (size < 0)
            failedToRead(wordFilePath);
        *records = size / kRecordSize;
    }
    return read;
}
