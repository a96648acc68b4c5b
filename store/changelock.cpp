#include "changelock.h"

#include "fileerror.h"
#include "storemessages.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

namespace {

// A live owner fills its lock file right after making it, so a lock file
// that stays empty was left by a process that died in between.
constexpr int kAbandonedLockMs = 1000;
// A lock is held for one change, never this long: older, it was left behind,
// wherever its program ran (the age at which every version of the programs
// gives a lock file up).
constexpr int kStaleLockMs = 30000;
// The pause between two tries of a held lock.
constexpr int kLockPauseMs = 50;

qint64 ageMs(const QFileInfo &info)
{
    return qAbs(info.lastModified().msecsTo(QDateTime::currentDateTime()));
}

// Process number, program, computer, the computer's and its boot's identity:
// the lines Qt's lock files hold, so that every version of the programs,
// including those that lock with Qt's own lock file, reads the owner alike.
QByteArray lockFileContents()
{
    const QString program = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QString();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
        + QSysInfo::bootUniqueId() + '\n';
}

// A lock file left by a program of this computer that no longer runs (or
// one left empty): whoever made it, nobody holds it.
bool leftByThisComputer(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    if (!info.exists())
        return false;
    QByteArray text(512, Qt::Uninitialized);
    const osfile::Handle file = osfile::open(lockPath, osfile::Mode::ReadOnly);
    const qint64 read = file == osfile::kNoHandle ? -1 : osfile::readAt(file, text.data(), text.size(), 0);
    if (file != osfile::kNoHandle)
        osfile::close(file);
    if (read <= 0)
        return read == 0 && ageMs(info) > kAbandonedLockMs;
    const QList<QByteArray> lines = text.left(read).split('\n');
    bool numeric = false;
    const qint64 pid = lines.value(0).toLongLong(&numeric);
    const QByteArray host = lines.value(2), machine = lines.value(3), boot = lines.value(4);
    const bool here = machine.isEmpty() ? host == QSysInfo::machineHostName().toUtf8()
                                        : machine == QSysInfo::machineUniqueId();
    if (!numeric || !here)
        return false;
    return (!boot.isEmpty() && boot != QSysInfo::bootUniqueId()) || !osfile::processRuns(pid);
}

bool apparentlyStale(const QString &lockPath)
{
    const QFileInfo info(lockPath);
    return info.exists() && (ageMs(info) > kStaleLockMs || leftByThisComputer(lockPath));
}

// Removes a lock file nobody holds any longer: under a guard file, so two
// programs never remove one each (the second one a fresh lock), and only
// while no live owner holds the lock of the lock file itself.
bool removeStale(const QString &lockPath)
{
    const QString guardPath = lockPath + QStringLiteral(".rmlock");
    const osfile::Handle guard = osfile::open(guardPath, osfile::Mode::CreateNew);
    if (guard == osfile::kNoHandle) {
        // A remover holds a guard for a moment only; an old one was left by a killed one.
        if (osfile::lastError() == EEXIST && ageMs(QFileInfo(guardPath)) > kAbandonedLockMs)
            osfile::remove(guardPath);
        return false;
    }
    bool removed = false;
    if (apparentlyStale(lockPath)) {
        const osfile::Handle held = osfile::open(lockPath, osfile::Mode::ReadWrite);
        if (held != osfile::kNoHandle) {
            removed = osfile::tryLock(held, osfile::LockKind::LockFile) && osfile::remove(lockPath);
            osfile::close(held);
        }
    }
    osfile::remove(guardPath);
    osfile::close(guard);
    return removed;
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
    : m_path(path), m_target(target)
{
    // As the trainer does: a write-protected file is refused even where the
    // system would let us write (as it lets the administrator).
    const QFileInfo info(m_target);
    if (info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        throw FileError(storemessages::writeProtected(m_path, lockFile));
    try {
        take(waitMs, lockFile);
    } catch (...) {
        release();  // no destructor runs for a lock that was never made
        throw;
    }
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
    bool leftoverLock = false;
    for (;;) {
        if (!lockFileSettled) {
            switch (takeLockFile(lockPath)) {
            case LockFile::Taken:
                lockFileSettled = true;
                break;
            case LockFile::Impossible:
                // No lock file can be made here (a folder that takes no new
                // file, a full disk): the word file's own lock has to do.
                lockFileSettled = true;
                break;
            case LockFile::Held:
                if (apparentlyStale(lockPath) && removeStale(lockPath))
                    continue;
                // Left behind by a user whose files we may not delete.
                if (leftByThisComputer(lockPath))
                    lockFileSettled = leftoverLock = true;
                break;
            }
        }
        if (lockFileSettled) {
            switch (lockFile()) {
            case FileLock::Held:
                if (leftoverLock && !leftoverLockTold) {
                    leftoverLockTold = true;
                    m_messages << storemessages::leftoverLock(lockPath, QFileInfo(lockPath).owner());
                }
                return;
            case FileLock::Busy:
                break;
            case FileLock::Unavailable:
                if (m_lockFile != osfile::kNoHandle)
                    return;
                if (!withLockFile && !QFileInfo::exists(m_target))
                    return;  // a file made new needs nobody kept out
                if (leftoverLock)
                    throw FileError(storemessages::nothingChanged(
                        storemessages::leftoverLock(lockPath, QFileInfo(lockPath).owner())));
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

ChangeLock::LockFile ChangeLock::takeLockFile(const QString &lockPath)
{
    const osfile::Handle file = osfile::open(lockPath, osfile::Mode::CreateNew);
    if (file == osfile::kNoHandle)
        return osfile::lastError() == EEXIST ? LockFile::Held : LockFile::Impossible;
    // Held while the change lasts, so that nobody takes it for a leftover;
    // a system without such locks only loses that safeguard.
    osfile::tryLock(file, osfile::LockKind::LockFile);
    const QByteArray contents = lockFileContents();
    if (!osfile::writeAt(file, contents.constData(), contents.size(), 0)) {
        osfile::remove(lockPath);
        osfile::close(file);
        return LockFile::Impossible;
    }
    m_lockFile = file;
    return LockFile::Taken;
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
    if (m_lockFile != osfile::kNoHandle) {
        osfile::remove(lockPathFor(m_path));
        osfile::close(m_lockFile);
        m_lockFile = osfile::kNoHandle;
    }
}
