#pragma once

#include "twort.h"
#include "wordfile.h"

#include <QString>
#include <QVector>

#include <functional>
#include <optional>

class FileChange;

// The open word file with the working set and its snapshot. The trainer has
// one; tests make their own.
class WordStore
{
public:
    static constexpr int kCapacity = 101;

    explicit WordStore(const QString &path = QString::fromLatin1(WordFile::kFileName));

    WordFile Wortdatei;

    TWort Woerter[kCapacity];
    qint32 Anzahl = 0;
    TWort AlteWoerter[kCapacity];
    qint32 AlteAnzahl = 0;
    qint32 AktuelleLektion = 0;

    // Shows one of the store's own messages to the user (a plain message box
    // with OK in the trainer). Unset: the message is dropped.
    std::function<void(const QString &)> notify;

    // A file that grows with each write-back (this computer's learning
    // history): `growWith` joins it to the write-back's change before the
    // first byte; `saved` follows once that change is committed.
    std::function<void(FileChange &)> growWith;
    // The word file's records as the write-back under way found them, before
    // it writes, and the words it makes one with words the file gained
    // meanwhile (the pupil's key, the other's): for `growWith`.
    const QByteArray &fileBeforeWriteBack() const { return m_fileNow; }
    const QList<std::pair<quint64, quint64>> &joinedInWriteBack() const { return m_joinedNow; }
    std::function<void()> saved;

    // How long a change waits for the lock of another program (the importer)
    // before it gives up with a file error.
    int lockTimeoutMs = 10000;

    // Opening at program start: the existing file, else a new empty one.
    // False when neither works. An incomplete record at the end is moved into
    // "vokabix2.dat.rest" beside the file and reported through `notify`; when
    // that cannot be done, nothing is changed, the result is false and
    // `startProblem` says what happened and what to do.
    bool openAtStart();
    const QString &startProblem() const { return m_startProblem; }

    // Loads the words of one page (at most 101) and copies them into the
    // snapshot. Throws FileError; a failed load leaves both lists empty.
    void LadeLektion(qint32 page);

    // Copies the working set into the snapshot, after a caller filled it.
    void takeSnapshot();

    // Carries the differences between working set and snapshot into the word
    // file as one change (FileChange: replaced as a whole, or written over
    // from the first difference on where the folder takes no new file),
    // joined with what the file holds by then (pagemerge: a change that
    // landed since the load stays, and `notify` says so); both lists are
    // empty afterwards and the file is open at record 0. Throws FileError;
    // the file is unchanged then.
    void SpeichereWoerter();

    QString lockPath() const;
    QString restPath() const;

    // Call before every whole-file read of Wortdatei (review, statistics):
    // a change another program left cut off is settled first, and a handle
    // whose file was replaced by a write-back or an import, or that was left
    // closed by a failed reopening, is opened again on the path. Throws FileError.
    void useCurrentFile();

private:
    void reopenIfReplaced();
    // Rolls back a change cut off while it wrote in place; false, with
    // `startProblem` set, when that cannot be done.
    bool rollBackUnfinishedChange();
    // Moves an incomplete last record into the rest file; its size in bytes.
    qint64 repairTailAtStart();

    QString m_startProblem;
    // The page of which the snapshot holds every word.
    std::optional<qint32> m_wholePage;
    // The file as the write-back reads it under the lock; the block stays for
    // the next one, since a new block of the file's size costs the system a
    // page fault per 4 KB each time.
    QByteArray m_fileNow;
    QList<std::pair<quint64, quint64>> m_joinedNow;
};

// Appends records to a word file as one change (FileChange: lock, recovery,
// daily backup, the file replaced or, where the folder takes no new file, the
// new words written at its old end). Repairs an incomplete tail first (see
// WordStore::openAtStart). Throws FileError, also for a missing word file,
// which is never created; the word file is unchanged then. Used by the page importer and the list import.
// `notify` receives the message about a repaired tail, as in openAtStart,
// and the one about a failed daily backup.
// `accept`, when set, sees the whole records of the file under the lock and
// may refuse the append (a page would grow too long): false, nothing written.
// `growWith`, when set, joins a file that grows with the append (this
// computer's learning history) to its change.
bool appendRecords(const QString &wordFilePath, const QVector<TWort> &records,
                   const std::function<void(const QString &)> &notify = {},
                   const std::function<bool(const QByteArray &)> &accept = {},
                   const std::function<void(FileChange &)> &growWith = {});
