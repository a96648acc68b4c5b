// The journal of a change in place from arbitrary bytes, and the recovery
// that reads it. Byte 0 chooses how the rest is used:
//   0  the journal file as it is
//   1  the journal's fields, closed with the right checksum, so the reader's
//      field checks are reached
//   2  new content for a real change cut off half-way; byte 1, when not
//      zero, damages that journal at one place
// A journal that is damaged, or does not fit what the file holds, never
// writes the word file; one that fits a mixture brings back exactly the old
// content. Nothing crashes.
#include "changejournal.h"
#include "fileerror.h"
#include "fuzzsupport.h"
#include "osfile.h"
#include "twort.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstring>

namespace {

using fuzzsupport::readFile;
using fuzzsupport::require;

QByteArray oldContent()
{
    QByteArray bytes;
    for (const char *latin : {"aqua", "ignis", "terra"}) {
        const TWort w = newWord(1, latin, "Wort", "", 45000.0);
        bytes.append(reinterpret_cast<const char *>(&w), sizeof w);
    }
    return bytes;
}

changejournal::Journal realJournal(const QString &path, const QByteArray &old, const QByteArray &now)
{
    qsizetype from = 0;
    while (from < old.size() && from < now.size() && old[from] == now[from])
        ++from;
    changejournal::Journal j;
    j.path = QFile::encodeName(path);
    j.oldSize = old.size();
    j.newSize = now.size();
    j.from = from;
    j.frontHash = QCryptographicHash::hash(old.left(from), QCryptographicHash::Sha1);
    j.oldBytes = old.mid(from);
    j.newBytes = now.mid(from);
    return j;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &folder = fuzzsupport::memoryFolder(QStringLiteral("fuzz_journal"));
    if (size < 2)
        return 0;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
    QDir().mkpath(changejournal::folder());
    const QString path = osfile::resolved(folder.path()) + QStringLiteral("/vokabix2.dat");
    const QByteArray old = oldContent();
    const QByteArray rest(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));

    QByteArray file = old;
    QByteArray journal;
    bool real = false;
    switch (data[0] % 3) {
    case 0:
        journal = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
        break;
    case 1:
        journal = QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
        journal += QCryptographicHash::hash(journal, QCryptographicHash::Sha1);
        break;
    default: {
        const changejournal::Journal j = realJournal(path, old, rest);
        journal = changejournal::encode(j);
        // Half of the new bytes written before the kill.
        file = old.left(j.from) + j.newBytes.left(j.newBytes.size() / 2) + old.mid(j.from + j.newBytes.size() / 2);
        file.truncate(qMax<qsizetype>(j.from + j.newBytes.size() / 2, old.size()));
        if (data[1] != 0) {
            journal[data[1] % journal.size()] = char(journal[data[1] % journal.size()] ^ 0x5a);
        } else {
            real = true;
        }
        break;
    }
    }
    fuzzsupport::writeFile(path, file);
    const QString journalPath = changejournal::journalPathFor(path);
    for (const QString &name : QDir(changejournal::folder()).entryList(QDir::Files))
        QFile::remove(QDir(changejournal::folder()).filePath(name));
    fuzzsupport::writeFile(journalPath, journal);

    const std::optional<changejournal::Journal> decoded = changejournal::decode(journal);
    const bool fits = decoded && decoded->path == QFile::encodeName(path)
        && changejournal::compare(*decoded, file) == changejournal::Match::Mixture;
    const osfile::Handle handle = osfile::open(path, osfile::Mode::ReadWrite);
    require(handle >= 0);
    try {
        changejournal::recover(path, handle);
    } catch (const FileError &) {
    }
    osfile::close(handle);
    const QByteArray after = readFile(path);
    if (fits)
        require(after == file.left(decoded->from) + decoded->oldBytes);
    else
        require(after == file);
    if (real)
        require(after == old);
    return 0;
}
