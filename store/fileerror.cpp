/*
 * Builds each FileError from a storemessages sentence and stores the system error number, plus the
 * path where one is given, so callers can test the cause apart from the wording.
 */
#include "fileerror.h"

#include "storemessages.h"

#include <QFileInfo>

#include <cerrno>

FileError FileError::fromErrno(int errorNumber)
{
    FileError error(storemessages::errorWords(errorNumber) + u'.');
    error.m_errorNumber = errorNumber;
    return error;
}

FileError FileError::at(const QString &path, int errorNumber)
{
    FileError error(describe(path, errorNumber));
    error.m_errorNumber = errorNumber;
    error.m_path = path;
    return error;
}

FileError FileError::forFile(const QString &path, int errorNumber)
{
    // Only the last part of the path goes into the message: "a/b/x.csv" is told as "x.csv".
    FileError error(storemessages::cannotOpen(QFileInfo(path).fileName(), errorNumber));
    error.m_errorNumber = errorNumber;
    error.m_path = path;
    return error;
}

QString FileError::describe(const QString &path, int errorNumber)
{
    return storemessages::describe(path, errorNumber);
}
