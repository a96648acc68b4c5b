#include "wordstore.h"

#include "fileerror.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <fcntl.h>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Another program holds the lock only for one import or write-back.
constexpr int kLockWaitMs = 10000;

QString lockPathFor(const QString &wordFilePath)
{
    return wordFilePath + QStringLiteral(".lock");
}

QString restPathFor(const QString &wordFilePath)
{
    return wordFilePath + QStringLiteral(".rest");
}

QString consistencyMessage()
{
    return QStringLiteral("Interner Programmierungsfehler in der Funktion SpeichereWoerter. "
                          "Fehler: Doppelte Wörter müssten doch bereits entfernt sein!");
}

QString capacityMessage(qint32 page)
{
    return QStringLiteral("Die Seite %1 hat mehr als %2 Wörter. Es werden nur die ersten %2 Wörter "
                          "verwendet; die übrigen bleiben unverändert in der Wörterdatei.")
        .arg(page)
        .arg(WordStore::kCapacity);
}

QString tailMessage(const QString &wordFilePath, qint64 tailBytes)
{
    return QStringLiteral("Die Wörterdatei „%1“ endete mit einem unvollständigen Eintrag. "
                          "Die letzten %2 Bytes wurden in die Datei „%3“ verschoben; "
                          "alle vollständigen Einträge sind erhalten.")
        .arg(wordFilePath)
        .arg(tailBytes)
        .arg(restPathFor(wordFilePath));
}

bool isConsumed(const TWort &word)
{
    return word.Latein.isEmpty();
}

void consume(TWort &word)
{
    word.Latein.length = 0;
}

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

// The one lock of every change of the word file, shared with the importer.
class ChangeLock
{
public:
    explicit ChangeLock(const QString &wordFilePath, int waitMs = kLockWaitMs)
        : m_lock(lockPathFor(wordFilePath))
    {
        const QDeadlineTimer deadline(qMax(0, waitMs));
        for (;;) {
            const int slice = int(qMin<qint64>(deadline.remainingTime(), kLockSliceMs));
            if (m_lock.tryLock(slice))
                return;
            // A folder that cannot hold the lock file cannot hold anyone
            // else's either; the change then goes ahead without it.
            if (m_lock.error() == QLockFile::PermissionError)
                return;
            if (deadline.hasExpired())
                break;
            removeAbandonedLock(lockPathFor(wordFilePath));
        }
        throw FileError(QStringLiteral("Die Wörterdatei wird gerade von einem anderen Programm "
                                       "geändert. Bitte versuchen Sie es gleich noch einmal."));
    }

private:
    QLockFile m_lock;
};

// Writes a word file as a whole: into a new file beside it that replaces it
// on commit. Where the folder takes no new file, the content is gathered in
// memory and written over the old file on commit, since that truncates it.
class ReplacementWriter
{
public:
    explicit ReplacementWriter(const QString &path) : m_file(path)
    {
        m_inMemory = !m_file.open(QIODevice::WriteOnly);
        if (!m_inMemory)
            m_chunk.resize(kChunkBytes);
    }

    // Records are gathered into large blocks: a write call per record costs
    // more than the copying.
    void write(const char *data, qint64 size)
    {
        if (m_inMemory) {
            m_memory.append(data, size);
            return;
        }
        if (m_used + size > m_chunk.size())
            flushChunk();
        if (size > m_chunk.size()) {
            writeThrough(data, size);
            return;
        }
        std::memcpy(m_chunk.data() + m_used, data, size_t(size));
        m_used += size;
    }
    void write(const TWort &word) { write(reinterpret_cast<const char *>(&word), kRecordSize); }

    void commit()
    {
        if (!m_inMemory) {
            flushChunk();
            if (!m_file.commit())
                throw FileError(m_file.errorString());
            return;
        }
        QSaveFile direct(m_file.fileName());
        direct.setDirectWriteFallback(true);
        if (!direct.open(QIODevice::WriteOnly) || direct.write(m_memory) != m_memory.size()
            || !direct.commit())
            throw FileError(direct.errorString());
    }

private:
    static constexpr qint64 kChunkBytes = 1 << 20;
    static constexpr qint64 kStartWriteBytes = 8 << 20;

