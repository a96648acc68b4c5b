#include "wordscan.h"

#include "filechange.h"
#include "fileerror.h"
#include "osfile.h"

#include <QByteArray>
#include <QScopeGuard>

void forEachWordIn(const QString &wordFilePath, const QList<qint32> &pages,
                   const std::function<void(const TWort &)> &take)
{
    // A change cut off half-way is settled first, so no mixture is read.
    FileChange::settleBeforeReading(wordFilePath);
    // Read through the store's own calls: on Windows they let a change replace
    // the file meanwhile, which a plain open would make fail.
    const osfile::Handle file = osfile::open(wordFilePath, osfile::Mode::ReadOnly);
    if (file < 0)
        throw FileError(QStringLiteral("Die Wörterdatei lässt sich nicht öffnen: %1")
                            .arg(FileError::describe(wordFilePath, osfile::lastError())));
    const auto closeFile = qScopeGuard([file] { osfile::close(file); });
    constexpr qint64 kBlock = 4096 * kRecordSize;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (qint64 offset = 0;;) {
        const qint64 filled = osfile::readAt(file, block.data(), kBlock, offset);
        if (filled < 0)
            throw FileError(QStringLiteral("Die Wörterdatei lässt sich nicht lesen: %1")
                                .arg(FileError::describe(wordFilePath, osfile::lastError())));
        offset += filled;
        // The block's records are read where they lie; 332 keeps them aligned.
        static_assert(kRecordSize % alignof(TWort) == 0);
        for (qint64 at = 0; at + kRecordSize <= filled; at += kRecordSize) {
            const TWort &word = *reinterpret_cast<const TWort *>(block.constData() + at);
            if (word.isWord() && (pages.isEmpty() || pages.contains(word.Lektion)))
                take(word);
        }
        if (filled < kBlock)
            return;
    }
}
