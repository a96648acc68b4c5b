#pragma once

#include "osfile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// A file that grows with a change of the word file (this computer's learning
// history): appended to before the word file's commit, taken back when that
// commit fails. A mark in the user's cache folder says what was appended
// until the commit is done, so that the next change settles a kill in
// between: the appended bytes stay when the word file holds the change's new
// content, and are cut off otherwise, so that the two files agree. Another
// program's change of the word file after such a kill counts as "not
// committed": the history may miss entries then, it never invents them.
namespace alongsidefile {

// The bytes to append, given the open file and its size (a new file: 0).
using BytesFor = std::function<QByteArray(osfile::Handle file, qint64 size)>;

struct Append
{
    QString path;       // the file that grows
    qint64 sizeBefore = -1;
    QString mark;       // on the disk while the append waits for the commit
};

// Appends and syncs before the word file's commit, the mark first; the
// folder of `path` is made when missing. `newSize` and `newHash`
// (contenthash) are the word file's content once the change is committed. Throws FileError;
// nothing stays appended then.
Append append(const QString &wordFile, const QString &path, const BytesFor &bytesFor, qint64 newSize,
              quint64 newHash);
// After the commit: the appended bytes belong to the word file's content.
void keep(const Append &append);
// After a failed commit: the appended bytes go again.
void takeBack(const Append &append);

// What a killed change left for `wordFile`, settled as said above.
void settle(const QString &wordFile);
bool pending(const QString &wordFile);

} // namespace alongsidefile
