#include "replacementfile.h"

#include "asidefiles.h"
#include "fileerror.h"
#include "osfile.h"
#include "storemessages.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace {
// Records are gathered into large blocks: a write call per record costs
// more than the copying.
constexpr qint64 kChunkBytes = 1 << 20;
constexpr qint64 kFirstChunkBytes = 16 << 10;
// From this much on, the bytes written are synced while the rest is
// produced, so the sync before the commit waits for less.
constexpr qint64 kEarlySyncBytes = 1 << 20;
} // namespace

ReplacementFile::ReplacementFile(const QString &path) : m_path(path)
{
    m_handle = osfile::createBeside(path, &m_temporaryPath);
    if (m_handle >= 0)
        return;
    const int error = osfile::lastError();
    if (error == EPERM)
        throw FileError(storemessages::otherOwner(path));
    throw FileError::at(QFileInfo(path).absolutePath(), error);
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::discard()
{
    finishEarlySync();
    if (m_handle >= 0)
        osfile::close(m_handle);
    m_handle = -1;
    if (!m_temporaryPath.isEmpty())
        osfile::remove(m_temporaryPath);
}

void ReplacementFile::write(const char *data, qint64 size)
{
    if (m_used + size > m_chunk.size()) {
        flushChunk();
        startEarlySync();
        // Large blocks go straight to the file; the block for small ones
        // grows with the file, so a small file costs a small block.
        if (size >= kFirstChunkBytes) {
            writeThrough(data, size);
            return;
        }
        if (m_chunk.size() < kChunkBytes)
            m_chunk.resize(qBound(kFirstChunkBytes, 2 * m_chunk.size(), kChunkBytes));
    }
    std::memcpy(m_chunk.data() + m_used, data, size_t(size));
    m_used += size;
}

void ReplacementFile::flushChunk()
{
    writeThrough(m_chunk.constData(), m_used);
    m_used = 0;
}

void ReplacementFile::startEarlySync()
{
    if (m_written - m_synced < kEarlySyncBytes || m_earlyError != 0)
        return;
    // One at a time: a sync still running covers part of the new bytes.
    if (m_earlySyncRunning)
        return;
    finishEarlySync();
    m_synced = m_written;
    m_earlySyncRunning = true;
    try {
        m_earlySync = std::thread([this, handle = m_handle] {
            if (!osfile::syncSoFar(handle))
                m_earlyError = osfile::lastError();
            m_earlySyncRunning = false;
        });
    } catch (const std::system_error &) {
        m_earlySyncRunning = false;  // no thread to spare: the last sync does it all
    }
}

void ReplacementFile::finishEarlySync()
{
    if (m_earlySync.joinable())
        m_earlySync.join();
}

void ReplacementFile::writeThrough(const char *data, qint64 size)
{
    if (size > 0 && !osfile::writeAt(m_handle, data, size, m_written))
        throw FileError::at(m_path, osfile::lastError());
    m_written += size;
}

void ReplacementFile::finishWriting()
{
    if (m_finished)
        return;
    flushChunk();
    finishEarlySync();
    // Only a new file that is wholly on the disk may take the name.
    const bool synced = m_earlyError == 0 && osfile::sync(m_handle);
    int error = m_earlyError != 0 ? int(m_earlyError) : osfile::lastError();
    const bool closed = osfile::close(m_handle);
    if (synced && !closed)
        error = osfile::lastError();
    m_handle = -1;
    if (!synced || !closed) {
        osfile::remove(m_temporaryPath);
        throw FileError::at(m_path, error);
    }
    m_finished = true;
}

ReplacementFile::Committed ReplacementFile::confirm()
{
    m_temporaryPath.clear();
    if (!osfile::syncFolder(QFileInfo(m_path).absolutePath())) {
        m_syncError = FileError::fromErrno(osfile::lastError()).description();
        return Committed::Unconfirmed;
    }
    return Committed::Replaced;
}

ReplacementFile::Committed ReplacementFile::commit()
{
    finishWriting();
    if (osfile::rename(m_temporaryPath, m_path))
        return confirm();
    const int error = osfile::lastError();
    if (error == EBUSY && QFileInfo::exists(m_path))
        return Committed::HeldOpen;
    osfile::remove(m_temporaryPath);
    m_temporaryPath.clear();
    throw FileError::at(m_path, error);
}

ReplacementFile::Committed ReplacementFile::commitInTwoSteps()
{
    finishWriting();
    const QString aside = asidefiles::moveAside(m_path);
    if (aside.isEmpty()) {
        const int error = osfile::lastError();
        osfile::remove(m_temporaryPath);
        m_temporaryPath.clear();
        throw FileError::at(m_path, error);
    }
    if (!osfile::rename(m_temporaryPath, m_path)) {
        const int error = osfile::lastError();
        osfile::rename(aside, m_path);
        osfile::remove(m_temporaryPath);
        m_temporaryPath.clear();
        throw FileError::at(m_path, error);
    }
    // Still open elsewhere, the old file goes once the last handle closes.
    osfile::remove(aside);
    return confirm();
}

void ReplacementFile::replace(const QString &path, const QByteArray &bytes)
{
    ReplacementFile file(path);
    file.write(bytes);
    Committed committed = file.commit();
    if (committed == Committed::HeldOpen)
        committed = file.commitInTwoSteps();
    // Writing the same bytes again does no harm, so an unconfirmed folder is an error here.
    if (committed == Committed::Unconfirmed)
        throw FileError(file.syncError());
}

bool ReplacementFile::isTemporarySuffix(QStringView suffix)
{
    const auto letterOrDigit = [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    };
    return suffix.size() == 7 && suffix[0] == u'.' && std::all_of(suffix.begin() + 1, suffix.end(), letterOrDigit);
}
