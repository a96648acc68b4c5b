#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

// What a cache of the histories, kept in the user's cache folder, knows of
// the files it was made from, so that it can be brought up to date with only
// the bytes each file gained, and where such a cache lives.
namespace history {

// Where a history file was read to: its name, size and a fingerprint of its
// first record and of the block before that size.
struct FileMark
{
    QString name;
    qint64 size = 0;
    quint64 fingerprint = 0;
};

// The mark of a file read whole.
FileMark markOf(const QString &name, const QByteArray &bytes);

// What the file at `path`, marked by `mark`, gained since: its first record
// (which names its computer), then its bytes from a little before the marked
// end on, so that an entry still being appended then is read whole (entries
// read before are known by their sequence numbers); `mark` moves to the new
// end. Empty when it gained nothing; nothing when it cannot be read, became
// shorter or its marked bytes changed.
std::optional<QByteArray> gainedSince(const QString &path, FileMark &mark);

// The word file's path as a cache names it.
QString absoluteWordFilePath(const QString &wordFilePath);
// `<cache folder>/vokabix2/<kind>/<SHA-1 of that path><suffix>`: never in the
// synced folder.
QString cacheFileFor(const QString &wordFilePath, const QString &kind, const QString &suffix);

} // namespace history
