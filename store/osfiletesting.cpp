#include "osfiletesting.h"

#include <QFileInfo>

#include <array>
#include <cerrno>

namespace osfile {
namespace {

std::array<int, 8> pendingFaults{};  // an error number per Call, 0 for none
qint64 writeBudget = -1;             // bytes until writes fail; -1: no limit
int writeBudgetError = 0;
QString refusingFolder;

} // namespace

namespace testing {

bool injectedFault(Call call)
{
    int &error = pendingFaults[size_t(call)];
    if (error == 0)
        return false;
    errno = error;
    error = 0;
    return true;
}

bool refusedForTesting(const QString &path)
{
    if (refusingFolder.isEmpty() || !newFilesRefused(QFileInfo(path).absolutePath()))
        return false;
    errno = EACCES;
    return true;
}

qint64 writableOf(qint64 size)
{
    return writeBudget >= 0 ? qMin(size, writeBudget) : size;
}

bool withinBudget(qint64 written, qint64 wanted)
{
    if (writeBudget < 0)
        return true;
    writeBudget -= written;
    if (written < wanted) {
        errno = writeBudgetError;
        return false;
    }
    return true;
}

} // namespace testing

void failNextForTesting(Call call, int error)
{
    pendingFaults[size_t(call)] = error;
}

void failWritesAfterForTesting(qint64 bytes, int error)
{
    writeBudget = bytes;
    writeBudgetError = error;
}

void refuseNewFilesForTesting(const QString &folderPath)
{
    refusingFolder = folderPath.isEmpty() ? QString() : QFileInfo(folderPath).canonicalFilePath();
}

bool newFilesRefused(const QString &folderPath)
{
    return !refusingFolder.isEmpty() && QFileInfo(folderPath).canonicalFilePath() == refusingFolder;
}

} // namespace osfile
