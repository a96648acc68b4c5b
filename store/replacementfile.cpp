#include "replacementfile.h"

#include "changejournal.h"
#include "fileerror.h"
#include "osfile.h"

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

[[noreturn]] void throwLastError()
{
    throw FileError::fromErrno(osfile::lastError());
}
} // namespace

ReplacementFile::ReplacementFile(const QString &path) : m_path(path)
{
    m_handle = osfile::createBeside(path, &m_temporaryPath);
    if (m_handle >= 0)
        return;
    switch (osfile::lastError()) {
    case EACCES:  // the folder takes no new file: the file is written over
        return;
    case EPERM:
        throw FileError(QStringLiteral("Die Datei „%1“ gehört einem anderen Benutzer. Sie wird nicht "
                                       "ersetzt, damit er sie weiter öffnen kann; es wurde nichts "
                                       "geändert.")
                            .arg(path));
    default:
        throwLastError();
    }
}

ReplacementFile::~ReplacementFile()
{
    discard();
}

void ReplacementFile::discard()
{
    finishEarlySync();
    if (m_handle < 0)
        return;
    osfile::close(m_handle);
    m_handle = -1;
    osfile::remove(m_temporaryPath);
}

void ReplacementFile::write(const char *data, qint64 size)
{
    if (writesInPlace()) {
        m_memory.append(data, size);
        return;
    }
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
        throwLastError();
    m_written += size;
}

bool ReplacementFile::commit()
{
    if (writesInPlace()) {
        changejournal::writeOver(m_path, m_memory);
        return true;
    }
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
        throw FileError::fromErrno(error);
    }
    if (!osfile::rename(m_temporaryPath, m_path)) {
        const int error = osfile::lastError();
        osfile::remove(m_temporaryPath);
        throw FileError::fromErrno(error);
    }
    if (!osfile::syncFolder(QFileInfo(m_path).absolutePath())) {
        m_syncError = FileError::fromErrno(osfile::lastError()).description();
        return false;
    }
    return true;
}

void ReplacementFile::replace(const QString &path, const QByteArray &bytes)
{
    ReplacementFile file(path);
    file.write(bytes);
    // Writing the same bytes again does no harm, so an unconfirmed folder is an error here.
    if (!file.commit())
        throw FileError(file.syncError());
}

namespace {

// The files a replacement in two steps moved aside, newest first.
QStringList asideFilesOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString folder = QFileInfo(path).absolutePath();
    QList<QFileInfo> found;
    for (const QString &entry : osfile::namesIn(folder)) {
        if (entry.startsWith(name) && ReplacementFile::isAsideSuffix(QStringView(entry).mid(name.size())))
            found << QFileInfo(folder + u'/' + entry);
    }
    std::sort(found.begin(), found.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    QStringList paths;
    for (const QFileInfo &info : found)
        paths << info.filePath();
    return paths;
}

bool isLettersOrDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

} // namespace

bool ReplacementFile::isCutOff(const QString &path)
{
    return !QFileInfo::exists(path) && !asideFilesOf(path).isEmpty();
}

bool ReplacementFile::putBackCutOff(const QString &path)
{
    if (QFileInfo::exists(path))
        return false;
    // The newest old file is the one a replacement was cut off with; older
    // ones that still linger, held open by another program, cannot move.
    QStringList aside = asideFilesOf(path);
    int error = 0;
    while (!aside.isEmpty()) {
        if (osfile::rename(aside.takeFirst(), path)) {
            for (const QString &left : std::as_const(aside))
                osfile::remove(left);
            return true;
        }
        if (error == 0)
            error = osfile::lastError();
    }
    if (error != 0)
        throw FileError::fromErrno(error);
    return false;
}

bool ReplacementFile::isAsideSuffix(QStringView suffix)
{
    const QString marker = osfile::asidePrefixFor(QString());
    return suffix.size() == marker.size() + 6 && suffix.startsWith(marker)
        && isLettersOrDigits(suffix.mid(marker.size()));
}

bool ReplacementFile::isTemporarySuffix(QStringView suffix)
{
    return suffix.size() == 7 && suffix[0] == u'.' && isLettersOrDigits(suffix.mid(1));
}
