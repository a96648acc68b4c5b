/*
 * Finds, makes and settles files set aside beside a path under the suffix ".vorher-" plus six
 * letters or digits. `settle` reads every aside file: for a word file it collects each record's
 * page-and-Latin key and its newest time stamp, and for other files it takes the modification
 * time. When the file at the path is missing, the best whole aside file is renamed back first.
 * Then each aside file whose every key the kept file holds is removed, and the others are
 * reported.
 */
#include "asidefiles.h"

#include "fileerror.h"
#include "osfile.h"
#include "storemessages.h"
#include "twort.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace asidefiles {
namespace {

const QString kMarker = QStringLiteral(".vorher-");

bool isLettersOrDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
    });
}

QString randomLetters()
{
    // The array has 62 characters plus the terminating null, which is why one is subtracted from
    // the bound.
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString letters;
    for (int i = 0; i < 6; ++i)
        letters += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)]);
    return letters;
}

QByteArray readWhole(const QString &path)
{
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadOnly);
    if (file < 0)
        return {};
    const qint64 size = osfile::size(file);
    QByteArray bytes(qMax<qint64>(0, size), Qt::Uninitialized);
    const bool read = size >= 0 && osfile::readAt(file, bytes.data(), size, 0) == size;
    osfile::close(file);
    // A short or failed read yields empty bytes, so the size check in `contentOf` marks a
    // non-empty file as not whole.
    return read ? bytes : QByteArray();
}

struct Content
{
    QString path;
    bool whole = false;
    // Starts below any real stamp, so a file with timed records wins over one without.
    double newest = -1e300;      // the latest stamp of any record
    QSet<QByteArray> words;      // page and Latin text of each word
};

QByteArray keyOf(const TWort &w)
{
    // The raw bytes of `Lektion` come before the text, so the same Latin text on two pages counts
    // as two words.
    QByteArray key(reinterpret_cast<const char *>(&w.Lektion), sizeof w.Lektion);
    return key + w.Latein.text();
}

Content contentOf(const QString &path, bool wordFile)
{
    Content c;
    c.path = path;
    const QByteArray bytes = readWhole(path);
    // A word file counts as whole only when it was read in full and its length is a multiple of
    // the record size; an empty readable file is whole and holds no words.
    c.whole = QFileInfo(path).size() == bytes.size() && (!wordFile || bytes.size() % kRecordSize == 0);
    if (!wordFile) {
        c.newest = double(QFileInfo(path).lastModified().toMSecsSinceEpoch());
        return c;
    }
    // A trailing partial record is ignored.
    for (qsizetype at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        TWort w;
        std::memcpy(&w, bytes.constData() + at, sizeof w);
        if (!w.isWord())
            continue;
        c.words.insert(keyOf(w));
        for (double stamp : {w.Eingegeben, w.Geuebt, w.Gefragt, w.RichtigAm, w.FehlerAm})
            if (stamp == stamp)  // NaN is no time
                c.newest = std::max(c.newest, stamp);
    }
    return c;
}

bool holdsAll(const Content &keeper, const Content &other)
{
    return std::all_of(other.words.begin(), other.words.end(),
                       [&](const QByteArray &key) { return keeper.words.contains(key); });
}

} // namespace

bool isAsideSuffix(QStringView suffix)
{
    return suffix.size() == kMarker.size() + 6 && suffix.startsWith(kMarker)
        && isLettersOrDigits(suffix.mid(kMarker.size()));
}

QStringList of(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const QString folder = QFileInfo(path).absolutePath();
    QStringList paths;
    for (const QString &entry : osfile::namesIn(folder)) {
        // Sorting keeps the order of the aside files stable between calls.
        if (entry.startsWith(name) && isAsideSuffix(QStringView(entry).mid(name.size())))
            paths << folder + u'/' + entry;
    }
    paths.sort();
    return paths;
}

QString moveAside(const QString &path)
{
    // Up to 100 fresh random names are tried; after that the function reports EEXIST.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = path + kMarker + randomLetters();
        if (QFileInfo::exists(aside))
            continue;
        return osfile::rename(path, aside) ? aside : QString();
    }
    errno = EEXIST;
    return {};
}

bool isCutOff(const QString &path)
{
    return !QFileInfo::exists(path) && !of(path).isEmpty();
}

QString settle(const QString &path, bool wordFile)
{
    const QStringList aside = of(path);
    if (aside.isEmpty())
        return {};
    QList<Content> contents;
    for (const QString &file : aside)
        contents << contentOf(file, wordFile);
    std::optional<Content> keeper;
    if (QFileInfo::exists(path)) {
        keeper = contentOf(path, wordFile);
    } else {
        // The pair compares "whole" first, so any whole file beats every broken one, and among
        // whole files the newest stamp wins; on a tie `max_element` keeps the first file in sorted
        // order.
        const auto best = std::max_element(contents.begin(), contents.end(), [](const Content &a, const Content &b) {
            return std::make_pair(a.whole, a.newest) < std::make_pair(b.whole, b.newest);
        });
        // The best one is not whole only when none is.
        if (!best->whole)
            throw FileError(storemessages::nothingChanged(storemessages::noWholeAsideFile(path)));
        if (!osfile::rename(best->path, path))
            throw FileError::at(path, osfile::lastError());
        osfile::syncFolder(QFileInfo(path).absolutePath());
        keeper = *best;
        // The restored file now lives at `path`, so it is not compared with itself below.
        contents.erase(best);
    }
    QStringList kept;
    for (const Content &c : std::as_const(contents)) {
        // Only word keys are compared, so an aside file without words, such as any settings file,
        // is always removed.
        if (holdsAll(*keeper, c))
            osfile::remove(c.path);
        else
            kept << c.path;
    }
    return kept.isEmpty() ? QString() : storemessages::asideFilesKept(path, kept);
}

} // namespace asidefiles
