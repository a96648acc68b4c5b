#include "wordstore.h"

#include "fileerror.h"
#include "osfile.h"
#include "wordfilechange.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

QString lockPathFor(const QString &wordFilePath)
{
    return WordFileChange::lockPathFor(wordFilePath);
}

QString restPathFor(const QString &wordFilePath)
{
    return WordFileChange::restPathFor(wordFilePath);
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

// The output of the write-back walk. Records kept at their place are only
// counted until the first difference; then the unchanged front of the file
// is copied in bulk and the rest streamed. Without a difference nothing is
// written at all.
class WriteBackOutput
{
public:
    explicit WriteBackOutput(WordFileChange &change) : m_change(change) {}

    void keep(const TWort &record)
    {
        if (m_change.started())
            write(record);
        else
            ++m_unchangedFront;
    }
    void put(const TWort &record)
    {
        start();
        write(record);
    }
    void drop() { start(); }

    bool changed() const { return m_change.started(); }

private:
    void write(const TWort &record)
    {
        m_change.output().write(reinterpret_cast<const char *>(&record), kRecordSize);
    }
    void start()
    {
        if (!m_change.started())
            m_change.copyFront(m_unchangedFront * kRecordSize);
    }

    WordFileChange &m_change;
    qint64 m_unchangedFront = 0;
};

QByteArray readFrom(const QString &path, qint64 offset)
{
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadOnly);
    if (file < 0)
        throw FileError::fromErrno(osfile::lastError());
    const qint64 size = osfile::size(file);
    QByteArray bytes(qMax<qint64>(0, size - offset), Qt::Uninitialized);
    const qint64 n = size < 0 ? -1 : osfile::readAt(file, bytes.data(), bytes.size(), offset);
    const int error = osfile::lastError();
    osfile::close(file);
    if (n < 0)
        throw FileError::fromErrno(error);
    bytes.truncate(n);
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
        WordFileChange::finishUnfinishedChange(Wortdatei.path(), lockTimeoutMs, notify);
    } catch (const FileError &error) {
        m_startProblem = QStringLiteral("Eine abgebrochene Änderung der Wörterdatei „%1“ konnte nicht "
                                        "zurückgenommen werden: %2 Bitte prüfen Sie den Datenträger und starten "
                                        "Sie Vokabix2 dann noch einmal.")
                             .arg(Wortdatei.path(), error.description());
        return false;
    }
    return true;
}

qint64 WordStore::repairTailAtStart()
{
    if (Wortdatei.sizeInBytes() % kRecordSize == 0)
        return 0;
    StartStep step = StartStep::Lock;
    bool tailKept = false;
    try {
        WordFileChange change(Wortdatei.path(), lockTimeoutMs, notify);
        useCurrentFile();
        const qint64 size = Wortdatei.sizeInBytes();
        const qint64 tailBytes = size % kRecordSize;
        if (tailBytes == 0)
            return 0;
        const qint64 whole = size - tailBytes;
        step = StartStep::Rest;
        change.saveTail(readFrom(Wortdatei.path(), whole));
        step = StartStep::Cut;
        try {
            change.copyFront(whole);
            change.commit();
        } catch (const FileError &) {
            change.abandon();
            tailKept = change.tailStillSaved();
            throw;
        }
        step = StartStep::Reopen;
        Wortdatei.reopen();
        return tailBytes;
    } catch (const FileError &error) {
        m_startProblem = startProblemMessage(step, WordFileChange::told(error).description(), tailKept);
        throw;
    }
}

QString WordStore::startProblemMessage(StartStep step, const QString &reason, bool tailKept) const
{
    const QString file = Wortdatei.path();
    const QString cause = reason.endsWith(u'.') ? reason : reason + u'.';
    const QString retry = QStringLiteral("Bitte sorgen Sie dafür, dass der Ordner beschreibbar ist "
                                         "und der Datenträger genug Platz hat, und starten Sie "
                                         "Vokabix2 dann noch einmal.");
    const QString unchanged = QStringLiteral("Es wurde nichts verändert.");
    switch (step) {
    case StartStep::Lock:
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag, der vor "
                              "dem Start abgetrennt werden muss. Das geht jetzt nicht: Ein anderes "
                              "Programm (etwa Seitenimport) ändert die Wörterdatei gerade und ist "
                              "auch nach längerem Warten nicht fertig. Bitte warten Sie, bis es "
                              "fertig ist, und starten Sie Vokabix2 dann noch einmal. %2")
            .arg(file, unchanged);
    case StartStep::Rest:
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag. Er "
                              "konnte nicht in die Datei „%2“ gesichert werden: %3 %4 %5")
            .arg(file, restPath(), cause, retry, unchanged);
    case StartStep::Cut:
        if (tailKept)
            return QStringLiteral("Der unvollständige Eintrag am Ende der Wörterdatei „%1“ wurde in "
                                  "die Datei „%2“ gesichert, konnte aber nicht aus der Wörterdatei "
                                  "entfernt werden: %3 %4 Die Wörterdatei selbst ist unverändert.")
                .arg(file, restPath(), cause, retry);
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag, der "
                              "nicht abgetrennt werden konnte: %2 %3 %4")
            .arg(file, cause, retry, unchanged);
    case StartStep::Reopen:
        break;
    }
    return QStringLiteral("Der unvollständige Eintrag am Ende der Wörterdatei „%1“ wurde in die "
                          "Datei „%2“ verschoben, danach konnte die Wörterdatei nicht wieder "
                          "geöffnet werden: %3 Bitte starten Sie Vokabix2 noch einmal.")
        .arg(file, restPath(), cause);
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
                break;
            }
        }
    }
    std::erase_if(work, isConsumed);
    std::erase_if(old, isConsumed);

    int consistencyFaults = 0;
    try {
        WordFileChange change(Wortdatei.path(), lockTimeoutMs, notify);
        useCurrentFile();
        Wortdatei.seek(0);
        WriteBackOutput out(change);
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
            if (isConsumed(*loaded)) {
                // Only a record without Latin text matches a word already
                // dealt with: it is a word of its own and stays.
                if (std::any_of(work.begin(), work.end(),
                                [&](const TWort &w) { return GleicheWoerter(record, w); }))
                    ++consistencyFaults;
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
            change.commit();
            // The file holds the changes now: a retry must not apply them twice.
            Anzahl = 0;
            AlteAnzahl = 0;
            Wortdatei.reopen();
        } else {
            Wortdatei.seek(0);
        }
    } catch (const FileError &error) {
        throw WordFileChange::told(error);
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
    try {
        WordFileChange change(wordFilePath, WordFileChange::kLockWaitMs, notify);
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
            ReplacementFile &out = change.output();
            out.write(content);
            for (const TWort &word : records)
                out.write(reinterpret_cast<const char *>(&word), kRecordSize);
            change.commit();
        }
    } catch (const FileError &error) {
        throw WordFileChange::told(error);
    }
    if (!message.isEmpty() && notify)
        notify(message);
    return true;
}
