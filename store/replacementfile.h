#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A file written as a whole into a new file beside it, which replaces it in
// one step: a crash or a full disk leaves the old or the new file, never a
// mixture. The new file is on the disk before it takes the name, and the
// folder after, so a power cut after `commit` cannot bring the old one back.
// Where the system cannot replace a file that is held open in one step
// (Windows on FAT drives or before version 10, Wine), `commit` tells so and
// `commitInTwoSteps` moves the old file aside first (asidefiles.h). The new
// file keeps the owner and rights of the old one.
class ReplacementFile
{
public:
    // Throws FileError where no new file can be made, also where the owner
    // of the old file cannot be kept; `errorNumber()` EACCES says the folder
    // takes no new file.
    explicit ReplacementFile(const QString &path);
    ~ReplacementFile();  // a file never committed is removed
    ReplacementFile(const ReplacementFile &) = delete;
    ReplacementFile &operator=(const ReplacementFile &) = delete;

    // Throws FileError.
    void write(const char *data, qint64 size);
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

    enum class Committed { Replaced, Unconfirmed, HeldOpen };
    // Replaces the file in one step. Throws FileError while the old file
    // still stands (it is unchanged then). Unconfirmed: the new file stands
    // but the folder could not be synced, with the reason in `syncError()`.
    // HeldOpen: the system cannot replace the file while it is held open;
    // the new file waits for `commitInTwoSteps`.
    Committed commit();
    // The old file moves aside, then the new one takes its name; a crash in
    // between leaves the old one for asidefiles::putBack. Throws FileError.
    Committed commitInTwoSteps();

    const QString &path() const { return m_path; }
    QString syncError() const { return m_syncError; }

    // The end of a new file's name beside the file it replaces: "." and six
    // letters or digits, as in "vokabix2.dat.AbC123".
    static bool isTemporarySuffix(QStringView suffix);

    // Writes `bytes` as the whole file `path`; throws FileError, also when
    // only the folder could not be synced.
    static void replace(const QString &path, const QByteArray &bytes);

private:
    void finishWriting();
    Committed confirm();
    void flushChunk();
    void writeThrough(const char *data, qint64 size);
    void discard();
    void startEarlySync();
    void finishEarlySync();

    QString m_path;
    QString m_temporaryPath;
    int m_handle = -1;
    QByteArray m_chunk;
    qint64 m_used = 0;
    qint64 m_written = 0;
    qint64 m_synced = 0;
    // A sync of the bytes so far runs beside the writing of the rest; its
    // error, when it failed, fails the commit.
    std::thread m_earlySync;
    std::atomic<bool> m_earlySyncRunning = false;
    std::atomic<int> m_earlyError = 0;
    QString m_syncError;
    bool m_finished = false;
};
