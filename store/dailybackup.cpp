#include "dailybackup.h"

#include "fileerror.h"
#include "osfile.h"
#include "replacementfile.h"
#include "storemessages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace dailybackup {
namespace {

std::function<QDate()> todayFunction;
bool failureTold = false;

QDate today()
{
    return todayFunction ? todayFunction() : QDate::currentDate();
}

QString stemOf(const QString &wordFilePath)
{
    return QFileInfo(wordFilePath).completeBaseName();
}

bool isDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Only names of exactly this pattern are ever removed; everything else in
// the folder is the user's: "<stem>-JJJJ-MM-TT.dat", and with `temporary`
// that name followed by "." and six letters or digits.
bool isBackupName(QStringView name, const QString &stem, bool temporary)
{
    const qsizetype dated = stem.size() + 15;  // "-JJJJ-MM-TT.dat"
    if (name.size() != dated + (temporary ? 7 : 0) || !name.startsWith(stem))
        return false;
    const QStringView date = name.mid(stem.size(), 15);
    if (date[0] != u'-' || !isDigits(date.mid(1, 4)) || date[5] != u'-' || !isDigits(date.mid(6, 2))
        || date[8] != u'-' || !isDigits(date.mid(9, 2)) || date.mid(11) != QLatin1String(".dat"))
        return false;
    return !temporary || ReplacementFile::isTemporarySuffix(name.mid(dated));
}

// The day a backup's name gives; invalid for a name that is no real date.
QDate dayOf(QStringView name, const QString &stem)
{
    return QDate::fromString(name.mid(stem.size() + 1, 10).toString(), QStringLiteral("yyyy-MM-dd"));
}

[[noreturn]] void throwLastError()
{
    throw FileError::fromErrno(osfile::lastError());
}

void copyInto(const QString &wordFilePath, const QString &target)
{
    const osfile::Handle in = osfile::open(wordFilePath, osfile::Mode::ReadOnly);
    if (in < 0)
        throwLastError();
    try {
        ReplacementFile out(target);
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qint64 at = 0;;) {
            const qint64 n = osfile::readAt(in, block.data(), block.size(), at);
            if (n < 0)
                throwLastError();
            if (n == 0)
                break;
            out.write(block.constData(), n);
            at += n;
        }
        out.commit();
    } catch (...) {
        osfile::close(in);
        throw;
    }
    osfile::close(in);
}

// A second name for the bytes of the word file: no copying, and atomic.
// False where the file system has no second names.
bool shareInto(const QString &wordFilePath, const QString &target)
{
    // Its bytes must be on the disk before a second name points at them.
    const osfile::Handle in = osfile::open(wordFilePath, osfile::Mode::ReadOnly);
    if (in < 0)
        throwLastError();
    const bool synced = osfile::sync(in);
    const int error = osfile::lastError();
    osfile::close(in);
    if (!synced)
        throw FileError::fromErrno(error);
    if (osfile::link(wordFilePath, target))
        return true;
    switch (osfile::lastError()) {
    case EPERM:
    case EXDEV:
    case EMLINK:
    case ENOSYS:
    case EOPNOTSUPP:
        return false;
    default:
        throwLastError();
    }
}

} // namespace

QString folderFor(const QString &wordFilePath)
{
    return QFileInfo(wordFilePath).absoluteDir().filePath(QStringLiteral("Sicherungen"));
}

QString pathFor(const QString &wordFilePath, QDate day)
{
    return QDir(folderFor(wordFilePath))
        .filePath(stemOf(wordFilePath) + day.toString(QStringLiteral("-yyyy-MM-dd")) + QStringLiteral(".dat"));
}

Made takeIfFirstToday(const QString &wordFilePath, bool mayShare)
{
    Made made;
    const QString folderPath = folderFor(wordFilePath);
    const QString target = pathFor(wordFilePath, today());
    // Today's copy, once there, is never written over, whatever the clock did.
    const QFileInfo present(target);
    if (present.exists() || present.isSymLink())
        return made;
    // Where the word file is a link, the copy is of the file it points to.
    const QString source = osfile::resolved(wordFilePath);
    QDir folder(folderPath);
    if (!folder.exists()) {
        if (!osfile::makeFolder(folderPath))
            throw FileError(storemessages::folderNotMade(folderPath));
        made.createdFolder = folderPath;
        if (!osfile::syncFolder(QFileInfo(folderPath).absolutePath()))
            throwLastError();
    }
    if (mayShare && shareInto(source, target)) {
        made.file = target;
        if (!osfile::syncFolder(folderPath))
            throwLastError();
    } else {
        copyInto(source, target);
        made.file = target;
    }
    return made;
}

void removeOld(const QString &wordFilePath)
{
    const QString folder = folderFor(wordFilePath);
    const QString stem = stemOf(wordFilePath);
    // Only real days up to today count: a copy dated later (a clock that was
    // wrong) never pushes out a real one, and today's is always among the newest.
    const QDate last = today();
    std::vector<std::pair<QDate, QString>> kept;
    for (const QString &name : osfile::namesIn(folder)) {
        if (isBackupName(name, stem, false)) {
            const QDate day = dayOf(name, stem);
            if (day.isValid() && day <= last)
                kept.emplace_back(day, name);
        } else if (isBackupName(name, stem, true)) {  // a copy killed half-way
            osfile::remove(folder + u'/' + name);
        }
    }
    std::sort(kept.begin(), kept.end(), std::greater<>());
    for (size_t i = kKept; i < kept.size(); ++i)
        osfile::remove(folder + u'/' + kept[i].second);
}

void unshare(const QString &wordFilePath)
{
    const QString backup = pathFor(wordFilePath, today());
    quint64 device = 0, inode = 0, backupDevice = 0, backupInode = 0;
    if (osfile::identify(backup, &backupDevice, &backupInode)
        && osfile::identify(osfile::resolved(wordFilePath), &device, &inode) && device == backupDevice
        && inode == backupInode)
        osfile::remove(backup);
}

void takeBack(const Made &made)
{
    if (!made.file.isEmpty())
        osfile::remove(made.file);
    if (!made.createdFolder.isEmpty())
        osfile::removeFolder(made.createdFolder);
}

bool firstFailureThisRun()
{
    const bool first = !failureTold;
    failureTold = true;
    return first;
}

void setTodayForTesting(std::function<QDate()> day)
{
    todayFunction = std::move(day);
}

void resetForTesting()
{
    todayFunction = nullptr;
    failureTold = false;
}

} // namespace dailybackup
