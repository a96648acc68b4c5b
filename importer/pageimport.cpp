#include "pageimport.h"

#include "datetime.h"
#include "fileerror.h"
#include "osfile.h"
#include "wordentries.h"
#include "wordstore.h"

#include <QByteArray>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace {

constexpr qint64 kChunkRecords = 4096;

// A file of the store's system calls that is closed however the import ends.
class Descriptor
{
public:
    Descriptor(const QString &path, osfile::Mode mode)
    {
        // A folder is no file to import from, though it opens for reading.
        if (QFileInfo(path).isDir())
            throw FileError::forFile(path, EISDIR);
        m_path = path;
        m_handle = osfile::open(path, mode);
        if (m_handle == osfile::kNoHandle)
            throw FileError::forFile(path, osfile::lastError());
    }
    ~Descriptor() { osfile::close(m_handle); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    // The size now, as a hint for buffering; reading goes on to the real end.
    qint64 sizeHint() const { return qMax<qint64>(0, osfile::size(m_handle)); }

    // Fills `buffer` from `at` on with the file's next bytes, as far as the
    // file goes; returns the bytes read.
    qint64 readInto(QByteArray &buffer, qint64 at)
    {
        const qint64 n = osfile::readAt(m_handle, buffer.data() + at, buffer.size() - at, m_position);
        if (n < 0)
            throw FileError::at(m_path, osfile::lastError());
        m_position += n;
        return n;
    }

private:
    QString m_path;
    osfile::Handle m_handle = osfile::kNoHandle;
    qint64 m_position = 0;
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
    Descriptor importFile(importPath, osfile::Mode::ReadOnly);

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

    // The word file is checked also for a page the import file does not
    // hold, which then leaves it untouched.
    const bool appended = appendRecords(
        wordFilePath, records,
        [&result](const QString &note) {
            result.repairNote += (result.repairNote.isEmpty() ? QString() : QStringLiteral("\n\n")) + note;
        },
        [&records](const QByteArray &) { return !records.isEmpty(); },
        [&](FileChange &change) {
            history::recordImportInChange(change, wordFilePath, records, datetime::now());
        });
    if (appended)
        result.appended = records.size();
    return result;
}
