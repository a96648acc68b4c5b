#pragma once

#include "dailybackup.h"
#include "replacementfile.h"

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

using StoreNotify = std::function<void(const QString &)>;

// One change of the word file: the one path every change takes (the
// trainer's write-back, the page import, the repair of an incomplete end), so
// that none forgets a step. Under the lock that all programs share it removes,
// once it writes, the temporary files a killed change left, writes the new
// content beside the old file and, on commit, takes the day's first backup
// and replaces the file.
class WordFileChange
{
public:
    static constexpr int kLockWaitMs = 10000;

    // Takes the lock; throws FileError when another program holds it longer
    // than `lockWaitMs`. `notify` receives the messages about the backup,
    // once the lock is free again.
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
    // commit could not take them back.
    bool tailStillSaved() const { return m_tailSaved; }

    // Takes the day's backup (a failure is told once, the change goes on) and
    // replaces the word file with the output. Throws FileError; the word file,
    // its rest file and the backups are as before then (except as
    // `tailStillSaved` says). Without output nothing happens.
    void commit();

    static QString restPathFor(const QString &wordFilePath);
    static QString lockPathFor(const QString &wordFilePath);

private:
    void takeBackTail();

    QString m_path;
    StoreNotify m_notify;
    QLockFile m_lock;
    std::unique_ptr<ReplacementFile> m_output;
    bool m_tailSaved = false;
    bool m_finished = false;       // commit ran, successfully or not
    QStringList m_messages;        // told once the lock is free
    qint64 m_restSizeBefore = -1;  // -1: there was no rest file
};
