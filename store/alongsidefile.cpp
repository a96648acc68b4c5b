#include "alongsidefile.h"

#include "changejournal.h"
#include "contenthash.h"
#include "fileerror.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace alongsidefile {
namespace {

// Marks of version 1 name the new content by its SHA-1; a mark left by a
// change killed before an update is settled all the same.
const QByteArray kMarkHeader = QByteArrayLiteral("vokabix2 mitwachsende Datei 2");
const QByteArray kSha1MarkHeader = QByteArrayLiteral("vokabix2 mitwachsende Datei 1");

QString markFor(const QString &wordFile)
{
    return changejournal::journalPathFor(wordFile) + QStringLiteral(".mit");
}

struct Mark
{
    QString wordFile, path;
    qint64 sizeBefore = -1, newSize = -1;
    QByteArray newHash;  // contenthash, 8 bytes big-endian; in a mark of version 1 SHA-1
    bool sha1 = false;
};

QByteArray hashBytes(quint64 hash)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(hash, bytes.data());
    return bytes;
}

QByteArray encode(const Mark &mark)
{
    return kMarkHeader + '\n' + mark.wordFile.toUtf8() + '\n' + mark.path.toUtf8() + '\n'
        + QByteArray::number(mark.sizeBefore) + '\n' + QByteArray::number(mark.newSize) + '\n'
        + mark.newHash.toHex() + '\n';
}

bool decode(const QByteArray &bytes, Mark *mark)
{
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 6 || (lines[0] != kMarkHeader && lines[0] != kSha1MarkHeader))
        return false;
    mark->sha1 = lines[0] == kSha1MarkHeader;
    bool sizeRead = false, newSizeRead = false;
    mark->wordFile = QString::fromUtf8(lines[1]);
    mark->path = QString::fromUtf8(lines[2]);
    mark->sizeBefore = lines[3].toLongLong(&sizeRead);
    mark->newSize = lines[4].toLongLong(&newSizeRead);
    mark->newHash = QByteArray::fromHex(lines[5]);
    return sizeRead && newSizeRead && mark->sizeBefore >= 0
        && mark->newHash.size() == (mark->sha1 ? 20 : 8);
}

QByteArray readAll(const QString &path, bool *read)
{
    *read = false;
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadOnly);
    if (file == osfile::kNoHandle)
        return {};
    const qint64 size = osfile::size(file);
    QByteArray bytes(qMax<qint64>(size, 0), Qt::Uninitialized);
    *read = size >= 0 && osfile::readAt(file, bytes.data(), size, 0) == size;
    osfile::close(file);
    return bytes;
}

// True when the word file holds the new content the mark names.
bool holdsNewContent(const Mark &mark)
{
    if (QFileInfo(mark.wordFile).size() != mark.newSize)
        return false;
    bool read = false;
    const QByteArray bytes = readAll(mark.wordFile, &read);
    if (!read)
        return false;
    return mark.sha1 ? QCryptographicHash::hash(bytes, QCryptographicHash::Sha1) == mark.newHash
                     : hashBytes(contenthash::of(bytes.constData(), bytes.size())) == mark.newHash;
}

// Cuts the file back to its size before the append; a file shorter than that
// was not left so by the append, and stays as it is.
bool cutBack(const QString &path, qint64 sizeBefore)
{
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadWrite);
    if (file == osfile::kNoHandle)
        return osfile::lastError() == ENOENT;
    const qint64 size = osfile::size(file);
    const bool cut = size <= sizeBefore || (osfile::truncate(file, sizeBefore) && osfile::sync(file));
    osfile::close(file);
    return cut;
}

void removeMark(const QString &mark)
{
    osfile::remove(mark);
    osfile::syncFolder(changejournal::folder());
}

} // namespace

Append append(const QString &wordFile, const QString &path, const BytesFor &bytesFor, qint64 newSize,
              quint64 newHash)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        if (!osfile::makeFolder(folder) && osfile::lastError() != EEXIST)
            throw FileError::at(folder, osfile::lastError());
        osfile::syncFolder(QFileInfo(folder).absolutePath());
    }
    const bool existed = QFileInfo::exists(path);
    const osfile::Handle file = osfile::open(path, osfile::Mode::AppendOrCreate);
    if (file == osfile::kNoHandle)
        throw FileError::at(path, osfile::lastError());
    Append made{path, osfile::size(file), markFor(wordFile)};
    QByteArray bytes;
    try {
        bytes = made.sizeBefore < 0 ? QByteArray() : bytesFor(file, made.sizeBefore);
    } catch (...) {
        osfile::close(file);  // the file's tail could not be read
        throw;
    }
    if (made.sizeBefore < 0 || bytes.isEmpty()) {
        const int error = osfile::lastError();
        osfile::close(file);
        if (made.sizeBefore < 0)
            throw FileError::at(path, error);
        return {};  // nothing to append
    }

    // The mark is on the disk before the first appended byte.
    if (!changejournal::makeFolders(changejournal::folder()))
        throw FileError::at(changejournal::folder(), osfile::lastError());
    const QByteArray markBytes = encode({wordFile, path, made.sizeBefore, newSize, hashBytes(newHash)});
    const osfile::Handle mark = osfile::open(made.mark, osfile::Mode::CreateEmpty);
    bool marked = mark != osfile::kNoHandle && osfile::writeAt(mark, markBytes.constData(), markBytes.size(), 0)
        && osfile::sync(mark);
    int error = osfile::lastError();
    if (mark != osfile::kNoHandle)
        osfile::close(mark);
    marked = marked && osfile::syncFolder(changejournal::folder());
    if (!marked) {
        osfile::close(file);
        removeMark(made.mark);
        throw FileError::at(changejournal::folder(), error);
    }

    const bool written = osfile::writeAt(file, bytes.constData(), bytes.size(), 0) && osfile::sync(file)
        && (existed || osfile::syncFolder(folder));
    error = osfile::lastError();
    osfile::close(file);
    if (!written) {
        takeBack(made);
        throw FileError::at(path, error);
    }
    return made;
}

void keep(const Append &append)
{
    if (!append.mark.isEmpty())
        removeMark(append.mark);
}

void takeBack(const Append &append)
{
    if (append.mark.isEmpty())
        return;
    // Where it cannot be cut now, the mark stays for the next change to try.
    if (cutBack(append.path, append.sizeBefore))
        removeMark(append.mark);
}

void settle(const QString &wordFile)
{
    const QString markPath = markFor(wordFile);
    if (!QFileInfo::exists(markPath))
        return;
    bool read = false;
    Mark mark;
    if (!decode(readAll(markPath, &read), &mark) || mark.wordFile != wordFile) {
        // A mark cut off while it was written: nothing was appended yet.
        if (read)
            removeMark(markPath);
        return;
    }
    if (holdsNewContent(mark) || cutBack(mark.path, mark.sizeBefore))
        removeMark(markPath);
}

bool pending(const QString &wordFile)
{
    return QFileInfo::exists(markFor(wordFile));
}

} // namespace alongsidefile
