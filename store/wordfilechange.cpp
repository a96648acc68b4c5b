#include "wordfilechange.h"

#include "changejournal.h"
#include "fileerror.h"
#include "osfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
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
        QFile::remove(lockPath);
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

QString busyMessage()
{
    return QStringLiteral("Die Wörterdatei wird gerade von einem anderen Programm "
                          "geändert. Bitte versuchen Sie es gleich noch einmal.");
}

QString leftoverLockMessage(const QString &lockPath)
{
    return QStringLiteral("Die Sperrdatei „%1“ hat ein abgebrochener Lauf des Benutzers „%2“ "
                          "hinterlassen, und sie lässt sich nicht entfernen. Bitte lassen Sie sie "
                          "von diesem Benutzer oder der Verwaltung des Rechners löschen.")
        .arg(lockPath, QFileInfo(lockPath).owner());
}

FileError unchanged(const QString &text)
{
    return FileError(text + QStringLiteral(" Es wurde nichts geändert."));
}

// A change killed between writing its new file and renaming it leaves that
// file beside the word file as "vokabix2.dat.AbC123", one killed after a
// replacement's first of two steps the old file as "vokabix2.dat.vorher-AbC123"
// (put back before, where the word file was missing); only such names go.
void removeLeftovers(const QString &wordFilePath)
{
    const QFileInfo info(wordFilePath);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    for (const QString &entry : osfile::namesIn(folder)) {
        if (!entry.startsWith(name))
            continue;
        const QStringView suffix = QStringView(entry).mid(name.size());
        if (ReplacementFile::isTemporarySuffix(suffix) || ReplacementFile::isAsideSuffix(suffix))
            osfile::remove(folder + u'/' + entry);
    }
}

QString backupFailureMessage(const QString &wordFilePath, const QString &reason)
{
    return QStringLiteral("Die tägliche Sicherung der Wörterdatei in den Ordner „%1“ ist nicht "
                          "gelungen: %2 Ihre Änderung wird trotzdem gespeichert. Bitte prüfen Sie, "
                          "ob der Ordner beschreibbar ist und der Datenträger genug Platz hat.")
        .arg(dailybackup::folderFor(wordFilePath), reason);
}

QString unconfirmedMessage(const QString &reason)
{
    return QStringLiteral("Die Wörterdatei wurde gespeichert, aber das System hat nicht bestätigt, "
                          "dass sie sicher auf dem Datenträger steht: %1 Bitte prüfen Sie den "
                          "Datenträger.")
        .arg(reason);
}

QString sentence(const QString &text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

// Told once a program run: a leftover lock file that the lock of the word
// file itself makes harmless.
bool leftoverLockTold = false;

} // namespace

QString WordFileChange::restPathFor(const QString &wordFilePath)
{
    return wordFilePath + QStringLiteral(".rest");
}

QString WordFileChange::lockPathFor(const QString &wordFilePath)
{
    return wordFilePath + QStringLiteral(".lock");
}

WordFileChange::WordFileChange(const QString &wordFilePath, int lockWaitMs, StoreNotify notify)
    : m_path(wordFilePath), m_target(osfile::resolved(wordFilePath)), m_notify(std::move(notify)),
      m_lock(lockPathFor(wordFilePath))
{
    refuseIfWriteProtected();
    takeLocks(lockWaitMs);
    try {
        ReplacementFile::putBackCutOff(m_target);
        changejournal::rollBack(m_target);
    } catch (...) {
        releaseLocks();
        throw;
    }
}

WordFileChange::~WordFileChange()
{
    if (m_tailSaved && !m_finished)
        takeBackTail();
    // Told only after the lock is free: a message box may stand for long.
    releaseLocks();
    for (const QString &message : std::as_const(m_messages)) {
        if (m_notify)
            m_notify(message);
    }
}

void WordFileChange::refuseIfWriteProtected() const
{
    // As the trainer does: a write-protected file is refused even where the
    // system would let us write (as it lets the administrator).
    const QFileInfo info(m_target);
    if (info.exists() && !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        throw writeProtected();
}

FileError WordFileChange::writeProtected() const
{
    return unchanged(QStringLiteral("Die Wörterdatei „%1“ ist schreibgeschützt.").arg(m_path));
}

// Two locks: the lock file beside the word file, and a lock held on the word
// file itself, which needs no new file. Each writer takes both where it can,
// the lock file first, so that a folder that takes no new file is never
// changed unlocked; neither is waited for longer than `waitMs`.
void WordFileChange::takeLocks(int waitMs)
{
    const QDeadlineTimer deadline(qMax(0, waitMs));
    const QString lockPath = lockPathFor(m_path);
    bool lockFileSettled = false;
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
            switch (lockWordFile()) {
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
                if (leftoverLock)
                    throw unchanged(leftoverLockMessage(lockPath));
                throw FileError(QStringLiteral("Im Ordner „%1“ dürfen keine Dateien angelegt werden, "
                                               "und die Wörterdatei lässt sich nicht sperren; es "
                                               "wurde nichts geändert.")
                                    .arg(QFileInfo(m_path).absolutePath()));
            }
        }
        if (deadline.hasExpired()) {
            releaseLocks();
            throw FileError(busyMessage());
        }
        QThread::msleep(quint64(qMin<qint64>(deadline.remainingTime(), kLockPauseMs)));
    }
}

