#pragma once

#include "historyevent.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// The folder "Verlauf" beside the word file: one history file per computer,
// "<computer id>.verlauf", which only that computer appends to. A sync tool
// thus never meets two versions of one file; its copies of one (a conflict
// copy, a file that arrives twice) only repeat entries, which count once.
class FileChange;

namespace history {

QString folderFor(const QString &wordFilePath);
QString fileFor(const QString &wordFilePath, ComputerId computer);

struct Reading
{
    // Every entry of every file, each (computer, sequence) once, in replay
    // order (`earlier`).
    std::vector<Event> events;
    int damaged = 0;       // places skipped in all files
    int unknown = 0;       // entries of a newer version
    int clashes = 0;       // one (computer, sequence) with two contents: two computers with one id; both kept
    QStringList unreadable;  // files that could not be read or name no computer, with the reason
};

// All history files of the folder: names ending in ".verlauf" (a sync tool's
// conflict copy of one ends so too). The computer is the one in the file's
// first record, else the 16 digits its name starts with.
Reading read(const QString &folder);

// The words some history began (a `Created` entry) or joined with another
// (`Joined`): a writer gives any other word its beginning before its first
// entry. Kept by a writer for its whole run: each call reads only what the
// files gained since the one before (all again where one became shorter).
class WordsWithHistory
{
public:
    const QSet<WordKey> &in(const QString &folder);

private:
    QString m_folder;
    QHash<QString, qint64> m_read;  // bytes read of each file
    QSet<WordKey> m_words;
};

// Puts the entries (their computers set) in replay order, each (computer,
// sequence) once; counts the clashes.
void putInReplayOrder(Reading &reading);

// One file's bytes given by name, for readers that have them at hand.
struct NamedBytes
{
    QString name;
    QByteArray bytes;
};
Reading read(const std::vector<NamedBytes> &files);

// Appends the entries to this computer's file, which is made with its first
// record when missing, and puts them on the disk before it returns. A file
// cut off in the middle of a record first gets zeros up to a whole record,
// so that what follows stands where readers look. On its own, outside any
// change of the word file; throws FileError.
void appendAndSync(const QString &wordFilePath, ComputerId computer, const std::vector<Event> &events, double now);

// The same as part of a change of the word file: appended under its lock
// before its commit, and gone again where the change is not committed
// (FileChange::growAlongside). Call before the change's first output.
void appendInChange(FileChange &change, const QString &wordFilePath, ComputerId computer, std::vector<Event> events,
                    double now);

} // namespace history
