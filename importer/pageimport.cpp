#include "pageimport.h"

#include "fileerror.h"
#include "wordstore.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kChunkRecords = 4096;

// A file descriptor that is closed however the import ends.
class Descriptor
{
public:
    Descriptor(const QString &path, int flags)
    {
        const QByteArray name = QFile::encodeName(path);
        do {
            m_fd = ::open(name.constData(), flags | O_CLOEXEC);
        } while (m_fd < 0 && errno == EINTR);
        if (m_fd < 0)
            throw FileError::forFile(path, errno);
        // A folder opens for reading but is no file to import from.
        struct stat info;
        if (::fstat(m_fd, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(m_fd);
            throw FileError::forFile(path, EISDIR);
        }
    }
    ~Descriptor() { ::close(m_fd); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    // The size now, as a hint for buffering; reading goes on to the real end.
    qint64 sizeHint() const
    {
        struct stat info;
        return ::fstat(m_fd, &info) == 0 ? qint64(info.st_size) : 0;
    }

    // Fills `buffer` from `at` on as far as the file goes; returns the bytes read.
    qint64 readInto(QByteArray &buffer, qint64 at) const
    {
        qint64 filled = at;
        while (filled < buffer.size()) {
            const ssize_t n = ::read(m_fd, buffer.data() + filled, size_t(buffer.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw FileError::fromErrno(errno);
            if (n == 0)
                break;
            filled += n;
        }
        return filled - at;
    }

private:
    int m_fd = -1;
};

} // namespace

void collectPage(const char *data, qsizetype count, qint32 page, QVector<TWort> &into)
{
    for (qsizetype i = 0; i < count; ++i) {
        TWort word;
        std::memcpy(&word, data + i * kRecordSize, sizeof word);
        if (word.Lektion != page)
            continue;
        resetForImport(word);
        into.append(word);
    }
}

PageImport importPage(qint32 page, const QString &importPath, const QString &wordFilePath)
{
    // Both files are checked before anything is read or written, and neither
    // is created: a missing file is the user's mistake to fix.
    const Descriptor importFile(importPath, O_RDONLY);
    {
        // Only proves that the word file can be opened for reading and
        // writing; the append opens it under the lock itself.
        const Descriptor wordFile(wordFilePath, O_RDWR);
    }

    PageImport result;
    QVector<TWort> records;
    const qint64 bufferRecords = qBound<qint64>(1, importFile.sizeHint() / kRecordSize + 1,
                                                kChunkRecords);
    QByteArray buffer(bufferRecords * kRecordSize, Qt::Uninitialized);
    qint64 pending = 0;  // bytes of an unfinished record carried to the next chunk
    for (;;) {
        const qint64 read = importFile.readInto(buffer, pending);
        const qint64 available = pending + read;
        const qint64 whole = available / kRecordSize;
        collectPage(buffer.constData(), whole, page, records);
        pending = available - whole * kRecordSize;
        if (read == 0)
            break;
        std::memmove(buffer.data(), buffer.constData() + whole * kRecordSize, size_t(pending));
    }
    result.damagedEnd = pending != 0;

    // A page the import file does not hold leaves the word file untouched.
    if (!records.isEmpty()) {
        appendRecords(wordFilePath, records,
                      [&result](const QString &note) {
                          result.repairNote += (result.repairNote.isEmpty() ? QString() : QStringLiteral("\n\n")) + note;
                      });
        result.appended = records.size();
    }
    return result;
}
