/*
 * Holds one handle on the word file and a byte position, moved in steps of 332. Reads go through a
 * buffer of 768 records that is refilled from the current position. Writes go straight to the file
 * and then patch or drop the buffered bytes they overlap. open and create reset the position and
 * the buffer; every other operation throws FileError when no handle is open.
 */
#include "wordfile.h"

#include "fileerror.h"
#include "osfile.h"
#include "storemessages.h"

#include <cstring>

namespace {
// About 250 KB: few system calls per scan, little memory, cache-friendly.
constexpr qint64 kBufferRecords = 768;
} // namespace

WordFile::WordFile(const QString &path) : m_path(path) {}

WordFile::~WordFile()
{
    // Errors from closing are ignored here; close() reports them.
    if (m_fd >= 0)
        osfile::close(m_fd);
}

bool WordFile::open()
{
    // The old handle goes first, and the emptied buffer keeps data of the old file from being
    // read.
    if (m_fd >= 0)
        osfile::close(m_fd);
    m_fd = osfile::open(m_path, osfile::Mode::ReadWrite);
    m_pos = 0;
    m_bufferLength = 0;
    return m_fd >= 0;
}

bool WordFile::create()
{
    if (m_fd >= 0)
        osfile::close(m_fd);
    m_fd = osfile::open(m_path, osfile::Mode::CreateEmpty);
    m_pos = 0;
    m_bufferLength = 0;
    return m_fd >= 0;
}

void WordFile::requireOpen() const
{
    if (m_fd < 0)
        throw FileError(storemessages::notOpen());
}

void WordFile::seek(qint64 record)
{
    requireOpen();
    if (record < 0)
        throw FileError(storemessages::badPosition());
    // The position is kept in bytes: record 3 is byte 996.
    m_pos = record * kRecordSize;
    // A read from the first record starts a whole-file read: take the file as it is now.
    if (record == 0)
        m_bufferLength = 0;
}

void WordFile::fillBuffer()
{
    // Allocated on first use: 768 × 332 = 254976 bytes.
    if (m_buffer.isEmpty())
        m_buffer.resize(kBufferRecords * kRecordSize);
    m_bufferStart = m_pos;
    // Set to zero before the read, so a throw leaves no stale bytes marked valid.
    m_bufferLength = 0;
    const qint64 n = osfile::readAt(m_fd, m_buffer.data(), m_buffer.size(), m_bufferStart);
    if (n < 0)
        throw FileError::fromErrno(osfile::lastError());
    m_bufferLength = n;
}

void WordFile::read(TWort &word)
{
    std::memcpy(&word, &readInPlace(), sizeof word);
}

const TWort &WordFile::readInPlace()
{
    requireOpen();
    const qint64 inBuffer = m_pos - m_bufferStart;
    // Refills when the position lies before the buffer or the record does not fit in the valid
    // bytes. With start 0 and 254976 valid bytes, a read at 254976 refills from there.
    if (inBuffer < 0 || inBuffer + kRecordSize > m_bufferLength)
        fillBuffer();
    const qint64 offset = m_pos - m_bufferStart;
    // Still short after a refill means the file ends inside a record; the position does not move.
    if (offset + kRecordSize > m_bufferLength)
        throw FileError(storemessages::cutOffRecord());
    m_pos += kRecordSize;
    // Records start at multiples of 332 in a heap block, so they are aligned for TWort.
    return *reinterpret_cast<const TWort *>(m_buffer.constData() + offset);
}

void WordFile::write(const TWort &word)
{
    requireOpen();
    const char *data = reinterpret_cast<const char *>(&word);
    if (!osfile::writeAt(m_fd, data, kRecordSize, m_pos))
        throw FileError::fromErrno(osfile::lastError());
    // Keep the read-ahead buffer true to the file.
    const qint64 inBuffer = m_pos - m_bufferStart;
    // A record wholly inside the valid bytes is patched, and one overlapping them only partly
    // drops the buffer. With start 0 and 500 valid bytes, a write at 332 drops it, and a write at
    // 664 leaves it alone.
    if (inBuffer >= 0 && inBuffer + kRecordSize <= m_bufferLength)
        std::memcpy(m_buffer.data() + inBuffer, data, sizeof word);
    else if (inBuffer < m_bufferLength && inBuffer + kRecordSize > 0)
        m_bufferLength = 0;
    m_pos += kRecordSize;
}

bool WordFile::atEnd()
{
    requireOpen();
    // A position inside the buffer answers without a system call. A file ending in part of a
    // record is not at its end, and the next read throws.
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
    const qint64 bytes = osfile::size(m_fd);
    if (bytes < 0)
        throw FileError::fromErrno(osfile::lastError());
    return bytes;
}

void WordFile::truncate()
{
    requireOpen();
    // Cuts the file at the current position and shortens the buffer to match. With start 0, 996
    // valid bytes and position 664, 664 bytes stay valid.
    if (!osfile::truncate(m_fd, m_pos))
        throw FileError::fromErrno(osfile::lastError());
    if (m_bufferStart + m_bufferLength > m_pos)
        m_bufferLength = qMax<qint64>(0, m_pos - m_bufferStart);
}

void WordFile::close()
{
    requireOpen();
    const int fd = m_fd;
    // The handle is marked closed before closing, so even a failed close leaves the object closed.
    m_fd = -1;
    m_bufferLength = 0;
    if (!osfile::close(fd))
        throw FileError::fromErrno(osfile::lastError());
}

void WordFile::reopen()
{
    if (m_fd >= 0)
        close();
    if (!open())
        throw FileError::fromErrno(osfile::lastError());
}

bool WordFile::wasReplaced() const
{
    // A closed file never counts as replaced.
    return m_fd >= 0 && !osfile::isFileAt(m_fd, m_path);
}
