#include "filechange.h"

#include "asidefiles.h"
#include "changejournal.h"
#include "osfile.h"
#include "storemessages.h"

#include <QFileInfo>
#include <QSet>

#include <cerrno>

namespace {

// A change killed between writing its new file and renaming it leaves that
// file beside the word file as "vokabix2.dat.AbC123"; only such names go.
void removeLeftovers(const QString &wordFilePath)
{
    const QFileInfo info(wordFilePath);
    const QString name = info.fileName();
    const QString folder = info.absolutePath();
    for (const QString &entry : osfile::namesIn(folder)) {
        if (entry.startsWith(name) && ReplacementFile::isTemporarySuffix(QStringView(entry).mid(name.size())))
            osfile::remove(folder + u'/' + entry);
    }
}

// What stands until someone looks at it is told once a program run.
QSet<QString> toldThisRun;

} // namespace

QString FileChange::restPathFor(const QString &wordFilePath)
{
    return wordFilePath + QStringLiteral(".rest");
}

QString FileChange::lockPathFor(const QString &wordFilePath)
{
    return ChangeLock::lockPathFor(wordFilePath);
}

FileChange::FileChange(const QString &path, int lockWaitMs, StoreNotify notify, Kind kind)
    : m_path(path), m_target(osfile::resolved(path)), m_kind(kind), m_notify(std::move(notify))
{
    m_lock.emplace(m_path, m_target, lockWaitMs, kind == Kind::WordFile);
    try {
        recover();
    } catch (...) {
        m_lock.reset();
        throw;
    }
}

FileChange::~FileChange()
{
    if (m_tailSaved && !m_finished)
        takeBackTail();
    m_output.m_file.reset();
    if (m_ownHandle >= 0)
        osfile::close(m_ownHandle);
    // Told only after the lock is free: a message box may stand for long.
    const QStringList lockMessages = m_lock->messages();
    m_lock.reset();
    for (const QString &message : lockMessages + m_messages) {
        if (m_notify)
            m_notify(message);
    }
}

void FileChange::tell(const QString &message)
{
    if (!message.isEmpty())
        m_messages << message;
}

// Each strategy's recovery, before anything is read: the old file of a
// replacement in two steps, then the journal of a change in place.
void FileChange::recover()
{
    const QString kept = asidefiles::settle(m_target, m_kind == Kind::WordFile);
    if (!kept.isEmpty() && !toldThisRun.contains(kept)) {
        toldThisRun.insert(kept);
        tell(kept);
    }
    const changejournal::Recovery recovery = changejournal::recover(m_target, fileHandle());
    // Only once the word file holds what it will hold: the grown file follows it.
    if (m_kind == Kind::WordFile && recovery.state != changejournal::Recovery::State::Stuck)
        alongsidefile::settle(m_target);
    switch (recovery.state) {
    case changejournal::Recovery::State::KeptAside:
        tell(recovery.message);
        break;
    case changejournal::Recovery::State::Stuck:
        m_journalStuck = recovery.message;
        if (!toldThisRun.contains(recovery.message)) {
            toldThisRun.insert(recovery.message);
            tell(recovery.message);
        }
        break;
    default:
        break;
    }
}

osfile::Handle FileChange::fileHandle()
{
    if (m_lock->handle() >= 0)
        return m_lock->handle();
    if (m_ownHandle < 0 && QFileInfo::exists(m_target))
        m_ownHandle = osfile::open(m_target, osfile::Mode::ReadWrite);
    return m_ownHandle;
}

void FileChange::chooseStrategy()
{
    // A change that writes nothing has no need to look around.
    if (m_kind == Kind::WordFile)
        removeLeftovers(m_target);
    try {
        // Beside the file a link points to, so the link stays and leads to the new file.
        m_output.m_file = std::make_unique<ReplacementFile>(m_target);
        m_strategy = Strategy::ReplaceBeside;
        return;
    } catch (const FileError &error) {
        // Only a file that is there can be written over where it is.
        if (error.errorNumber() != EACCES || !QFileInfo::exists(m_target))
            throw;
    }
    // The folder takes no new file: the file is written over where it is.
    if (!m_journalStuck.isEmpty())
        throw FileError(storemessages::nothingChanged(m_journalStuck));
    m_strategy = Strategy::WriteInPlaceWithJournal;
}

FileChange::Output &FileChange::output()
{
    if (m_strategy == Strategy::Undecided)
        chooseStrategy();
    return m_output;
}

void FileChange::Output::write(const char *data, qint64 size)
{
    if (m_hash)
        m_hash->addData(data, size);
    m_size += size;
    if (m_file)
        m_file->write(data, size);
    else
        m_memory.append(data, size);
}

void FileChange::growAlongside(const QString &path, alongsidefile::BytesFor bytesFor)
{
    Q_ASSERT(m_output.m_size == 0);
    m_alongsidePath = path;
    m_alongsideBytes = std::move(bytesFor);
    if (!m_output.m_hash)
        m_output.m_hash.emplace();
}

void FileChange::copyFront(qint64 bytes)
{
    Output &out = output();
    const osfile::Handle in = osfile::open(m_target, osfile::Mode::ReadOnly);
    if (in < 0)
        throw FileError::at(m_path, osfile::lastError());
    QByteArray block(int(qMin<qint64>(bytes, 1 << 20)), Qt::Uninitialized);
    qint64 at = 0;
    while (at < bytes) {
        const qint64 n = osfile::readAt(in, block.data(), qMin<qint64>(bytes - at, block.size()), at);
        if (n <= 0) {
            const int error = osfile::lastError();
            osfile::close(in);
            throw n < 0 ? FileError::at(m_path, error) : FileError(storemessages::shrankWhileSaving());
        }
        out.write(block.constData(), n);
        at += n;
    }
    osfile::close(in);
}

