#include "wordstore.h"

#include "ansitext.h"
#include "filechange.h"
#include "fileerror.h"
#include "osfile.h"
#include "pagemerge.h"
#include "storemessages.h"
#include "writeback.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace {

QString lockPathFor(const QString &wordFilePath)
{
    return FileChange::lockPathFor(wordFilePath);
}

QString restPathFor(const QString &wordFilePath)
{
    return FileChange::restPathFor(wordFilePath);
}

QString tailMessage(const QString &wordFilePath, qint64 tailBytes)
{
    return storemessages::tailMovedAside(wordFilePath, tailBytes, restPathFor(wordFilePath));
}

// The output of the write-back walk over the file in memory. Records kept
// in a row are written as one piece when the row ends; without a difference
// nothing is written at all.
class WriteBackOutput : public writeback::Output
{
public:
    explicit WriteBackOutput(FileChange &change) : m_change(change) {}

    void keep(const TWort &record) override
    {
        const char *at = reinterpret_cast<const char *>(&record);
        if (m_row + m_rowBytes != at)
            writeRow();
        if (!m_row)
            m_row = at;
        m_rowBytes += kRecordSize;
    }
    void put(const TWort &record) override
    {
        writeRow();
        m_change.output().write(reinterpret_cast<const char *>(&record), kRecordSize);
    }
    void drop() override
    {
        writeRow();
        m_change.output();  // a difference: the change has begun
    }

    // Writes the row kept last; false when nothing differed.
    bool finish()
    {
        if (!m_change.started())
            return false;
        writeRow();
        return true;
    }

private:
    void writeRow()
    {
        if (m_rowBytes > 0)
            m_change.output().write(m_row, m_rowBytes);
        m_row = nullptr;
        m_rowBytes = 0;
    }

    FileChange &m_change;
    const char *m_row = nullptr;
    qint64 m_rowBytes = 0;
};

// Reads the file from `offset` on into `bytes`, whose block is reused when
// it is large enough.
void readFrom(const QString &path, qint64 offset, QByteArray &bytes)
{
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadOnly);
    if (file < 0)
        throw FileError::at(path, osfile::lastError());
    const qint64 size = osfile::size(file);
    bytes.resize(qMax<qint64>(0, size - offset));
    const qint64 n = size < 0 ? -1 : osfile::readAt(file, bytes.data(), bytes.size(), offset);
    const int error = osfile::lastError();
    osfile::close(file);
    if (n < 0)
        throw FileError::at(path, error);
    bytes.truncate(n);
}

QByteArray readFrom(const QString &path, qint64 offset)
{
    QByteArray bytes;
    readFrom(path, offset, bytes);
    return bytes;
}

// The whole word file, read at once; a record cut off at its end is the
// read error the record operations report.
void readWholeRecords(const QString &path, QByteArray &records)
{
    readFrom(path, 0, records);
    if (records.size() % kRecordSize != 0)
        throw FileError(storemessages::endsInsideRecord());
}

} // namespace

WordStore::WordStore(const QString &path) : Wortdatei(path)
{
    std::fill(std::begin(Woerter), std::end(Woerter), emptyRecord());
    std::fill(std::begin(AlteWoerter), std::end(AlteWoerter), emptyRecord());
}

QString WordStore::lockPath() const
{
    return lockPathFor(Wortdatei.path());
}

QString WordStore::restPath() const
{
    return restPathFor(Wortdatei.path());
}

void WordStore::useCurrentFile()
{
    // Another program's change cut off meanwhile is settled before anything is read.
    FileChange::settleBeforeReading(Wortdatei.path(), lockTimeoutMs, notify);
    reopenIfReplaced();
}

void WordStore::reopenIfReplaced()
{
    if (!Wortdatei.isOpen() || Wortdatei.wasReplaced())
        Wortdatei.reopen();
}

bool WordStore::openAtStart()
{
    m_startProblem.clear();
    // A replacement cut off half-way left the word file under another name.
    if (!QFileInfo::exists(Wortdatei.path()) && !rollBackUnfinishedChange())
        return false;
    const QFileInfo info(Wortdatei.path());
    // Creating empties the file, so it is only done where none exists.
    if (!info.exists())
        return Wortdatei.create();
    // A write-protected file is refused even where the system would let us write.
    if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;
    if (!rollBackUnfinishedChange())
        return false;
    if (!Wortdatei.open())
        return false;
    qint64 tailBytes = 0;
    try {
        tailBytes = repairTailAtStart();
    } catch (const FileError &) {
        try {
            Wortdatei.close();
        } catch (const FileError &) {
        }
        return false;
    }
    if (tailBytes != 0 && notify)
        notify(tailMessage(Wortdatei.path(), tailBytes));
    return true;
}

bool WordStore::rollBackUnfinishedChange()
{
    try {
        // Taking a change settles what an earlier one left.
        if (FileChange::hasUnfinishedChange(Wortdatei.path()))
            FileChange(Wortdatei.path(), lockTimeoutMs, notify);
    } catch (const FileError &error) {
        m_startProblem = storemessages::startRollBackFailed(Wortdatei.path(), error.description());
        return false;
    }
    return true;
}

