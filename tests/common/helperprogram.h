#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

// A program a test starts, by the path the build gave it. A Windows build
// gives only the name: it puts every program into one folder, and a path of
// the build machine means nothing where the tests run (under Wine, say).
inline QString helperProgram(const char *path)
{
    const QString given = QString::fromUtf8(path);
#ifdef Q_OS_WIN
    return QDir(QCoreApplication::applicationDirPath()).filePath(given);
#else
    return given;
#endif
}