    void flushChunk()
    {
        writeThrough(m_chunk.constData(), m_used);
        m_written += m_used;
        m_used = 0;
#ifdef Q_OS_LINUX
        // Start the disk writes now, so the fsync of the commit finds little left.
        if (m_written - m_started >= kStartWriteBytes && m_file.flush()) {
            ::sync_file_range(m_file.handle(), m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
#endif
    }
    void writeThrough(const char *data, qint64 size)
    {
        if (size > 0 && m_file.write(data, size) != size)
            throw FileError(m_file.errorString());
    }

    QSaveFile m_file;
    bool m_inMemory = false;
    QByteArray m_memory;
    QByteArray m_chunk;
    qint64 m_used = 0;
    qint64 m_written = 0;
    qint64 m_started = 0;
};

// The output of the write-back walk. Records kept at their place are only
// counted until the first difference; then the unchanged front of the file
// is copied in bulk and the rest streamed. Without a difference nothing is
// written at all.
class WriteBackOutput
{
public:
    explicit WriteBackOutput(const QString &path) : m_path(path) {}

    void keep(const TWort &record)
    {
        if (m_writer)
            m_writer->write(record);
        else
            ++m_unchangedFront;
    }
    void put(const TWort &record)
    {
        start();
        m_writer->write(record);
    }
    void drop() { start(); }

    bool changed() const { return m_writer != nullptr; }
    void commit() { m_writer->commit(); }

private:
    void start()
    {
        if (m_writer)
            return;
        m_writer = std::make_unique<ReplacementWriter>(m_path);
        QFile in(m_path);
        if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw FileError(in.errorString());
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 left = m_unchangedFront * kRecordSize; left > 0;) {
            const qint64 n = in.read(block.data(), qMin<qint64>(left, block.size()));
            if (n <= 0)
                throw FileError(n < 0 ? in.errorString()
                                      : QStringLiteral("Die Wörterdatei wurde während des Speicherns kürzer."));
            m_writer->write(block.constData(), n);
            left -= n;
        }
    }

    QString m_path;
    std::unique_ptr<ReplacementWriter> m_writer;
    qint64 m_unchangedFront = 0;
};

// Appends the incomplete end of a word file to its rest file, on disk before
// the word file is cut, so a crash in between only duplicates bytes there.
void saveTail(const QString &wordFilePath, const QByteArray &tail)
{
    QFile rest(restPathFor(wordFilePath));
    if (!rest.open(QIODevice::WriteOnly | QIODevice::Append))
        throw FileError(rest.errorString());
    if (rest.write(tail) != tail.size() || !rest.flush())
        throw FileError(rest.errorString());
    if (::fsync(rest.handle()) != 0)
        throw FileError::fromErrno(errno);
    rest.close();
}

QByteArray readFrom(const QString &path, qint64 offset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset))
        throw FileError(file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(file.errorString());
    return bytes;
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
    if (!Wortdatei.isOpen() || Wortdatei.wasReplaced())
        Wortdatei.reopen();
}

