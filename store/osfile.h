#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every operating-system call of the store, in one file per kind of system:
// osfile.cpp for Linux and other POSIX systems, osfile_win.cpp for Windows.
// Handles are plain numbers; a call that fails returns false or -1 and leaves
// its error, as an errno value on every system, in `lastError()`, for
// FileError::fromErrno.
namespace osfile {

using Handle = int;
constexpr Handle kNoHandle = -1;

enum class Mode {
    ReadOnly,
    ReadWrite,
    CreateEmpty,     // read and write, created or emptied
    AppendOrCreate,  // writes go to the end; created when missing
};

Handle open(const QString &path, Mode mode);
bool close(Handle handle);

// Reads up to `size` bytes at `offset`; fewer only at the end of the file.
qint64 readAt(Handle handle, char *data, qint64 size, qint64 offset);
// Writes all `size` bytes at `offset`, or at the end for AppendOrCreate.
bool writeAt(Handle handle, const char *data, qint64 size, qint64 offset);
qint64 size(Handle handle);
bool truncate(Handle handle, qint64 size);

// Puts the file's bytes on the disk before it returns.
bool sync(Handle handle);
// The same for the bytes written so far, meant to run beside further writes
// so that the last sync finds less to do. A test's fault for Sync fails
// whichever of the two comes first.
bool syncSoFar(Handle handle);
// Puts the folder's list of names on the disk, so a new or renamed name
// survives a power cut.
bool syncFolder(const QString &folderPath);

// A new file "<path>.XXXXXX" beside `path`, six letters or digits chosen so
// that no file of that name exists yet; its name in `temporaryPath`. It takes
// the owner, group and rights of the file at `path`; where that owner cannot
// be given (EPERM), no file is left.
Handle createBeside(const QString &path, QString *temporaryPath);
bool makeFolder(const QString &path);
// Replaces `to` by `from` in one step. Where a file that is held open cannot
// be replaced so (Windows on FAT drives or before version 10, Wine), the old
// file first moves aside to a new name, `asidePrefixFor(to)` and six letters
// or digits, and is removed after; a crash between the two steps leaves it
// there for ReplacementFile::putBackCutOff.
bool rename(const QString &from, const QString &to);
inline QString asidePrefixFor(const QString &path)
{
    return path + QStringLiteral(".vorher-");
}
// Gives the file `existing` the second name `newName`; fails when that exists.
bool link(const QString &existing, const QString &newName);
bool remove(const QString &path);

// The names in a folder, without "." and "..", in no particular order;
// empty when it cannot be read. Cheaper than a listing that looks at each file.
QStringList namesIn(const QString &folderPath);

// True when the handle and the path name the same file.
bool isFileAt(Handle handle, const QString &path);
// The device and inode of the file at `path`, following links; false when
// there is none.
bool identify(const QString &path, quint64 *device, quint64 *inode);
// The file a path names once every symbolic link is followed; `path` itself
// when it names nothing.
QString resolved(const QString &path);

// An exclusive lock of the file, held by this open handle until it is closed
// (an open file description lock of the whole file; on Windows, whose locks
// bar reading, of one byte far beyond its end): no new file needed, and two
// handles of the same process exclude each other too. False with EAGAIN while
// another holds it, with another error where the system cannot lock this file.
bool tryLock(Handle handle);
// True while a process of that number runs, whoever its user.
bool processRuns(qint64 pid);

int lastError();

// The calls a test can make fail once, to show how the store copes.
enum class Call { Sync, SyncFolder, Rename, Truncate, Write, Link, Lock, Chown };
void failNextForTesting(Call call, int error);
// Writes fail with `error` once `bytes` more were written, as on a disk that
// fills up; a negative `bytes` ends that.
void failWritesAfterForTesting(qint64 bytes, int error);

// A folder that takes no new file, as a test can make even for a user
// who may write everywhere: creating a name in it fails with EACCES. Empty: none.
void refuseNewFilesForTesting(const QString &folderPath);
bool newFilesRefused(const QString &folderPath);

} // namespace osfile
