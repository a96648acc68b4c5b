// The table of the system's calls, the table in use, and the faults a test
// plants by swapping it:
// each fault sets errno as the failed call would, then the system's own call
// does the rest.
#include "osfile.h"

#include <QFileInfo>
#include <QSet>

#include <array>
#include <cerrno>

namespace osfile {

// The system's own calls, in osfile.cpp or osfile_win.cpp.
namespace sys {
Handle open(const QString &path, Mode mode);
bool close(Handle handle);
qint64 readAt(Handle handle, char *data, qint64 size, qint64 offset);
bool writeAt(Handle handle, const char *data, qint64 size, qint64 offset);
qint64 size(Handle handle);
bool truncate(Handle handle, qint64 size);
bool sync(Handle handle);
bool syncSoFar(Handle handle);
bool syncFolder(const QString &folderPath);
Handle createBeside(const QString &path, QString *temporaryPath);
bool makeFolder(const QString &path);
bool removeFolder(const QString &path);
bool rename(const QString &from, const QString &to);
bool link(const QString &existing, const QString &newName);
bool remove(const QString &path);
QStringList namesIn(const QString &folderPath);
bool isFileAt(Handle handle, const QString &path);
bool identify(const QString &path, quint64 *device, quint64 *inode);
QString resolved(const QString &path);
bool tryLock(Handle handle, LockKind kind);
bool processRuns(qint64 pid);
int lastError();
const char *map(Handle handle, qint64 size);
bool unmap(const char *data, qint64 size);
} // namespace sys

const Calls &systemCalls()
{
    static const Calls table{&sys::open,         &sys::close,       &sys::readAt,       &sys::writeAt,
                             &sys::size,         &sys::truncate,    &sys::sync,         &sys::syncSoFar,
                             &sys::syncFolder,   &sys::createBeside, &sys::makeFolder,  &sys::removeFolder,
                             &sys::rename,       &sys::link,        &sys::remove,       &sys::namesIn,
                             &sys::isFileAt,     &sys::identify,    &sys::resolved,     &sys::tryLock,
                             &sys::processRuns,  &sys::lastError,   &sys::map,          &sys::unmap};
    return table;
}

namespace {

Calls current = systemCalls();

std::array<int, 10> pendingFaults{};  // an error number per Call, 0 for none
qint64 writeBudget = -1;             // bytes until writes fail; -1: no limit
int writeBudgetError = 0;
QString refusingFolder;
// Lock files open now: planted write faults are meant for the change's own
// bytes, so these pass them by (a lock file that cannot be written is a case
// of its own: the change goes on with the lock of the file itself).
QSet<Handle> lockFiles;

const Calls &real()
{
    return systemCalls();
}

// True, with errno set, when a test asked `call` to fail once now.
bool injected(Call call)
{
    int &error = pendingFaults[size_t(call)];
    if (error == 0)
        return false;
    errno = error;
    error = 0;
    return true;
}

// True, with errno EACCES, when `path` lies in the folder a test made refuse new files.
bool refused(const QString &path)
{
    if (refusingFolder.isEmpty() || !newFilesRefused(QFileInfo(path).absolutePath()))
        return false;
    errno = EACCES;
    return true;
}

Handle open(const QString &path, Mode mode)
{
    const bool creates = mode == Mode::CreateEmpty || mode == Mode::CreateNew || mode == Mode::AppendOrCreate;
    if (creates && !QFileInfo::exists(path) && refused(path))
        return kNoHandle;
    const Handle handle = real().open(path, mode);
    if (handle != kNoHandle && mode == Mode::CreateNew && path.endsWith(QLatin1String(".lock")))
        lockFiles.insert(handle);
    return handle;
}

bool close(Handle handle)
{
    lockFiles.remove(handle);
    return real().close(handle);
}

bool writeAt(Handle handle, const char *data, qint64 size, qint64 offset)
{
    if (lockFiles.contains(handle))
        return real().writeAt(handle, data, size, offset);
    if (injected(Call::Write))
        return false;
    if (writeBudget < 0)
        return real().writeAt(handle, data, size, offset);
    const qint64 allowed = qMin(size, writeBudget);
    if (allowed > 0 && !real().writeAt(handle, data, allowed, offset))
        return false;
    writeBudget -= allowed;
    if (allowed < size) {
        errno = writeBudgetError;
        return false;
    }
    return true;
}

bool truncate(Handle handle, qint64 size)
{
    return !injected(Call::Truncate) && real().truncate(handle, size);
}

// A fault for Sync fails whichever of the two syncs comes first.
bool sync(Handle handle)
{
    return !injected(Call::Sync) && real().sync(handle);
}

bool syncSoFar(Handle handle)
{
    return !injected(Call::Sync) && real().syncSoFar(handle);
}

bool syncFolder(const QString &folderPath)
{
    return !injected(Call::SyncFolder) && real().syncFolder(folderPath);
}

Handle createBeside(const QString &path, QString *temporaryPath)
{
    if (refused(path))
        return kNoHandle;
    // Only a file of another owner needs its owner given.
    if (QFileInfo(path).exists() && QFileInfo(path).ownerId() != QFileInfo(QFileInfo(path).absolutePath()).ownerId()
        && injected(Call::Chown))
        return kNoHandle;
    return real().createBeside(path, temporaryPath);
}

bool makeFolder(const QString &path)
{
    return !refused(path) && real().makeFolder(path);
}

bool rename(const QString &from, const QString &to)
{
    return !injected(Call::Rename) && real().rename(from, to);
}

bool link(const QString &existing, const QString &newName)
{
    return !injected(Call::Link) && !refused(newName) && real().link(existing, newName);
}

bool remove(const QString &path)
{
    return !injected(Call::Remove) && real().remove(path);
}

bool tryLock(Handle handle, LockKind kind)
{
    return !injected(Call::Lock) && real().tryLock(handle, kind);
}

const char *map(Handle handle, qint64 size)
{
    return injected(Call::Map) ? nullptr : real().map(handle, size);
}

// The table with the faults in front of the system's calls.
void plantFaults()
{
    current = systemCalls();
    current.open = &open;
    current.close = &close;
    current.writeAt = &writeAt;
    current.truncate = &truncate;
    current.sync = &sync;
    current.syncSoFar = &syncSoFar;
    current.syncFolder = &syncFolder;
    current.createBeside = &createBeside;
    current.makeFolder = &makeFolder;
    current.rename = &rename;
    current.link = &link;
    current.remove = &remove;
    current.tryLock = &tryLock;
    current.map = &map;
}

} // namespace

const Calls &calls()
{
    return current;
}

void setCalls(const Calls &table)
{
    current = table;
}

void failNextForTesting(Call call, int error)
{
    plantFaults();
    pendingFaults[size_t(call)] = error;
}

void failWritesAfterForTesting(qint64 bytes, int error)
{
    plantFaults();
    writeBudget = bytes;
    writeBudgetError = error;
}

void refuseNewFilesForTesting(const QString &folderPath)
{
    plantFaults();
    refusingFolder = folderPath.isEmpty() ? QString() : QFileInfo(folderPath).canonicalFilePath();
}

bool newFilesRefused(const QString &folderPath)
{
    return !refusingFolder.isEmpty() && QFileInfo(folderPath).canonicalFilePath() == refusingFolder;
}

} // namespace osfile