bool WordStore::openAtStart()
{
    const QFileInfo info(Wortdatei.path());
    // Creating empties the file, so it is only done where none exists.
    if (!info.exists())
        return Wortdatei.create();
    // A write-protected file is refused even where the system would let us write.
    if (!(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
        return false;
    if (!Wortdatei.open())
        return false;
    qint64 tailBytes = 0;
    try {
        tailBytes = repairTailAtStart();
    } catch (const FileError &error) {
        if (notify)
            notify(QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag, "
                                  "der nicht in die Datei „%2“ gesichert werden konnte: %3")
                       .arg(Wortdatei.path(), restPath(), error.description()));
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

qint64 WordStore::repairTailAtStart()
{
    if (Wortdatei.sizeInBytes() % kRecordSize == 0)
        return 0;
    ChangeLock lock(Wortdatei.path(), lockTimeoutMs);
    useCurrentFile();
    const qint64 size = Wortdatei.sizeInBytes();
    const qint64 tailBytes = size % kRecordSize;
    if (tailBytes == 0)
        return 0;
    const qint64 wholeRecords = size / kRecordSize;
    saveTail(Wortdatei.path(), readFrom(Wortdatei.path(), wholeRecords * kRecordSize));
    Wortdatei.seek(wholeRecords);
    Wortdatei.truncate();
    Wortdatei.seek(0);
    return tailBytes;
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
    } catch (...) {
        // A page read only in part must never be written back as new words.
        Anzahl = 0;
        AlteAnzahl = 0;
        throw;
    }
    if (overflow && notify)
        notify(capacityMessage(page));
}

void WordStore::takeSnapshot()
{
    Anzahl = qBound(0, Anzahl, kCapacity);
    std::copy(Woerter, Woerter + Anzahl, AlteWoerter);
    AlteAnzahl = Anzahl;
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
    std::vector<TWort> work(Woerter, Woerter + qBound(0, Anzahl, kCapacity));
    std::vector<TWort> old(AlteWoerter, AlteWoerter + qBound(0, AlteAnzahl, kCapacity));

    // Unchanged words: each working record drops out with the first equal,
    // still unpaired snapshot record.
    for (TWort &w : work) {
        for (TWort &o : old) {
            if (GleicheWoerter(w, o)) {
                consume(w);
                consume(o);
            }
        }
    }
    std::erase_if(work, isConsumed);
    std::erase_if(old, isConsumed);

    int consistencyFaults = 0;
    {
        ChangeLock lock(Wortdatei.path(), lockTimeoutMs);
        useCurrentFile();
        Wortdatei.seek(0);
        WriteBackOutput out(Wortdatei.path());
        while (!Wortdatei.atEnd()) {
            const TWort &record = Wortdatei.readInPlace();
            if (!record.isWord()) {
                out.keep(record);
                continue;
            }
            const auto loaded = std::find_if(old.begin(), old.end(), [&](const TWort &o) {
                return GleicheWoerter(o, record);
            });
            if (loaded == old.end()) {
                out.keep(record);
                continue;
            }
            auto w = work.begin();
            for (; w != work.end(); ++w) {
                if (GleicheWoerter(record, *w)) {
                    ++consistencyFaults;
                    out.keep(record);
                    break;
                }
                if (record.Latein.sameText(w->Latein)) {
                    out.put(*w);
                    consume(*w);
                    consume(*loaded);
                    break;
                }
            }
            if (w == work.end()) {
                // Removed from the working set, or its Latin text changed.
                consume(*loaded);
                out.drop();
            }
        }
        for (const TWort &w : work) {
            if (!isConsumed(w))
                out.put(w);
        }
        if (out.changed()) {
            out.commit();
            // The file holds the changes now: a retry must not apply them twice.
            Anzahl = 0;
            AlteAnzahl = 0;
            Wortdatei.reopen();
        } else {
            Wortdatei.seek(0);
        }
    }
    Anzahl = 0;
    AlteAnzahl = 0;
    for (int i = 0; i < consistencyFaults; ++i) {
        if (notify)
            notify(consistencyMessage());
    }
}

bool appendRecords(const QString &wordFilePath, const QVector<TWort> &records,
                   const std::function<void(const QString &)> &notify,
                   const std::function<bool(const QByteArray &)> &accept)
{
    QString message;
    {
        ChangeLock lock(wordFilePath);
        QByteArray content = readFrom(wordFilePath, 0);
        const qint64 tailBytes = content.size() % kRecordSize;
        if (accept && !accept(QByteArray::fromRawData(content.constData(), content.size() - tailBytes)))
            return false;
        if (tailBytes != 0) {
            saveTail(wordFilePath, content.right(tailBytes));
            content.chop(tailBytes);
            message = tailMessage(wordFilePath, tailBytes);
        }
        if (tailBytes != 0 || !records.isEmpty()) {
            ReplacementWriter out(wordFilePath);
            out.write(content.constData(), content.size());
            for (const TWort &word : records)
                out.write(word);
            out.commit();
        }
    }
    if (!message.isEmpty() && notify)
        notify(message);
    return true;
}