void FileChange::saveTail(const QByteArray &tail)
{
    const QString restPath = restPathFor(m_path);
    const bool existed = QFileInfo::exists(restPath);
    const osfile::Handle rest = osfile::open(restPath, osfile::Mode::AppendOrCreate);
    if (rest < 0)
        throw FileError::at(restPath, osfile::lastError());
    m_restSizeBefore = existed ? osfile::size(rest) : -1;
    m_tailSaved = true;
    const bool written = osfile::writeAt(rest, tail.constData(), tail.size(), 0) && osfile::sync(rest);
    const int error = osfile::lastError();
    osfile::close(rest);
    if (!written || (!existed && !osfile::syncFolder(QFileInfo(restPath).absolutePath()))) {
        takeBackTail();
        throw FileError::at(restPath, written ? osfile::lastError() : error);
    }
}

void FileChange::abandon()
{
    if (m_tailSaved && !m_finished)
        takeBackTail();
    m_finished = true;
    m_output.m_file.reset();
    m_output.m_memory.clear();
}

void FileChange::takeBackTail()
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

void FileChange::commitByStrategy()
{
    switch (m_strategy) {
    case Strategy::Undecided:
        return;
    case Strategy::ReplaceBeside:
    case Strategy::ReplaceInTwoSteps: {
        ReplacementFile::Committed committed = m_output.m_file->commit();
        if (committed == ReplacementFile::Committed::HeldOpen) {
            // This system replaces no file that is held open in one step.
            m_strategy = Strategy::ReplaceInTwoSteps;
            committed = m_output.m_file->commitInTwoSteps();
        }
        if (committed == ReplacementFile::Committed::Unconfirmed) {
            const QString reason = m_output.m_file->syncError();
            // Writing the same settings again does no harm; a word change must not be retried.
            if (m_kind == Kind::OtherFile)
                throw FileError(reason);
            tell(storemessages::unconfirmed(reason));
        }
        return;
    }
    case Strategy::WriteInPlaceWithJournal: {
        const osfile::Handle file = fileHandle();
        if (file < 0)
            throw FileError::at(m_path, ENOENT);
        tell(changejournal::writeOver(m_target, file, m_output.m_memory));
        return;
    }
    }
}

// The grown file is an addition: where it cannot grow (a folder that takes
// no new file, a full disk), the word file's change goes on without it.
alongsidefile::Append FileChange::growAlongsideNow()
{
    try {
        return alongsidefile::append(m_target, m_alongsidePath, m_alongsideBytes, m_output.m_size,
                                     m_output.m_hash->result());
    } catch (const FileError &error) {
        if (!toldThisRun.contains(m_alongsidePath)) {
            toldThisRun.insert(m_alongsidePath);
            tell(storemessages::historyNotWritten(m_alongsidePath, error.description()));
        }
        return {};
    }
}

void FileChange::commit()
{
    if (m_strategy == Strategy::Undecided)
        return;
    dailybackup::Made backup;
    QString backupFailure;
    if (m_kind == Kind::WordFile) {
        try {
            // Written in place, the file must not be a second name of today's backup.
            const bool inPlace = m_strategy == Strategy::WriteInPlaceWithJournal;
            if (inPlace)
                dailybackup::unshare(m_path);
            backup = dailybackup::takeIfFirstToday(m_path, !inPlace);
        } catch (const FileError &error) {
            if (dailybackup::firstFailureThisRun())
                backupFailure = storemessages::backupFailed(dailybackup::folderFor(m_path), error.description());
        }
    }
    m_finished = true;
    alongsidefile::Append grown;
    try {
        if (m_alongsideBytes)
            grown = growAlongsideNow();
        commitByStrategy();
    } catch (...) {
        alongsidefile::takeBack(grown);
        dailybackup::takeBack(backup);
        if (m_tailSaved)
            takeBackTail();
        m_output.m_file.reset();
        // The change itself failed: that it would have been saved without a backup is not told.
        throw;
    }
    alongsidefile::keep(grown);
    tell(backupFailure);
    m_output.m_file.reset();
    m_output.m_memory.clear();
    m_tailSaved = false;
    if (!backup.file.isEmpty())
        dailybackup::removeOld(m_path);
}

FileError FileChange::told(const FileError &error, const QString &path)
{
    bool full = error.errorNumber() == ENOSPC;
#ifdef EDQUOT  // Windows tells a full quota as ENOSPC
    full = full || error.errorNumber() == EDQUOT;
#endif
    // The journal's folder is told as such: the word file was not touched yet.
    if (!error.path().isEmpty() && error.path().startsWith(changejournal::folder()))
        return FileError(storemessages::wordFileUnchanged(error.description()));
    if (full)
        return FileError(storemessages::fullDisk());
    if (error.errorNumber() != 0 && error.path().isEmpty())
        return FileError::at(path, error.errorNumber());
    return error;
}

bool FileChange::hasUnfinishedChange(const QString &path)
{
    const QString target = osfile::resolved(path);
    return asidefiles::isCutOff(target) || changejournal::pending(target) || alongsidefile::pending(target);
}

void FileChange::settleBeforeReading(const QString &path, int lockWaitMs, StoreNotify notify, Kind kind)
{
    if (!hasUnfinishedChange(path))
        return;
    try {
        FileChange change(path, lockWaitMs, std::move(notify), kind);
    } catch (const FileError &error) {
        throw FileError(storemessages::pendingForReading(path, error.description()));
    }
}
