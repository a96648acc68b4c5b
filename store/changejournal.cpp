/*
 * Makes an in-place rewrite of a file recoverable. `writeOver` stores the differing tail, old and
 * new, together with the SHA-1 of the common front, in a journal in the cache folder named after a
 * hash of the path. The journal is written whole before the file is touched, and it is dropped
 * after the file is synced. `recover` compares the file with a leftover journal: old or new
 * content drops the journal, a mixture of both is rolled back to the old content, and anything
 * else is moved aside. A journal of a file that is gone (its folder renamed) is applied only to a
 * true mixture. The encoding is a head, native-order qint64 numbers, length-prefixed byte fields
 * and a trailing SHA-1.
 */
#include "changejournal.h"

#include "fileerror.h"
#include "storemessages.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace changejournal {

// Creates the missing parents first; the recursion ends at the root, whose absolute path equals
// itself, and EEXIST counts as success when another program made the folder meanwhile.
bool makeFolders(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolders(parent))
        return false;
    return osfile::makeFolder(path) || osfile::lastError() == EEXIST;
}

namespace {

// Eight bytes without a terminating null; `sizeof` gives exactly 8.
constexpr char kHead[8] = {'V', 'K', 'X', 'J', 'O', 'U', 'R', '2'};
constexpr qsizetype kSumSize = 20;  // SHA-1 of everything before it
const QString kSuffix = QStringLiteral(".journal");

QByteArray sha1(const char *data, qint64 size)
{
    return QCryptographicHash::hash(QByteArrayView(data, size), QCryptographicHash::Sha1);
}

void putNumber(QByteArray &out, qint64 value)
{
    // Writes the raw 8 bytes in native byte order, so `takeNumber` reads them back only on a
    // machine of the same byte order.
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void putBytes(QByteArray &out, const QByteArray &bytes)
{
    putNumber(out, bytes.size());
    out += bytes;
}

// Reads at `at`, moving it on; false when the bytes run out.
bool takeNumber(QByteArrayView in, qsizetype &at, qint64 &value)
{
    // The comparison subtracts instead of adding, so a huge `at` cannot overflow.
    if (at < 0 || in.size() - at < qsizetype(sizeof value))
        return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

bool takeBytes(QByteArrayView in, qsizetype &at, QByteArray &bytes)
{
    qint64 size = 0;
    // The length is checked against the bytes left before anything is copied, so a damaged length
    // is rejected instead of reading past the end.
    if (!takeNumber(in, at, size) || size < 0 || size > in.size() - at)
        return false;
    bytes = QByteArray(in.data() + at, size);
    at += size;
    return true;
}

QByteArray readAll(osfile::Handle file, int *error)
{
    const qint64 size = osfile::size(file);
    QByteArray bytes(qMax<qint64>(0, size), Qt::Uninitialized);
    if (size < 0 || osfile::readAt(file, bytes.data(), size, 0) != size) {
        *error = osfile::lastError();
        return {};
    }
    *error = 0;
    return bytes;
}

QByteArray readFile(const QString &path)
{
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadOnly);
    // A file that cannot be opened reads as empty, and `decode` rejects empty input.
    if (file < 0)
        return {};
    int error = 0;
    const QByteArray bytes = readAll(file, &error);
    osfile::close(file);
    return bytes;
}

QString passingNameOf(const QString &journalPath)
{
    return journalPath + QStringLiteral(".neu");
}

// Puts the journal in place whole or not at all: written under a passing
// name, on the disk, then renamed.
void writeJournal(const QString &journalPath, const Journal &journal)
{
    if (!makeFolders(folder()))
        throw FileError::at(folder(), osfile::lastError());
    const QByteArray bytes = encode(journal);
    const QString passing = passingNameOf(journalPath);
    const osfile::Handle out = osfile::open(passing, osfile::Mode::CreateEmpty);
    if (out < 0)
        throw FileError::at(folder(), osfile::lastError());
    const bool written = osfile::writeAt(out, bytes.constData(), bytes.size(), 0) && osfile::sync(out);
    int error = osfile::lastError();
    osfile::close(out);
    // The journal counts as written only after the rename and the folder sync.
    if (written && osfile::rename(passing, journalPath) && osfile::syncFolder(folder()))
        return;
    // When the write succeeded, the error comes from the rename or the sync; otherwise the write's
    // error is kept.
    if (written)
        error = osfile::lastError();
    osfile::remove(passing);
    // Both names go because the rename may have happened before the sync failed; the file itself
    // is still untouched, so no journal is needed.
    osfile::remove(journalPath);
    throw FileError::at(folder(), error);
}

bool applyOld(osfile::Handle file, const Journal &j)
{
    // Writing the old tail at `from` and then truncating to the old size restores the old content
    // whether the change grew or shrank the file.
    return osfile::writeAt(file, j.oldBytes.constData(), j.oldBytes.size(), j.from)
        && osfile::truncate(file, j.oldSize) && osfile::sync(file);
}

bool dropJournal(const QString &journalPath)
{
    // A journal that is already gone counts as removed; the folder is synced in either case.
    const bool removed = osfile::remove(journalPath) || osfile::lastError() == ENOENT;
    osfile::syncFolder(folder());
    return removed;
}

// Moves a journal out of recovery's way, kept for inspection; its new name,
// or nothing when it cannot be moved.
QString keepAside(const QString &journalPath)
{
    // The new name no longer ends in ".journal", so `pending` and `recoverMoved` ignore it from
    // then on.
    const QString kept = journalPath + QStringLiteral("-aufbewahrt-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!osfile::rename(journalPath, kept))
        return {};
    osfile::syncFolder(folder());
    return kept;
}

Recovery stuck(const QString &journalPath, const QString &path)
{
    return {Recovery::State::Stuck,
            storemessages::journalStuck(journalPath, path, osfile::lastError())};
}

Recovery setAside(const QString &journalPath, const QString &path, bool damaged)
{
    const QString kept = keepAside(journalPath);
    if (kept.isEmpty())
        return stuck(journalPath, path);
    return {Recovery::State::KeptAside, storemessages::journalKeptAside(path, kept, damaged)};
}

Recovery rollBack(osfile::Handle file, const QString &journalPath, const Journal &journal,
                  const QString &path)
{
    // When the rollback fails, the journal stays so that a later `recover` can try again.
    if (!applyOld(file, journal))
        throw FileError(storemessages::rollBackFailed(path, osfile::lastError()));
    if (!dropJournal(journalPath))
        return stuck(journalPath, path);
    return {Recovery::State::RolledBack, {}};
}

// The journal of the file at `path` itself.
Recovery recoverOwn(const QString &path, osfile::Handle file)
{
    const QString journalPath = journalPathFor(path);
    // A journal cut off while it was written was made before the file was touched.
    if (QFileInfo::exists(passingNameOf(journalPath)))
        osfile::remove(passingNameOf(journalPath));
    if (!QFileInfo::exists(journalPath))
        return {};
    const std::optional<Journal> journal = decode(readFile(journalPath));
    if (!journal)
        return setAside(journalPath, path, true);
    // A journal naming another path, or a file that could not be opened, is kept aside and never
    // applied.
    if (journal->path != QFile::encodeName(path) || file < 0)
        return setAside(journalPath, path, false);
    int error = 0;
    const QByteArray bytes = readAll(file, &error);
    if (error != 0)
        throw FileError::at(path, error);
    // Old or new content means the change either never began or finished, so only the journal
    // needs to go.
    switch (compare(*journal, bytes)) {
    case Match::Old:
    case Match::New:
        if (!dropJournal(journalPath))
            return stuck(journalPath, path);
        return {Recovery::State::Settled, {}};
    case Match::Mixture:
        return rollBack(file, journalPath, *journal, path);
    case Match::Other:
        break;
    }
    return setAside(journalPath, path, false);
}

// A journal left under another name of the file (its folder renamed since):
// applied only to a file that holds a true mixture of its change.
Recovery recoverMoved(const QString &path, osfile::Handle file)
{
    // Without an open file no moved journal can be applied.
    if (file < 0)
        return {};
    const QString own = QFileInfo(journalPathFor(path)).fileName();
    QByteArray bytes;
    bool read = false;
    for (const QString &name : osfile::namesIn(folder())) {
        if (!name.endsWith(kSuffix) || name == own)
            continue;
        const QString journalPath = folder() + u'/' + name;
        const std::optional<Journal> journal = decode(readFile(journalPath));
        // Only journals whose own file no longer exists are considered.
        if (!journal || QFileInfo::exists(QFile::decodeName(journal->path)))
            continue;
        // The file is read once, and only when a candidate journal turns up.
        if (!read) {
            int error = 0;
            bytes = readAll(file, &error);
            if (error != 0)
                return {};
            read = true;
        }
        // Old or new content is not enough here, because it could match another file's change by
        // chance; only a mixture is rolled back.
        if (compare(*journal, bytes) == Match::Mixture)
            return rollBack(file, journalPath, *journal, path);
    }
    return {};
}

} // namespace

QByteArray encode(const Journal &j)
{
    // The field order here must match the order in which `decode` takes the fields.
    QByteArray out(kHead, sizeof kHead);
    putBytes(out, j.path);
    putNumber(out, j.oldSize);
    putNumber(out, j.newSize);
    putNumber(out, j.from);
    putBytes(out, j.frontHash);
    putBytes(out, j.oldBytes);
    putBytes(out, j.newBytes);
    out += sha1(out.constData(), out.size());
    return out;
}

std::optional<Journal> decode(const QByteArray &in)
{
    // Input shorter than the head plus the sum gives a body too small to pass the check.
    const qsizetype body = in.size() - kSumSize;
    if (body < qsizetype(sizeof kHead) || !in.startsWith(QByteArrayView(kHead, sizeof kHead))
        || sha1(in.constData(), body) != in.mid(body))
        return std::nullopt;
    const QByteArrayView view(in.constData(), body);
    Journal j;
    qsizetype at = sizeof kHead;
    // `at != body` rejects any bytes left between the last field and the sum.
    if (!takeBytes(view, at, j.path) || !takeNumber(view, at, j.oldSize) || !takeNumber(view, at, j.newSize)
        || !takeNumber(view, at, j.from) || !takeBytes(view, at, j.frontHash) || !takeBytes(view, at, j.oldBytes)
        || !takeBytes(view, at, j.newBytes) || at != body)
        return std::nullopt;
    // The tails must run from `from` to each size, and the front hash must be a full SHA-1.
    if (j.from < 0 || j.oldSize - j.from != j.oldBytes.size() || j.newSize - j.from != j.newBytes.size()
        || j.frontHash.size() != kSumSize)
        return std::nullopt;
    return j;
}

bool sizeFits(const Journal &j, qint64 size)
{
    // Cutting is one step; growing may stop anywhere between the two lengths.
    return size == j.oldSize || size == j.newSize || (j.newSize > j.oldSize && size > j.oldSize && size < j.newSize);
}

Match compare(const Journal &j, const QByteArray &file)
{
    const qint64 size = file.size();
    // `size < from` is checked before the front is hashed, so the hash never reads past the file.
    if (!sizeFits(j, size) || size < j.from || sha1(file.constData(), j.from) != j.frontHash)
        return Match::Other;
    const QByteArrayView rest(file.constData() + j.from, size - j.from);
    if (size == j.oldSize && rest == QByteArrayView(j.oldBytes))
        return Match::Old;
    if (size == j.newSize && rest == QByteArrayView(j.newBytes))
        return Match::New;
    // Each byte after `from` must equal the old or the new byte at the same offset, or be zero
    // past the old end; any other byte makes it another file's content.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char b = rest[i];
        const bool old = i < j.oldBytes.size() && b == j.oldBytes[i];
        const bool now = i < j.newBytes.size() && b == j.newBytes[i];
        // Beyond the old end, a power cut may leave room the data never reached.
        const bool unwritten = i >= j.oldBytes.size() && b == 0;
        if (!old && !now && !unwritten)
            return Match::Other;
    }
    return Match::Mixture;
}

QString folder()
{
#ifdef Q_OS_WIN
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#else
    // A relative XDG_CACHE_HOME would put journals under whatever folder a
    // program starts in, where the next program does not look.
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // An empty or relative XDG_CACHE_HOME falls back to ~/.cache.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
#endif
    return QDir::cleanPath(base + QStringLiteral("/vokabix2"));
}

QString journalPathFor(const QString &path)
{
    const QByteArray key = sha1(QFile::encodeName(path).constData(), QFile::encodeName(path).size());
    // The name is the first 32 hex digits of the SHA-1 of the path's encoded bytes, so each path
    // maps to one fixed journal name.
    return folder() + u'/' + QString::fromLatin1(key.toHex().left(32)) + kSuffix;
}

bool pending(const QString &path)
{
    const QString journalPath = journalPathFor(path);
    // A leftover passing file also counts, since `recoverOwn` has to remove it.
    if (QFileInfo::exists(journalPath) || QFileInfo::exists(passingNameOf(journalPath)))
        return true;
    // Another journal counts only while its own file is gone (a renamed folder)
    // and this file has a length its change could have left: a journal of an
    // unplugged stick must not make every read here wait for the lock.
    const QFileInfo file(path);
    if (!file.exists())
        return false;
    for (const QString &name : osfile::namesIn(folder())) {
        if (!name.endsWith(kSuffix))
            continue;
        const std::optional<Journal> journal = decode(readFile(folder() + u'/' + name));
        if (journal && !QFileInfo::exists(QFile::decodeName(journal->path)) && sizeFits(*journal, file.size()))
            return true;
    }
    return false;
}

Recovery recover(const QString &path, osfile::Handle file)
{
    // The file's own journal goes first; moved journals are tried only when it left nothing to do.
    Recovery own = recoverOwn(path, file);
    if (own.state != Recovery::State::Nothing)
        return own;
    return recoverMoved(path, file);
}

QString writeOver(const QString &path, osfile::Handle file, const QByteArray &content)
{
    int error = 0;
    const QByteArray old = readAll(file, &error);
    if (error != 0)
        throw FileError::at(path, error);
    const auto differ = std::mismatch(old.cbegin(), old.cend(), content.cbegin(), content.cend());
    Journal journal;
    // `from` is the first offset where the old and new bytes differ, or the shorter length when
    // one is a prefix of the other.
    journal.from = differ.first - old.cbegin();
    // Identical content writes nothing and makes no journal.
    if (journal.from == old.size() && journal.from == content.size())
        return {};
    journal.path = QFile::encodeName(path);
    journal.oldSize = old.size();
    journal.newSize = content.size();
    journal.frontHash = sha1(old.constData(), journal.from);
    journal.oldBytes = old.mid(journal.from);
    journal.newBytes = content.mid(journal.from);
    const QString journalPath = journalPathFor(path);
    writeJournal(journalPath, journal);

    const qint64 from = journal.from;
    // Only the tail from `from` is written, then the file is cut to the new length and synced.
    const bool written = osfile::writeAt(file, content.constData() + from, content.size() - from, from)
        && osfile::truncate(file, content.size()) && osfile::sync(file);
    error = osfile::lastError();
    if (written)
        return dropJournal(journalPath) ? QString() : storemessages::journalStuck(journalPath, path, osfile::lastError());
    // When even the old content cannot be put back, the journal stays for `recover`, and the error
    // says the change was cut off.
    if (!applyOld(file, journal))
        throw FileError(storemessages::changeCutOff(path, error));
    dropJournal(journalPath);
    throw FileError::at(path, error);
}

} // namespace changejournal
