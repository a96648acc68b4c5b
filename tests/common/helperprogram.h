#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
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

// How a helper program ended: its exit code (-1 when it did not end by
// itself within a minute), what it printed and what it said.
struct ProgramOutcome
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs `program` in `folder` with the environment given (the test's own when
// empty) and waits for it.
inline ProgramOutcome runProgram(const QString &program, const QStringList &arguments, const QString &folder,
                                 const QProcessEnvironment &environment = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!environment.isEmpty())
        process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramOutcome outcome;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished(5000);
        return outcome;
    }
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}
