#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

// What the fuzz targets share (header only: they link no test library).
namespace fuzzsupport {

// A failed check ends the run, so that the fuzzer keeps the input.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// The one working folder of a fuzz target's process, in memory where the
// system has /dev/shm: every input writes files, and on a disk that would be
// what limits the fuzzer's speed. Removed when the process ends.
inline const QTemporaryDir &memoryFolder(const QString &target)
{
    static const QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                          ? QStringLiteral("/dev/shm/%1-XXXXXX").arg(target)
                                          : QDir::tempPath() + QStringLiteral("/%1-XXXXXX").arg(target));
    require(folder.isValid());
    return folder;
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    require(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(file.write(bytes) == bytes.size());
}

} // namespace fuzzsupport
