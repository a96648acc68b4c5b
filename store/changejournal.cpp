#include "changejournal.h"

#include "fileerror.h"
#include "osfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <optional>

namespace changejournal {
namespace {

// A journal is whole only with both marks; one cut off while it was written
// was made before the file was touched, and is simply dropped.
constexpr char kHead[8] = {'V', 'K', 'X', 'J', 'O', 'U', 'R', '1'};
constexpr char kEnd[8] = {'V', 'K', 'X', 'J', '-', 'E', 'N', 'D'};

struct Journal
{
    QByteArray path;  // the file it belongs to, as a second check beside the inode
    qint64 oldSize = 0;
    qint64 from = 0;
    QByteArray oldBytes;
};

QString journalFor(const QString &path)
{
    quint64 device = 0, inode = 0;
    if (!osfile::identify(path, &device, &inode))
        return {};
    return QStringLiteral("%1/%2-%3.journal").arg(folder()).arg(device).arg(inode);
}

void putNumber(QByteArray &out, qint64 value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

qint64 takeNumber(const QByteArray &in, qsizetype &at)
{
    qint64 value = -1;
    if (at + qsizetype(sizeof value) <= in.size())
        std::memcpy(&value, in.constData() + at, sizeof value);
    at += sizeof value;
    return value;
}

QByteArray encode(const Journal &j)
{
    QByteArray out(kHead, sizeof kHead);
    putNumber(out, j.path.size());
    out += j.path;
    putNumber(out, j.oldSize);
    putNumber(out, j.from);
    putNumber(out, j.oldBytes.size());
    out += j.oldBytes;
    out.append(kEnd, sizeof kEnd);
    return out;
}

std::optional<Journal> decode(const QByteArray &in)
{
    if (!in.startsWith(QByteArray(kHead, sizeof kHead)) || !in.endsWith(QByteArray(kEnd, sizeof kEnd)))
        return std::nullopt;
    Journal j;
    qsizetype at = sizeof kHead;
    const qint64 pathSize = takeNumber(in, at);
    if (pathSize < 0 || at + pathSize > in.size())
        return std::nullopt;
    j.path = in.mid(at, pathSize);
    at += pathSize;
    j.oldSize = takeNumber(in, at);
    j.from = takeNumber(in, at);
    const qint64 count = takeNumber(in, at);
    if (j.oldSize < 0 || j.from < 0 || count < 0 || at + count + qsizetype(sizeof kEnd) != in.size())
        return std::nullopt;
    j.oldBytes = in.mid(at, count);
    return j;
}

QByteArray readAll(osfile::Handle file)
{
    const qint64 size = osfile::size(file);
    QByteArray bytes(qMax<qint64>(0, size), Qt::Uninitialized);
    if (size < 0 || osfile::readAt(file, bytes.data(), size, 0) != size)
        throw FileError::fromErrno(osfile::lastError());
    return bytes;
}

QByteArray readFile(const QString &path)
{
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadOnly);
    if (file < 0)
        return {};
    QByteArray bytes;
    try {
        bytes = readAll(file);
    } catch (const FileError &) {
    }
    osfile::close(file);
    return bytes;
}

void writeJournal(const QString &journalPath, const Journal &journal)
{
    if (!QDir().mkpath(folder()))
        throw FileError(QStringLiteral("Der Ordner „%1“ für die Sicherheitskopie der überschriebenen "
                                       "Stellen kann nicht angelegt werden; es wurde nichts geändert.")
                            .arg(folder()));
    const QByteArray bytes = encode(journal);
    const osfile::Handle out = osfile::open(journalPath, osfile::Mode::CreateEmpty);
    if (out < 0)
        throw FileError::fromErrno(osfile::lastError());
    const bool written = osfile::writeAt(out, bytes.constData(), bytes.size(), 0) && osfile::sync(out);
    const int error = osfile::lastError();
    osfile::close(out);
    if (!written || !osfile::syncFolder(folder())) {
        const int cause = written ? osfile::lastError() : error;
        osfile::remove(journalPath);
        throw FileError::fromErrno(cause);
    }
}

bool apply(osfile::Handle file, const Journal &j)
{
    return osfile::writeAt(file, j.oldBytes.constData(), j.oldBytes.size(), j.from)
        && osfile::truncate(file, j.oldSize) && osfile::sync(file);
}

void dropJournal(const QString &journalPath)
{
    osfile::remove(journalPath);
    osfile::syncFolder(folder());
}

FileError stillPending(const QString &path, const QString &reason)
{
    return FileError(QStringLiteral("Die Wörterdatei „%1“ konnte nicht vollständig geschrieben und auch "
                                    "nicht zurückgesetzt werden: %2 Der alte Inhalt ist gesichert und "
                                    "wird bei der nächsten Änderung oder beim nächsten Start "
                                    "wiederhergestellt.")
                         .arg(path, reason));
}

} // namespace

QString folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/vokabix2");
}

void writeOver(const QString &path, const QByteArray &content)
{
    osfile::Handle file = osfile::open(path, osfile::Mode::ReadWrite);
    if (file < 0 && osfile::lastError() == ENOENT)
        file = osfile::open(path, osfile::Mode::CreateEmpty);
    if (file < 0)
        throw FileError::fromErrno(osfile::lastError());
    Journal journal;
    QByteArray old;
    try {
        old = readAll(file);
    } catch (...) {
        osfile::close(file);
        throw;
    }
    const auto differ = std::mismatch(old.cbegin(), old.cend(), content.cbegin(), content.cend());
    journal.from = differ.first - old.cbegin();
    if (journal.from == old.size() && journal.from == content.size()) {
        osfile::close(file);
        return;
    }
    journal.path = QFile::encodeName(path);
    journal.oldSize = old.size();
    journal.oldBytes = old.mid(journal.from);
    const QString journalPath = journalFor(path);
    try {
        writeJournal(journalPath, journal);
    } catch (...) {
        osfile::close(file);
        throw;
    }
    const qint64 from = journal.from;
    const bool written = osfile::writeAt(file, content.constData() + from, content.size() - from, from)
        && osfile::truncate(file, content.size()) && osfile::sync(file);
    const int error = osfile::lastError();
    if (written) {
        osfile::close(file);
        dropJournal(journalPath);
        return;
    }
    const bool restored = apply(file, journal);
    osfile::close(file);
    if (!restored)
        throw stillPending(path, FileError::fromErrno(error).description());
    dropJournal(journalPath);
    throw FileError::fromErrno(error);
}

bool pending(const QString &path)
{
    const QString journalPath = journalFor(path);
    return !journalPath.isEmpty() && QFileInfo::exists(journalPath);
}

bool rollBack(const QString &path)
{
    const QString journalPath = journalFor(path);
    if (journalPath.isEmpty() || !QFileInfo::exists(journalPath))
        return false;
    const std::optional<Journal> journal = decode(readFile(journalPath));
    if (!journal || journal->path != QFile::encodeName(path)) {
        // Cut off before it was whole, so before the file was touched; or
        // left for a file that has since taken another name.
        if (!journal)
            dropJournal(journalPath);
        return false;
    }
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadWrite);
    if (file < 0)
        throw stillPending(path, FileError::fromErrno(osfile::lastError()).description());
    const bool restored = apply(file, *journal);
    const int error = osfile::lastError();
    osfile::close(file);
    if (!restored)
        throw stillPending(path, FileError::fromErrno(error).description());
    dropJournal(journalPath);
    return true;
}

} // namespace changejournal
