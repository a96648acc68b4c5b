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

QString FileError::describe(const QString &path, int errorNumber)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    switch (errorNumber) {
    case ENOSPC:
        if (info.exists() && !info.isFile() && !info.isDir())  // a device, such as /dev/full
            return QStringLiteral("\u201e%1\u201c ist voll.").arg(path);
        return QStringLiteral("Der Ordner \u201e%1\u201c ist voll.").arg(folder);
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Der Speicherplatz, der Ihnen im Ordner \u201e%1\u201c zusteht, ist aufgebraucht.").arg(folder);
#endif
    case EFBIG:
        return QStringLiteral("\u201e%1\u201c wird zu groß für den Datenträger.").arg(path);
    case EISDIR:
        return QStringLiteral("\u201e%1\u201c ist ein Ordner.").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Für \u201e%1\u201c fehlt die Berechtigung.").arg(path);
    case ENOENT:
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("Den Ordner \u201e%1\u201c gibt es nicht.").arg(folder);
        return QStringLiteral("\u201e%1\u201c gibt es nicht.").arg(path);
    case ENOTDIR:
        return QStringLiteral("Im Pfad \u201e%1\u201c steht eine Datei, wo ein Ordner sein müsste.").arg(path);
    case EROFS:
        return QStringLiteral("\u201e%1\u201c liegt auf einem schreibgeschützten Datenträger.").arg(path);
    case ENAMETOOLONG:
        return QStringLiteral("Der Name \u201e%1\u201c ist zu lang.").arg(path);
    case EIO:
        return QStringLiteral("Beim Zugriff auf \u201e%1\u201c meldet der Datenträger einen Fehler.").arg(path);
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("\u201e%1\u201c wird gerade benutzt.").arg(path);
    default:
        return QStringLiteral("\u201e%1\u201c: %2").arg(path, fromErrno(errorNumber).description());
    }
}
