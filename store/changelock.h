#pragma once

#include "osfile.h"

#include <QString>
#include <QStringList>

// The lock of one change: the lock file beside the word file where the folder
// takes one, and always a lock held on the file itself, which needs no new
// file. Each writer takes both where it can, the lock file first, so a folder
// that takes no new file is never changed unlocked; neither is waited for
// longer than `waitMs`. Knows nothing of changes: it only holds.
class ChangeLock
{
public:
    // `path` as the caller names the file, `target` the file itself (where a
    // link points). Without `lockFile` only the file itself is locked, and a
    // file that is not there yet is taken unlocked. Throws FileError when
    // another program holds a lock longer than `waitMs`, when neither lock
    // can be held, or when the file is write-protected.
    ChangeLock(const QString &path, const QString &target, int waitMs, bool lockFile);
    ~ChangeLock();
    ChangeLock(const ChangeLock &) = delete;
    ChangeLock &operator=(const ChangeLock &) = delete;

    // The locked file, open for reading and writing; kNoHandle where the
    // file is not there.
    osfile::Handle handle() const { return m_fileLock; }
    // Sentences to tell once the lock is free (a lock file left behind).
    const QStringList &messages() const { return m_messages; }
    void release();

    static QString lockPathFor(const QString &path);

private:
    enum class FileLock { Held, Busy, Unavailable };
    enum class LockFile { Taken, Held, Impossible };

    void take(int waitMs, bool lockFile);
    LockFile takeLockFile(const QString &lockPath);
    FileLock lockFile();

    QString m_path;
    QString m_target;
    osfile::Handle m_lockFile = osfile::kNoHandle;  // the lock file beside it
    osfile::Handle m_fileLock = osfile::kNoHandle;
    QStringList m_messages;
    bool m_wordFile = true;  // the word file, with its lock file
};
