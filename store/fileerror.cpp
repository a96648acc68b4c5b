#include "fileerror.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

FileError FileError::fromErrno(int errorNumber)
{
    // strerror speaks the user's language once the application has set the locale.
    FileError error(QString::fromLocal8Bit(std::strerror(errorNumber)));
    error.m_errorNumber = errorNumber;
    return error;
}

FileError FileError::forFile(const QString &path, int errorNumber)
{
    const QString name = QFileInfo(path).fileName();
    if (errorNumber == ENOENT)
        return FileError(QStringLiteral("Die Datei \u201e%1\u201c wurde nicht gefunden.").arg(name));
    return FileError(QStringLiteral("Die Datei \u201e%1\u201c kann nicht geöffnet werden: %2")
                         .arg(name, fromErrno(errorNumber).description()));
}