qint64 WordStore::repairTailAtStart()
{
    if (Wortdatei.sizeInBytes() % kRecordSize == 0)
        return 0;
    storemessages::StartStep step = storemessages::StartStep::Lock;
    bool tailKept = false;
    try {
        FileChange change(Wortdatei.path(), lockTimeoutMs, notify);
        reopenIfReplaced();  // the change settled what waited
        const qint64 size = Wortdatei.sizeInBytes();
        const qint64 tailBytes = size % kRecordSize;
        if (tailBytes == 0)
            return 0;
        const qint64 whole = size - tailBytes;
        step = storemessages::StartStep::Rest;
        change.saveTail(readFrom(Wortdatei.path(), whole));
        step = storemessages::StartStep::Cut;
        try {
            change.copyFront(whole);
            change.commit();
        } catch (const FileError &) {
            change.abandon();
            tailKept = change.tailStillSaved();
            throw;
        }
        step = storemessages::StartStep::Reopen;
        Wortdatei.reopen();
        return tailBytes;
    } catch (const FileError &error) {
        m_startProblem = storemessages::startRepairFailed(step, Wortdatei.path(), restPath(),
                                                          FileChange::told(error, Wortdatei.path()).description(),
                                                          tailKept);
        throw;
    }
}

void WordStore::LadeLektion(qint32 page)
{
    Anzahl = 0;
    AlteAnzahl = 0;
    bool overflow = false;
    try {
        useCurrentFile();
        Wortdatei.seek(0);
        qint32 count = 0;
        while (!Wortdatei.atEnd()) {
            const TWort &word = Wortdatei.readInPlace();
            if (!word.isWord() || word.Lektion != page)
                continue;
            if (count < kCapacity)
                Woerter[count++] = word;
            else
                overflow = true;
        }
        Anzahl = count;
        takeSnapshot();
        if (!overflow)
            m_wholePage = page;
    } catch (...) {
        // A page read only in part must never be written back as new words.
        Anzahl = 0;
        AlteAnzahl = 0;
        throw;
    }
    if (overflow && notify)
        notify(storemessages::pageTooLong(page, kCapacity));
}

void WordStore::takeSnapshot()
{
    Anzahl = qBound(0, Anzahl, kCapacity);
    std::copy(Woerter, Woerter + Anzahl, AlteWoerter);
    AlteAnzahl = Anzahl;
    m_wholePage.reset();
}

void WordStore::SpeichereWoerter()
{
    // Nothing loaded and nothing kept: no lock to wait for, no file to read.
    if (Anzahl <= 0 && AlteAnzahl <= 0) {
        Anzahl = 0;
        AlteAnzahl = 0;
        return;
    }
    // Work on copies, so a failed write-back leaves the lists for a retry.
    const std::vector<TWort> work(Woerter, Woerter + qBound(0, Anzahl, kCapacity));
    const std::vector<TWort> old(AlteWoerter, AlteWoerter + qBound(0, AlteAnzahl, kCapacity));
    const bool pupilChanged = !writeback::changesOf(work, old).empty();

    int consistencyFaults = 0;
    pagemerge::Report report;
    try {
        FileChange change(Wortdatei.path(), lockTimeoutMs, notify);
        reopenIfReplaced();  // the change settled what waited
        if (pupilChanged) {
            // What the file holds now, read under the lock: a change that
            // landed since the load is joined, never undone.
            readWholeRecords(Wortdatei.path(), m_fileNow);
            writeback::Changes changes = pagemerge::rebase(m_fileNow, old, work, m_wholePage, report);
            m_joinedNow = report.joinedWords;
            if (growWith)
                growWith(change);
            WriteBackOutput out(change);
            consistencyFaults = writeback::apply(m_fileNow, std::move(changes), out);
            if (out.finish()) {
                change.commit();
                if (saved)
                    saved();
                // The file holds the changes now: a retry must not apply them twice.
                Anzahl = 0;
                AlteAnzahl = 0;
                Wortdatei.reopen();
            }
        }
        Wortdatei.seek(0);
    } catch (const FileError &error) {
        throw FileChange::told(error, Wortdatei.path());
    }
    Anzahl = 0;
    AlteAnzahl = 0;
    m_wholePage.reset();
    if (!notify)
        return;
    if (!report.joinedPages.isEmpty())
        notify(storemessages::pagesChangedMeanwhile(report.joinedPages));
    for (const pagemerge::Moved &moved : report.moved) {
        QStringList latin;
        for (const QByteArray &text : moved.latin)
            latin << ansi::toUnicode(text);
        notify(storemessages::movedForRoom(moved.from, moved.to, latin, kCapacity));
    }
    for (int i = 0; i < consistencyFaults; ++i)
        notify(storemessages::consistency());
}

bool appendRecords(const QString &wordFilePath, const QVector<TWort> &records,
                   const std::function<void(const QString &)> &notify,
                   const std::function<bool(const QByteArray &)> &accept,
                   const std::function<void(FileChange &)> &growWith)
{
    QString message;
    try {
        FileChange change(wordFilePath, FileChange::kLockWaitMs, notify);
        // Neither program creates the word file it appends to.
        if (!QFileInfo::exists(wordFilePath))
            throw FileError::forFile(wordFilePath, ENOENT);
        QByteArray content = readFrom(wordFilePath, 0);
        const qint64 tailBytes = content.size() % kRecordSize;
        if (accept && !accept(QByteArray::fromRawData(content.constData(), content.size() - tailBytes)))
            return false;
        if (tailBytes != 0) {
            change.saveTail(content.right(tailBytes));
            content.chop(tailBytes);
            message = tailMessage(wordFilePath, tailBytes);
        }
        if (tailBytes != 0 || !records.isEmpty()) {
            if (growWith && !records.isEmpty())
                growWith(change);
            FileChange::Output &out = change.output();
            out.write(content);
            for (const TWort &word : records)
                out.write(reinterpret_cast<const char *>(&word), kRecordSize);
            change.commit();
        }
    } catch (const FileError &error) {
        throw FileChange::told(error, wordFilePath);
    }
    if (!message.isEmpty() && notify)
        notify(message);
    return true;
}
