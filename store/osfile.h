#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every operating-system call of the store, as primitives in one table: the
// system's own calls come from osfile.cpp (Linux and other POSIX systems) or
// osfile_win.cpp (Windows); tests swap the table to make calls fail.
// Handles are plain numbers; a call that fails returns false or -1 and leaves
// its error, as an errno value on every system, in `lastError()`.
namespace osfile {

using Handle = int;
constexpr Handle kNoHandle = -1;

enum class Mode {
    ReadOnly,
    ReadWrite,
    CreateEmpty,     // read and write, created or emptied
    CreateNew,       // read and write, created; fails where the file exists
    AppendOrCreate,  // read and write, writes go to the end; created when missing
};

enum class LockKind { OwnFile, LockFile };

struct Calls
{
    Handle (*open)(const QString &path, Mode mode);
    bool (*close)(Handle handle);
    // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
    qint64 (*readAt)(Handle handle, char *data, qint64 size, qint64 offset);
    // Writes all `size` bytes at `offset`, or at the end for AppendOrCreate.
    bool (*writeAt)(Handle handle, const char *data, qint64 size, qint64 offset);
    qint64 (*size)(Handle handle);
    bool (*truncate)(Handle handle, qint64 size);
    // Puts the file's bytes on the disk before it returns.
    bool (*sync)(Handle handle);
    // The same for the bytes written so far, meant to run beside further
    // writes so that the last sync finds less to do.
    bool (*syncSoFar)(Handle handle);
    // Puts the folder's list of names on the disk, so a new or renamed name
    // survives a power cut.
    bool (*syncFolder)(const QString &folderPath);
    // A new file "<path>.XXXXXX" beside `path`, six letters or digits chosen
    // so that no file of that name exists yet; its name in `temporaryPath`.
    // It takes the owner, group and rights of the file at `path`; where that
    // owner cannot be given (EPERM), no file is left. EACCES: the folder
    // takes no new file.
    Handle (*createBeside)(const QString &path, QString *temporaryPath);
    bool (*makeFolder)(const QString &path);
    bool (*removeFolder)(const QString &path);
    // Replaces `to` by `from` in one step, or fails; EBUSY where the system
    // cannot replace a file that is held open so (Windows on FAT drives or
    // before version 10, Wine).
    bool (*rename)(const QString &from, const QString &to);
    // Gives the file `existing` the second name `newName`; fails when that exists.
    bool (*link)(const QString &existing, const QString &newName);
    bool (*remove)(const QString &path);
    // The names in a folder, without "." and "..", in no particular order;
    // empty when it cannot be read.
    QStringList (*namesIn)(const QString &folderPath);
    // True when the handle and the path name the same file.
    bool (*isFileAt)(Handle handle, const QString &path);
    // The device and inode of the file at `path`, following links; false
    // when there is none.
    bool (*identify)(const QString &path, quint64 *device, quint64 *inode);
    // The file a path names once every symbolic link is followed; `path`
    // itself when it names nothing.
    QString (*resolved)(const QString &path);
    // An exclusive lock of the file, held by this open handle until it is
    // closed: for the word file an open file description lock of the whole
    // file (network file systems pass it on), for a lock file a BSD lock (the
    // kind Qt's lock files are held with); on Windows, whose locks bar
    // reading, either is one byte far beyond the end. False with EAGAIN while
    // another holds it, with another error where the system cannot lock this file.
    bool (*tryLock)(Handle handle, LockKind kind);
    // True while a process of that number runs, whoever its user.
    bool (*processRuns)(qint64 pid);
    int (*lastError)();
    // The file's first `size` bytes in memory, read-only, without copying
    // them; nullptr where the system cannot map this file (the caller reads).
    const char *(*map)(Handle handle, qint64 size);
    bool (*unmap)(const char *data, qint64 size);
};

// The system's own calls.
const Calls &systemCalls();
// The calls in use: the system's, unless a test swapped them.
const Calls &calls();
void setCalls(const Calls &table);

inline Handle open(const QString &path, Mode mode) { return calls().open(path, mode); }
inline bool close(Handle handle) { return calls().close(handle); }
inline qint64 readAt(Handle handle, char *data, qint64 size, qint64 offset) { return calls().readAt(handle, data, size, offset); }
inline bool writeAt(Handle handle, const char *data, qint64 size, qint64 offset) { return calls().writeAt(handle, data, size, offset); }
inline qint64 size(Handle handle) { return calls().size(handle); }
inline bool truncate(Handle handle, qint64 size) { return calls().truncate(handle, size); }
inline bool sync(Handle handle) { return calls().sync(handle); }
inline bool syncSoFar(Handle handle) { return calls().syncSoFar(handle); }
inline bool syncFolder(const QString &folderPath) { return calls().syncFolder(folderPath); }
inline Handle createBeside(const QString &path, QString *temporaryPath) { return calls().createBeside(path, temporaryPath); }
inline bool makeFolder(const QString &path) { return calls().makeFolder(path); }
inline bool removeFolder(const QString &path) { return calls().removeFolder(path); }
inline bool rename(const QString &from, const QString &to) { return calls().rename(from, to); }
inline bool link(const QString &existing, const QString &newName) { return calls().link(existing, newName); }
inline bool remove(const QString &path) { return calls().remove(path); }
inline QStringList namesIn(const QString &folderPath) { return calls().namesIn(folderPath); }
inline bool isFileAt(Handle handle, const QString &path) { return calls().isFileAt(handle, path); }
inline bool identify(const QString &path, quint64 *device, quint64 *inode) { return calls().identify(path, device, inode); }
inline QString resolved(const QString &path) { return calls().resolved(path); }
inline bool tryLock(Handle handle, LockKind kind = LockKind::OwnFile) { return calls().tryLock(handle, kind); }
inline bool processRuns(qint64 pid) { return calls().processRuns(pid); }
inline int lastError() { return calls().lastError(); }
inline const char *map(Handle handle, qint64 size) { return calls().map(handle, size); }
inline bool unmap(const char *data, qint64 size) { return calls().unmap(data, size); }

// Faults a test plants by swapping the table (osfiletesting.cpp).
enum class Call { Sync, SyncFolder, Rename, Truncate, Write, Link, Lock, Chown, Remove, Map };
// `call` fails once with `error`.
void failNextForTesting(Call call, int error);
// Writes fail with `error` once `bytes` more were written, as on a disk that
// fills up; a negative `bytes` ends that.
void failWritesAfterForTesting(qint64 bytes, int error);
// A folder that takes no new file, as a test can make even for a user
// who may write everywhere: creating a name in it fails with EACCES. Empty: none.
void refuseNewFilesForTesting(const QString &folderPath);
bool newFilesRefused(const QString &folderPath);

} // namespace osfile
