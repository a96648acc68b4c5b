#include "wordfilechange.h"

#include "fileerror.h"
#include "osfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A live owner fills its lock file right after creating it, so a lock file
// that stays empty was left by a process that died in between. Qt would wait
// 30 s for it to grow old; a second is plenty.
constexpr int kAbandonedLockMs = 1000;
constexpr int kLockSliceMs = 100;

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

void takeLock(QLockFile &lock, const QString &lockPath, int waitMs)
{
    const QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        const int slice = int(qMin<qint64>(deadline.remainingTime(), kLockSliceMs));
        if (lock.tryLock(slice))
            return;
        // A folder that cannot hold the lock file cannot hold anyone
        // else's either; the change then goes ahead without it.
        if (lock.error() == QLockFile::PermissionError)
            return;
        if (deadline.hasExpired())
            break;
        removeAbandonedLock(lockPath);
    }
    throw FileError(QStringLiteral("Die Wörterdatei wird gerade von einem anderen Programm "
                                   "geändert. Bitte versuchen Sie es gleich noch einmal."));
}

// A change killed between writing its new file and renaming it leaves that
// file beside the word file as "vokabix2.dat.AbC123"; only such names go.
void removeLeftovers(const QString &wordFilePath)
{
    const QFileInfo info(wordFilePath);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    for (const QString &entry : osfile::namesIn(folder)) {
        if (entry.size() == name.size() + 7 && entry.startsWith(name)
            && ReplacementFile::isTemporarySuffix(QStringView(entry).mid(name.size())))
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
    : m_path(wordFilePath), m_notify(std::move(notify)), m_lock(lockPathFor(wordFilePath))
{
    takeLock(m_lock, lockPathFor(wordFilePath), lockWaitMs);
}

WordFileChange::~WordFileChange()
{
    if (m_tailSaved && !m_finished)
        takeBackTail();
    // Told only after the lock is free: a message box may stand for long.
    m_lock.unlock();
    for (const QString &message : std::as_const(m_messages)) {
        if (m_notify)
            m_notify(message);
    }
}

ReplacementFile &WordFileChange::output()
{
    if (!m_output) {
        // A change that writes nothing has no need to look around.
        removeLeftovers(m_path);
        m_output = std::make_unique<ReplacementFile>(m_path);
    }
    return *m_output;
}

void WordFileChange::copyFront(qint64 bytes)
{
    ReplacementFile &out = output();
    const osfile::Handle in = osfile::open(m_path, osfile::Mode::ReadOnly);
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
