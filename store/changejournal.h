#pragma once

#include <QByteArray>
#include <QString>

// Writing a file over in place, for a folder that takes no new file, without
// ever leaving a mixture: before the first byte is overwritten, the old bytes
// from the first difference on and the old length are put on the disk in a
// journal in the user's cache folder ("vokabix2/<device>-<inode>.journal").
// A change cut off half-way is rolled back from it at the next change or start
// of any of the programs.
namespace changejournal {

// Makes the file at `path` hold `content`, writing only from its first
// difference on: an append writes only the new bytes at the old end. Throws
// FileError; the file is its old content then, unless the error says that the
// journal stays for `rollBack`.
void writeOver(const QString &path, const QByteArray &content);

// True when a change of the file at `path` was cut off and is to be rolled back.
bool pending(const QString &path);
// Brings back the content of the file at `path` from before such a change and
// removes the journal; false when there was nothing to roll back. Throws
// FileError when a journal is there but cannot be applied.
bool rollBack(const QString &path);

QString folder();

} // namespace changejournal
