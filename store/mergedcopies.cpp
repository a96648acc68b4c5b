/*
 * Keeps a list of fingerprints, one line per merged copy, in the journal folder. remember appends
 * a line and forces it to the disk. known reads the whole list and looks for a matching line.
 */
#include "mergedcopies.h"

#include "changejournal.h"
#include "osfile.h"

#include <QCryptographicHash>

#include <algorithm>

namespace mergedcopies {

QByteArray fingerprintOf(const QByteArray &bytes)
{
    // Size, a space, then 40 hex digits of SHA-1: a 5-byte copy gives "5 " followed by the digest.
    return QByteArray::number(bytes.size()) + ' '
        + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
}

QString listPath()
{
    return changejournal::folder() + QStringLiteral("/uebernommene-kopien");
}

bool known(const QByteArray &copy)
{
    const osfile::Handle file = osfile::open(listPath(), osfile::Mode::ReadOnly);
    if (file == osfile::kNoHandle)
        return false;
    QByteArray list(qMax<qint64>(osfile::size(file), 0), Qt::Uninitialized);
    const qint64 read = osfile::readAt(file, list.data(), list.size(), 0);
    osfile::close(file);
    list.truncate(qMax<qint64>(read, 0));
    // The trailing space keeps sizes apart: the prefix "12 " of a 12-byte copy does not match a
    // line of a 123-byte copy, and the SHA-1 is computed only when some line has a matching size.
    const QByteArray size = QByteArray::number(copy.size()) + ' ';
    const QList<QByteArray> lines = list.split('\n');
    if (std::none_of(lines.begin(), lines.end(), [&size](const QByteArray &line) { return line.startsWith(size); }))
        return false;
    return lines.contains(fingerprintOf(copy));
}

bool remember(const QByteArray &copy)
{
    if (!changejournal::makeFolders(changejournal::folder()))
        return false;
    const osfile::Handle file = osfile::open(listPath(), osfile::Mode::AppendOrCreate);
    if (file == osfile::kNoHandle)
        return false;
    const QByteArray line = fingerprintOf(copy) + '\n';
    const bool written = osfile::writeAt(file, line.constData(), line.size(), 0) && osfile::sync(file);
    return osfile::close(file) && written;
}

} // namespace mergedcopies
