#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the file layer: what went wrong as a sentence for the
// user, with the file it concerns and the system's error number where there
// are such. Every sentence comes from storemessages; the window layer shows
// it in the error box.
class FileError : public std::runtime_error
{
public:
    explicit FileError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description) {}

    // A failed system call, told without a file: "Die Berechtigung fehlt."
    static FileError fromErrno(int errorNumber);
    // A failed system call on `path`, told with the file's name.
    static FileError at(const QString &path, int errorNumber);
    // An error opening a named file; the message names the file by its name
    // alone, so the user knows which one is missing.
    static FileError forFile(const QString &path, int errorNumber);

    // A German sentence naming the file for the errors a user meets when a
    // file is read or written: "„x.csv“ ist ein Ordner.", "Der Ordner „y“
    // ist voll." ...
    static QString describe(const QString &path, int errorNumber);

    const QString &description() const { return m_description; }
    // The system's error number, else 0.
    int errorNumber() const { return m_errorNumber; }
    // The file the error is about, where it was told with one.
    const QString &path() const { return m_path; }

private:
    QString m_description;
    QString m_path;
    int m_errorNumber = 0;
};