WordFileChange::FileLock WordFileChange::lockWordFile()
{
    for (;;) {
        if (m_fileLock < 0) {
            m_fileLock = osfile::open(m_target, osfile::Mode::ReadWrite);
            if (m_fileLock < 0) {
                const int error = osfile::lastError();
                if (error == EACCES || error == EPERM || error == EROFS)
                    throw writeProtected();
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

void WordFileChange::releaseLocks()
{
    if (m_fileLock >= 0) {
        osfile::close(m_fileLock);
        m_fileLock = osfile::kNoHandle;
    }
    m_lock.unlock();
}

FileError WordFileChange::told(const FileError &error)
{
    bool full = error.errorNumber() == ENOSPC;
#ifdef EDQUOT  // Windows tells a full quota as ENOSPC
    full = full || error.errorNumber() == EDQUOT;
#endif
    if (full)
        return FileError(QStringLiteral("Auf dem Datenträger ist kein Platz mehr; die Wörterdatei ist "
                                        "unverändert."));
    return error;
}

bool WordFileChange::hasUnfinishedChange(const QString &wordFilePath)
{
    const QString target = osfile::resolved(wordFilePath);
    return ReplacementFile::isCutOff(target) || changejournal::pending(target);
}

void WordFileChange::finishUnfinishedChange(const QString &wordFilePath, int lockWaitMs, StoreNotify notify)
{
    // Taking the change rolls the cut-off one back.
    if (hasUnfinishedChange(wordFilePath))
        WordFileChange(wordFilePath, lockWaitMs, std::move(notify));
}

ReplacementFile &WordFileChange::output()
{
    if (!m_output) {
        // A change that writes nothing has no need to look around.
        removeLeftovers(m_target);
        // Beside the file a link points to, so the link stays and leads to the new file.
        m_output = std::make_unique<ReplacementFile>(m_target);
    }
    return *m_output;
}

void WordFileChange::copyFront(qint64 bytes)
{
    ReplacementFile &out = output();
    const osfile::Handle in = osfile::open(m_target, osfile::Mode::ReadOnly);
    if (in < 0)
        throw FileError::fromErrno(osfile::lastError());
    QByteArray block(int(qMin<qint64>(bytes, 1 << 20)), Qt::Uninitialized);
    qint64 at = 0;
    while (at < bytes) {
        const qint64 n = osfile::readAt(in, block.data(), qMin<qint64>(bytes - at, block.size()), at);
        if (n <= 0) {
            const int error = osfile::lastError();
            osfile::close(in);
            throw n < 0 ? FileError::fromErrno(error)
                        : FileError(QStringLiteral("Die Wörterdatei wurde während des Speicherns kürzer."));
        }
        out.write(block.constData(), n);
        at += n;
    }
    osfile::close(in);
}

void WordFileChange::saveTail(const QByteArray &tail)
{
    const QString restPath = restPathFor(m_path);
    const bool existed = QFileInfo::exists(restPath);
    const osfile::Handle rest = osfile::open(restPath, osfile::Mode::AppendOrCreate);
    if (rest < 0)
        throw FileError::fromErrno(osfile::lastError());
    m_restSizeBefore = existed ? osfile::size(rest) : -1;
    m_tailSaved = true;
    const bool written = osfile::writeAt(rest, tail.constData(), tail.size(), 0) && osfile::sync(rest);
    const int error = osfile::lastError();
    osfile::close(rest);
    if (!written || (!existed && !osfile::syncFolder(QFileInfo(restPath).absolutePath()))) {
        takeBackTail();
        throw FileError::fromErrno(written ? osfile::lastError() : error);
    }
}

void WordFileChange::abandon()
{
    if (m_tailSaved && !m_finished)
        takeBackTail();
    m_finished = true;
    m_output.reset();
}

void WordFileChange::takeBackTail()
{
    const QString restPath = restPathFor(m_path);
    if (m_restSizeBefore < 0) {
        m_tailSaved = !osfile::remove(restPath);
        return;
    }
    const osfile::Handle rest = osfile::open(restPath, osfile::Mode::ReadWrite);
    if (rest < 0)
        return;
    m_tailSaved = !(osfile::truncate(rest, m_restSizeBefore) && osfile::sync(rest));
    osfile::close(rest);
}

void WordFileChange::commit()
{
    if (!m_output)
        return;
    dailybackup::Made backup;
    try {
        backup = dailybackup::takeIfFirstToday(m_path, !m_output->writesInPlace());
    } catch (const FileError &error) {
        if (dailybackup::firstFailureThisRun())
            m_messages << backupFailureMessage(m_path, sentence(error.description()));
    }
    m_finished = true;
    bool confirmed = false;
    try {
        confirmed = m_output->commit();
    } catch (...) {
        dailybackup::takeBack(backup);
        if (m_tailSaved)
            takeBackTail();
        m_output.reset();
        // The change itself failed: that it would have been saved without a backup is no longer true.
        m_messages.clear();
        throw;
    }
    const QString syncError = m_output->syncError();
    m_output.reset();
    m_tailSaved = false;
    if (!backup.file.isEmpty())
        dailybackup::removeOld(m_path);
    if (!confirmed)
        m_messages << unconfirmedMessage(sentence(syncError));
}
