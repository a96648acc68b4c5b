#include "wordfile.h"

#include "fileerror.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// About 250 KB: few system calls per scan, little memory, cache-friendly.
constexpr qint64 kBufferRecords = 768;

int openFile(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(name.constData(), flags | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    return fd;
}
} // namespace

WordFile::WordFile(const QString &path) : m_path(path) {}

WordFile::~WordFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool WordFile::open()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = openFile(m_path, O_RDWR);
    m_pos = 0;
    m_bufferLength = 0;
    return m_fd >= 0;
}

bool WordFile::create()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = openFile(m_path, O_RDWR | O_CREAT | O_TRUNC);
    m_pos = 0;
    m_bufferLength = 0;
    return m_fd >= 0;
}

void WordFile::requireOpen() const
{
    if (m_fd < 0)
        throw FileError(QStringLiteral("Die Wörterdatei ist nicht geöffnet."));
}

void WordFile::seek(qint64 record)
{
    requireOpen();
    if (record < 0)
        throw FileError(QStringLiteral("Ungültige Position in der Wörterdatei."));
    m_pos = record * kRecordSize;
    // A read from the first record starts a whole-file read: take the file as it is now.
    if (record == 0)
        m_bufferLength = 0;
}

void WordFile::fillBuffer()
{
    if (m_buffer.isEmpty())
        m_buffer.resize(kBufferRecords * kRecordSize);
    m_bufferStart = m_pos;
    m_bufferLength = 0;
    while (m_bufferLength < m_buffer.size()) {
        const ssize_t n = ::pread(m_fd, m_buffer.data() + m_bufferLength,
                                  size_t(m_buffer.size() - m_bufferLength),
                                  m_bufferStart + m_bufferLength);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            m_bufferLength = 0;
            throw FileError::fromErrno(error);
        }
        if (n == 0)
            break;
        m_bufferLength += n;
    }
}

void WordFile::read(TWort &word)
{
    std::memcpy(&word, &readInPlace(), sizeof word);
}

const TWort &WordFile::readInPlace()
{
    requireOpen();
    const qint64 inBuffer = m_pos - m_bufferStart;
    if (inBuffer < 0 || inBuffer + kRecordSize > m_bufferLength)
        fillBuffer();
    const qint64 offset = m_pos - m_bufferStart;
    if (offset + kRecordSize > m_bufferLength)
        throw FileError(QStringLiteral("Lesefehler: Die Wörterdatei endet mitten in einem Eintrag."));
    m_pos += kRecordSize;
    // Records start at multiples of 332 in a heap block, so they are aligned for TWort.
    return *reinterpret_cast<const TWort *>(m_buffer.constData() + offset);
}

void WordFile::write(const TWort &word)
{
    requireOpen();
    const char *data = reinterpret_cast<const char *>(&word);
    qint64 written = 0;
    while (written < kRecordSize) {
        const ssize_t n = ::pwrite(m_fd, data + written, size_t(kRecordSize - written),
                                   m_pos + written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError::fromErrno(errno);
        written += n;
    }
    // Keep the read-ahead buffer true to the file.
    const qint64 inBuffer = m_pos - m_bufferStart;
    if (inBuffer >= 0 && inBuffer + kRecordSize <= m_bufferLength)
        std::memcpy(m_buffer.data() + inBuffer, data, sizeof word);
    else if (inBuffer < m_bufferLength && inBuffer + kRecordSize > 0)
        m_bufferLength = 0;
    m_pos += kRecordSize;
}

bool WordFile::atEnd()
{
    requireOpen();
    if (m_pos >= m_bufferStart && m_pos < m_bufferStart + m_bufferLength)
        return false;
    return m_pos >= sizeInBytes();
}

qint64 WordFile::recordNumber() const
{
    requireOpen();
    return m_pos / kRecordSize;
}

qint64 WordFile::sizeInBytes() const
{
    requireOpen();
    struct stat info;
    if (::fstat(m_fd, &info) != 0)
        throw FileError::fromErrno(errno);
    return info.st_size;
}

void WordFile::truncate()
{
    requireOpen();
    if (::ftruncate(m_fd, m_pos) != 0)
        throw FileError::fromErrno(errno);
    if (m_bufferStart + m_bufferLength > m_pos)
        m_bufferLength = qMax<qint64>(0, m_pos - m_bufferStart);
}

void WordFile::close()
{
    requireOpen();
    const int fd = m_fd;
    m_fd = -1;
    m_bufferLength = 0;
    if (::close(fd) != 0 && errno != EINTR)
        throw FileError::fromErrno(errno);
}

void WordFile::reopen()
{
    if (m_fd >= 0)
        close();
    if (!open())
        throw FileError::fromErrno(errno);
}

bool WordFile::wasReplaced() const
{
    if (m_fd < 0)
        return false;
    struct stat opened, named;
    if (::fstat(m_fd, &opened) != 0)
        return true;
    if (::stat(QFile::encodeName(m_path).constData(), &named) != 0)
        return true;
    return opened.st_dev != named.st_dev || opened.st_ino != named.st_ino;
}
