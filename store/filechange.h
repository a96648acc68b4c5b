#pragma once

#include "alongsidefile.h"
#include "changelock.h"
#include "contenthash.h"
#include "dailybackup.h"
#include "fileerror.h"
#include "replacementfile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

using StoreNotify = std::function<void(const QString &)>;

// One change of the word file (the trainer's write-back, the page import,
// the list import, the repair of an incomplete end at start, the merge of a
// conflict copy), of the settings file or of a list. Its life, in this order:
//
//   1. lock      ChangeLock: the lock file and the lock of the file itself
//   2. recover   what an earlier change left: an old file set aside between
//                the two steps of a replacement (asidefiles), a journal of a
//                change in place (changejournal); each touches the file only
//                when it holds what that change left
//   3. strategy  chosen at the first byte written, as a named value
//   4. write     into `output()`
//   5. commit    the day's backup, then the strategy's own commit
//   6. done      the lock released, messages told
//
// Callers never sequence repair steps: taking the change recovers.
class FileChange
{
public:
    static constexpr int kLockWaitMs = 10000;

    enum class Kind {
        WordFile,  // lock file beside it, leftovers of killed changes, daily backup
        OtherFile,  // the settings, a list: the lock of the file itself only
    };
    enum class Strategy {
        Undecided,
        ReplaceBeside,            // a new file beside it, renamed over it in one step
        ReplaceInTwoSteps,        // the old file aside first: where a held file cannot be replaced in one
        WriteInPlaceWithJournal,  // where the folder takes no new file
    };

    // Steps 1 and 2. Throws FileError: another program holds the lock longer
    // than `lockWaitMs`, no lock can be held, the file is write-protected, or
    // a cut-off change cannot be rolled back. `notify` receives the messages
    // of the change (backup, lock file left behind, recovery) once the lock is
    // free again.
    explicit FileChange(const QString &path, int lockWaitMs = kLockWaitMs, StoreNotify notify = {},
                        Kind kind = Kind::WordFile);
    ~FileChange();
    FileChange(const FileChange &) = delete;
    FileChange &operator=(const FileChange &) = delete;

    // The new content as it is written; step 3 happens at the first call.
    class Output
    {
    public:
        void write(const char *data, qint64 size);
        void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

    private:
        friend class FileChange;
        std::unique_ptr<ReplacementFile> m_file;  // the replacing strategies
        QByteArray m_memory;                      // written over in place on commit
        std::optional<contenthash::Hasher> m_hash;  // of the new content, where a file grows with it
        qint64 m_size = 0;
    };
    Output &output();
    bool started() const { return m_strategy != Strategy::Undecided; }
    Strategy strategy() const { return m_strategy; }
    // Writes the first `bytes` of the file as it stands into the output.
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

    // Step 5: takes the day's backup (a failure is told once, the change goes
    // on), then makes the output the file's content by the strategy. Throws
    // FileError; the file, its rest file and the backups are as before then
    // (except as `tailStillSaved` says). Without output nothing happens.
    //
    // Each file that grows with the change (`growAlongside`) is appended to
    // after the backup and before the strategy's commit, and taken back when
    // that fails (alongsidefile).
    void commit();

    // A file that is to grow with this change (this computer's learning
    // history): `bytesFor` gives what to append, under this change's lock.
    // Call before the first byte of output.
    void growAlongside(const QString &path, alongsidefile::BytesFor bytesFor);

    static QString restPathFor(const QString &wordFilePath);
    static QString lockPathFor(const QString &wordFilePath);

    // The error as the user is to read it after a failed change of the file
    // at `path`: a full disk as such, a bare system error with the file's name.
    static FileError told(const FileError &error, const QString &path);
    // True when a change cut off while writing in place, or between the two
    // steps of a replacement, may wait to be settled.
    static bool hasUnfinishedChange(const QString &path);
    // For programs that only read the word file: settles such a change under
    // the lock before they read. Throws FileError when it cannot; the reader
    // refuses then.
    static void settleBeforeReading(const QString &path, int lockWaitMs = kLockWaitMs, StoreNotify notify = {},
                                    Kind kind = Kind::WordFile);

private:
    void recover();
    void chooseStrategy();
    osfile::Handle fileHandle();
    void commitByStrategy();
    alongsidefile::Append growAlongsideNow();
    void takeBackTail();
    void tell(const QString &message);

    QString m_path;    // as the caller names it
    QString m_target;  // the file itself, where a link points to
    Kind m_kind;
    StoreNotify m_notify;
    std::optional<ChangeLock> m_lock;
    osfile::Handle m_ownHandle = osfile::kNoHandle;  // where the lock holds no handle
    Strategy m_strategy = Strategy::Undecided;
    Output m_output;
    QString m_journalStuck;        // a journal that cannot go: no change in place
    bool m_tailSaved = false;
    bool m_finished = false;       // commit ran, successfully or not
    QStringList m_messages;        // told once the lock is free
    qint64 m_restSizeBefore = -1;  // -1: there was no rest file
    QString m_alongsidePath;
    alongsidefile::BytesFor m_alongsideBytes;
};
