/*
 * Implements the primitives of the osfile call table with POSIX calls. Paths become the system's
 * byte names, and interrupted calls are retried where that is possible. Failures return false, -1
 * or kNoHandle and leave errno for lastError. Under VOKABIX_SKIP_SYNC the sync calls succeed
 * without touching the disk. Lock files take a BSD flock, the word file an open file description
 * lock.
 */
#include "osfile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <climits>
#include <csignal>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The fuzz build defines VOKABIX_SKIP_SYNC: its files live in memory, and a
// sync per input would cost more than the whole rest of the run.

namespace osfile {
// The system's own calls, listed in the table of osfiletesting.cpp.
namespace sys {

namespace {
QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}
} // namespace

Handle open(const QString &path, Mode mode)
{
    // Every handle is closed on exec, so a started program inherits none; new files get 0644
    // before the umask applies.
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::CreateEmpty: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    case Mode::AppendOrCreate: flags |= O_RDWR | O_APPEND | O_CREAT; break;
    }
    const QByteArray name = nativeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool close(Handle handle)
{
    // EINTR counts as closed; the close is not repeated.
    return ::close(handle) == 0 || errno == EINTR;
}

qint64 readAt(Handle handle, char *data, qint64 size, qint64 offset)
{
    // pread may return fewer bytes than asked, so the loop goes on at the shifted offset until
    // size is reached or 0 marks the end; an error discards the count read so far.
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(handle, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

bool writeAt(Handle handle, const char *data, qint64 size, qint64 offset)
{
    // On an O_APPEND handle the offset is ignored and plain write is used, so each piece lands at
    // the current end, as remember in mergedcopies relies on when it passes offset 0.
    const bool append = (::fcntl(handle, F_GETFL) & O_APPEND) != 0;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = append ? ::write(handle, data + done, size_t(size - done))
                                 : ::pwrite(handle, data + done, size_t(size - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        done += n;
    }
    return true;
}

qint64 size(Handle handle)
{
    struct stat info;
    if (::fstat(handle, &info) != 0)
        return -1;
    return info.st_size;
}

bool truncate(Handle handle, qint64 size)
{
    return ::ftruncate(handle, size) == 0;
}

namespace {
bool syncBy(int (*call)(int), Handle handle)
{
#ifdef VOKABIX_SKIP_SYNC
    Q_UNUSED(call);
    Q_UNUSED(handle);
    return true;
#else
    return call(handle) == 0;
#endif
}
} // namespace

bool sync(Handle handle)
{
    return syncBy(::fsync, handle);
}

bool syncSoFar(Handle handle)
{
    // The size and times follow with the last sync; only the bytes matter here.
    return syncBy(::fdatasync, handle);
}

bool syncFolder(const QString &folderPath)
{
#ifdef VOKABIX_SKIP_SYNC
    Q_UNUSED(folderPath);
    return true;
#else
    const int fd = ::open(nativeName(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    // errno is kept across close, so lastError tells why fsync failed and not what close did.
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
#endif
}

Handle createBeside(const QString &path, QString *temporaryPath)
{
    QByteArray name = nativeName(path) + ".XXXXXX";
    // mkostemp replaces the six Xs in name in place and creates the file exclusively, so name then
    // holds the temporary path.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return kNoHandle;
    // The new file takes the owner and rights of the file it will replace,
    // else the usual ones, not mkstemp's 0600: a replaced file of another
    // user must stay that user's.
    struct stat replaced, made;
    if (::stat(nativeName(path).constData(), &replaced) == 0) {
        // fchown is tried only when owner or group differ, since changing them can need privilege
        // the process lacks; replacing one's own file never calls it.
        const bool sameOwner = ::fstat(fd, &made) == 0 && made.st_uid == replaced.st_uid
            && made.st_gid == replaced.st_gid;
        if (!sameOwner && ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
            ::close(fd);
            ::unlink(name.constData());
            // Whatever fchown reported becomes EPERM, the error the header gives for an owner that
            // cannot be given.
            errno = EPERM;
            return kNoHandle;
        }
        ::fchmod(fd, replaced.st_mode & 07777);
    } else {
        // umask cannot be read without being set, so it is set to 0 and restored at once; with a
        // mask of 022 the file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    *temporaryPath = QFile::decodeName(name);
    return fd;
}

bool makeFolder(const QString &path)
{
    return ::mkdir(nativeName(path).constData(), 0777) == 0;
}

bool removeFolder(const QString &path)
{
    return ::rmdir(nativeName(path).constData()) == 0;
}

bool rename(const QString &from, const QString &to)
{
    return ::rename(nativeName(from).constData(), nativeName(to).constData()) == 0;
}

bool link(const QString &existing, const QString &newName)
{
    return ::link(nativeName(existing).constData(), nativeName(newName).constData()) == 0;
}

bool remove(const QString &path)
{
    return ::unlink(nativeName(path).constData()) == 0;
}

bool isFileAt(Handle handle, const QString &path)
{
    struct stat opened, named;
    if (::fstat(handle, &opened) != 0 || ::stat(nativeName(path).constData(), &named) != 0)
        return false;
    // The same device and inode mean the same file even under another name, while a rename over
    // the path yields different numbers.
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool identify(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat info;
    if (::stat(nativeName(path).constData(), &info) != 0)
        return false;
    *device = quint64(info.st_dev);
    *inode = quint64(info.st_ino);
    return true;
}

QString resolved(const QString &path)
{
    // realpath with nullptr allocates the result with malloc, hence std::free.
    char *real = ::realpath(nativeName(path).constData(), nullptr);
    if (!real)
        return path;
    const QString result = QFile::decodeName(real);
    std::free(real);
    return result;
}

bool tryLock(Handle handle, LockKind kind)
{
    int result;
    if (kind == LockKind::LockFile) {
        do {
            result = ::flock(handle, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        // A held flock is always reported as EAGAIN, as the header promises callers.
        if (result != 0 && errno == EWOULDBLOCK)
            errno = EAGAIN;
        return result == 0;
    }
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end, however far it grows
    do {
        // An OFD lock belongs to the open file description, so it ends when this handle closes and
        // conflicts even with another handle of the same process.
        result = ::fcntl(handle, F_OFD_SETLK, &whole);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EACCES)
        errno = EAGAIN;  // some systems say a held lock this way
    return result == 0;
}

bool processRuns(qint64 pid)
{
    // kill with 0 or a negative number addresses process groups, and numbers past INT_MAX do not
    // fit, so both count as not running.
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // Signal 0 only checks; EPERM means the process exists but belongs to another user.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QStringList namesIn(const QString &folderPath)
{
    QStringList names;
    DIR *folder = ::opendir(nativeName(folderPath).constData());
    if (!folder)
        return names;
    while (const dirent *entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names << QFile::decodeName(entry->d_name);
    }
    ::closedir(folder);
    return names;
}

int lastError()
{
    return errno;
}

const char *map(Handle handle, qint64 size)
{
    // A size of zero or less gives nullptr, since mmap refuses a zero length; the caller reads
    // instead.
    if (size <= 0)
        return nullptr;
    void *data = ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, handle, 0);
    return data == MAP_FAILED ? nullptr : static_cast<const char *>(data);
}

bool unmap(const char *data, qint64 size)
{
    return ::munmap(const_cast<char *>(data), size_t(size)) == 0;
}

} // namespace sys
} // namespace osfile
