#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the file layer. It carries the platform's short
// description of what went wrong; the window layer shows it in the error box.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}

    // An error from a failed system call, described by the system's own text.
    static FileError fromErrno(int errorNumber);
    // An error opening a named file; the message names the file, so the user
    // knows which one is missing.
    static FileError forFile(const QString &path, int errorNumber);

    const QString &description() const { return m_description; }
    // The system's error number for an error from `fromErrno`, else 0.
    int errorNumber() const { return m_errorNumber; }

private:
    QString m_description;
    int m_errorNumber = 0;
};
