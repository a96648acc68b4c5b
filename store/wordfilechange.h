#pragma once

#include "dailybackup.h"
#include "replacementfile.h"

#include "fileerror.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

using StoreNotify = std::function<void(const QString &)>;

// One change of the word file: the one path every change takes (the
// trainer's write-back, the page import, the list import, the repair of an
// incomplete end), so that none forgets a step. It refuses a write-protected
// file, takes the lock file and the lock of the word file itself (at least
// one of them, else it refuses), rolls back a change that was cut off while it
// wrote in place or between the two steps of a replacement, removes, once it
// writes, the temporary files a killed change left, writes the new content
// beside the old file (beside the file a link points to) and, on commit, takes
// the day's first backup and replaces the file; where the folder takes no new
// file it writes over it in place, with the old bytes in a journal
// (changejournal.h).
class WordFileChange
{
public:
    static constexpr int kLockWaitMs = 10000;

    // Takes the locks; throws FileError when another program holds one longer
    // than `lockWaitMs`, when neither can be held, or when the word file is
    // write-protected. `notify` receives the messages about the backup and a
    // lock file left behind, once the locks are free again.
    explicit WordFileChange(const QString &wordFilePath, int lockWaitMs = kLockWaitMs,
                            StoreNotify notify = {});
    ~WordFileChange();
    WordFileChange(const WordFileChange &) = delete;
    WordFileChange &operator=(const WordFileChange &) = delete;

    // The new content, started at the first call. Throws FileError.
    ReplacementFile &output();
    bool started() const { return m_output != nullptr; }
    // Writes the first `bytes` of the word file as it stands into the output.
    void copyFront(qint64 bytes);

    // Appends the incomplete end of the word file to its rest file, on the
    // disk before the word file is cut, so a crash in between only repeats
    // bytes there. Taken back when the change is not committed.
    void saveTail(const QByteArray &tail);
    // True when saved tail bytes are still in the rest file after a failed
    // commit or `abandon` could not take them back.
    bool tailStillSaved() const { return m_tailSaved; }
    // Gives the change up now: saved tail bytes are taken back, the output dropped.
    void abandon();

    // Takes the day's backup (a failure is told once, the change goes on) and
    // replaces the word file with the output. Throws FileError; the word file,
    // its rest file and the backups are as before then (except as
    // `tailStillSaved` says). Without output nothing happens.
    void commit();

    static QString restPathFor(const QString &wordFilePath);
    static QString lockPathFor(const QString &wordFilePath);

    // The error as the user is to read it after a failed change: a full disk as such.
    static FileError told(const FileError &error);
    // True when a change cut off while writing in place, or between the two
    // steps of a replacement, waits to be rolled back.
    static bool hasUnfinishedChange(const QString &wordFilePath);
    // Rolls such a change back under the locks, if there is one. Throws FileError.
    static void finishUnfinishedChange(const QString &wordFilePath, int lockWaitMs = kLockWaitMs,
                                       StoreNotify notify = {});

private:
    enum class FileLock { Held, Busy, Unavailable };

    void refuseIfWriteProtected() const;
    FileError writeProtected() const;
    void takeLocks(int waitMs);
    FileLock lockWordFile();
    void releaseLocks();
    void takeBackTail();

    QString m_path;    // as the caller names it
    QString m_target;  // the file itself, where a link points to
    StoreNotify m_notify;
    QLockFile m_lock;
    int m_fileLock = -1;  // the handle holding the lock of the word file
    std::unique_ptr<ReplacementFile> m_output;
    bool m_tailSaved = false;
    bool m_finished = false;       // commit ran, successfully or not
    QStringList m_messages;        // told once the lock is free
    qint64 m_restSizeBefore = -1;  // -1: there was no rest file
};
