#include "filemark.h"

#include "contenthash.h"
#include "historyrecord.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>

namespace history {
namespace {

constexpr qint64 kRecord = kHistoryRecordSize;
// An entry takes at most 14 records; a tail is read from this far before the
// marked end, so that an entry that was still being appended is read whole.
constexpr qint64 kOverlap = 14 * kRecord;
constexpr qint64 kFingerprintBlock = 4096;

// The first record and the block before `size`: what an append leaves alone.
quint64 fingerprintOf(const QByteArray &header, const QByteArray &blockBefore)
{
    return contenthash::of(blockBefore.constData(), blockBefore.size(),
                          contenthash::of(header.constData(), header.size()));
}

// The block the fingerprint of a file of `size` bytes takes, read from `file`.
QByteArray blockBefore(QFile &file, qint64 size)
{
    const qint64 from = std::max(kRecord, size - kFingerprintBlock);
    return size > from && file.seek(from) ? file.read(size - from) : QByteArray();
}

} // namespace

FileMark markOf(const QString &name, const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    const qint64 from = std::max(kRecord, size - kFingerprintBlock);
    return {name, size, fingerprintOf(bytes.left(kRecord), size > from ? bytes.mid(from) : QByteArray())};
}

std::optional<QByteArray> gainedSince(const QString &path, FileMark &mark)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = file.size();
    if (size < mark.size)
        return std::nullopt;
    const QByteArray header = file.read(kRecord);
    if (fingerprintOf(header, blockBefore(file, mark.size)) != mark.fingerprint)
        return std::nullopt;
    if (size == mark.size)
        return QByteArray();
    const qint64 from = std::max(kRecord, (mark.size / kRecord) * kRecord - kOverlap);
    if (!file.seek(from))
        return std::nullopt;
    const QByteArray tail = file.read(size - from);
    const qint64 grown = from + tail.size();
    mark.size = grown;
    mark.fingerprint = fingerprintOf(header, blockBefore(file, grown));
    return header + tail;
}

QString absoluteWordFilePath(const QString &wordFilePath)
{
    const QFileInfo info(wordFilePath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString cacheFileFor(const QString &wordFilePath, const QString &kind, const QString &suffix)
{
    const QByteArray id =
        QCryptographicHash::hash(absoluteWordFilePath(wordFilePath).toUtf8(), QCryptographicHash::Sha1).toHex();
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/vokabix2/") + kind
         + u'/' + QString::fromLatin1(id) + suffix;
}

} // namespace history
