#include "changelock.h"

#include "fileerror.h"
#include "storemessages.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

namespace {

// A live owner fills its lock file right after creating it, so a lock file
// that stays empty was left by a process that died in between. Qt would wait
// 30 s for it to grow old; a second is plenty.
constexpr int kAbandonedLockMs = 1000;
// The pause between two tries of a held lock.
constexpr int kLockPauseMs = 50;

void removeAbandonedLock(const QString &lockPath)
{
    // The same guard file Qt takes before it removes a stale lock.
    QLockFile guard(lockPath + QStringLiteral(".rmlock"));
    guard.setStaleLockTime(kAbandonedLockMs);
    if (!guard.tryLock(0))
        return;
    const QFileInfo info(lockPath);
    if (info.exists() && info.size() == 0
        && info.lastModified().msecsTo(QDateTime::currentDateTime()) > kAbandonedLockMs)
        osfile::remove(lockPath);
}

// A lock file whose process no longer runs on this machine (or one left
// empty), still there after Qt or we tried to remove it: left by a killed run
// of a user whose files we may not delete.
bool isUnremovableLeftover(const QLockFile &lock, const QString &lockPath)
{
    qint64 pid = 0;
    QString host, program;
    if (lock.getLockInfo(&pid, &host, &program))
        return host == QSysInfo::machineHostName() && !osfile::processRuns(pid);
    const QFileInfo info(lockPath);
    return info.exists() && info.size() == 0
        && info.lastModified().msecsTo(QDateTime::currentDateTime()) > kAbandonedLockMs;
}

QString leftoverLockMessage(const QString &lockPath)
{
    return storemessages::leftoverLock(lockPath, QFileInfo(lockPath).owner());
}

// Told once a program run: a leftover lock file that the lock of the word
// file itself makes harmless.
bool leftoverLockTold = false;

} // namespace

QString ChangeLock::lockPathFor(const QString &path)
{
    return path + QStringLiteral(".lock");
}

ChangeLock::ChangeLock(const QString &path, const QString &target, int waitMs, bool lockFile)
    : m_path(path), m_target(target), m_lock(lockPathFor(path))
{
    // As the trainer does: a write-protected file is refused even where the
    // system would let us write (as it lets the administrator).
    const QFileInfo info(m_target);
    if (info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        throw FileError(storemessages::writeProtected(m_path, lockFile));
    take(waitMs, lockFile);
}

ChangeLock::~ChangeLock()
{
    release();
}

void ChangeLock::take(int waitMs, bool withLockFile)
{
    m_wordFile = withLockFile;
    const QDeadlineTimer deadline(qMax(0, waitMs));
    const QString lockPath = lockPathFor(m_path);
    bool lockFileSettled = !withLockFile;
    bool holdsLockFile = false;
    bool leftoverLock = false;
    for (;;) {
        if (!lockFileSettled) {
            if (osfile::newFilesRefused(QFileInfo(lockPath).absolutePath())) {
                lockFileSettled = true;  // as QLockFile finds in such a folder
            } else if (m_lock.tryLock(0)) {
                lockFileSettled = holdsLockFile = true;
            } else if (m_lock.error() != QLockFile::LockFailedError) {
                // No lock file can be made here (a folder that takes no new
                // file, a full disk): the word file's own lock has to do.
                lockFileSettled = true;
            } else {
                removeAbandonedLock(lockPath);
                if (isUnremovableLeftover(m_lock, lockPath))
                    lockFileSettled = leftoverLock = true;
            }
        }
        if (lockFileSettled) {
            switch (lockFile()) {
            case FileLock::Held:
                if (leftoverLock && !leftoverLockTold) {
                    leftoverLockTold = true;
                    m_messages << leftoverLockMessage(lockPath);
                }
                return;
            case FileLock::Busy:
                break;
            case FileLock::Unavailable:
                if (holdsLockFile)
                    return;
                if (!withLockFile && !QFileInfo::exists(m_target))
                    return;  // a file made new needs nobody kept out
                if (leftoverLock)
                    throw FileError(storemessages::nothingChanged(leftoverLockMessage(lockPath)));
                throw FileError(storemessages::noLockPossible(QFileInfo(m_path).absolutePath()));
            }
        }
        if (deadline.hasExpired()) {
            release();
            throw FileError(storemessages::busy());
        }
        QThread::msleep(quint64(qMin<qint64>(deadline.remainingTime(), kLockPauseMs)));
    }
}

ChangeLock::FileLock ChangeLock::lockFile()
{
    for (;;) {
        if (m_fileLock < 0) {
            m_fileLock = osfile::open(m_target, osfile::Mode::ReadWrite);
            if (m_fileLock < 0) {
                const int error = osfile::lastError();
                if (error == EACCES || error == EPERM || error == EROFS)
                    throw FileError(storemessages::writeProtected(m_path, m_wordFile));
                if (error == EISDIR)
                    throw FileError::forFile(m_path, error);
                return FileLock::Unavailable;  // no file yet: nothing to lock
            }
        }
        if (!osfile::tryLock(m_fileLock)) {
            const bool held = osfile::lastError() == EAGAIN;
            osfile::close(m_fileLock);
            m_fileLock = osfile::kNoHandle;
            return held ? FileLock::Busy : FileLock::Unavailable;
        }
        // A change that replaced the file while we waited locked the old one.
        if (osfile::isFileAt(m_fileLock, m_target))
            return FileLock::Held;
        osfile::close(m_fileLock);
        m_fileLock = osfile::kNoHandle;
    }
}

void ChangeLock::release()
{
    if (m_fileLock >= 0) {
        osfile::close(m_fileLock);
        m_fileLock = osfile::kNoHandle;
    }
    m_lock.unlock();
}
