#pragma once

#include "osfile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Writing a file over in place, for a folder that takes no new file, without
// ever leaving a mixture: before the first byte is overwritten, a journal in
// the user's cache folder is put on the disk. It names the file by its
// resolved path and holds the old bytes from the first difference on, the new
// ones, the old and new length and a hash of the bytes before the difference,
// so that recovery can tell whether the file still holds what the cut-off
// change left (the old bytes, the new ones, or a mixture of the two) or
// something someone wrote since. Only in the first case is the file touched.
namespace changejournal {

struct Journal
{
    QByteArray path;  // the resolved path of the file, as the system names it
    qint64 oldSize = 0;
    qint64 newSize = 0;
    qint64 from = 0;         // the first byte that differs
    QByteArray frontHash;    // SHA-1 of the bytes before `from`
    QByteArray oldBytes;     // [from, oldSize)
    QByteArray newBytes;     // [from, newSize)
};

QByteArray encode(const Journal &journal);
// Nothing for bytes that are no whole, undamaged journal.
std::optional<Journal> decode(const QByteArray &bytes);

// What a file holds, measured against a journal.
enum class Match {
    Old,      // exactly the content before the change
    New,      // exactly the content the change wrote
    Mixture,  // old and new bytes of that change, torn by a kill or power cut
    Other,    // anything else: changed since, or another file
};
// Whether a file of this length can be what the journal's change left.
bool sizeFits(const Journal &journal, qint64 size);
Match compare(const Journal &journal, const QByteArray &file);

// What the recovery of one word file found.
struct Recovery
{
    enum class State {
        Nothing,     // no journal of this file
        RolledBack,  // a mixture was set back to the old content
        Settled,     // the file held the old or the new content; the journal went
        KeptAside,   // the file holds something else: untouched, journal kept for inspection
        Stuck,       // a journal that cannot be removed; no change in place until it goes
    };
    State state = State::Nothing;
    QString message;  // for KeptAside and Stuck: one sentence for the user
};

// Under the change's lock: looks for a journal of the file at `path`
// (resolved), and for one left under an older name of it (a renamed
// folder), and settles it as above. `file` is an open handle of the file,
// or kNoHandle where there is none. Throws FileError when a mixture cannot
// be rolled back.
Recovery recover(const QString &path, osfile::Handle file);

// True when a journal may wait for the file at `path`: one of its own, or any
// other one that a look at the file could match. Cheap; takes no lock.
bool pending(const QString &path);

// Makes the file (open as `file`, at resolved `path`) hold `content`,
// writing only from its first difference on. Throws FileError; the file is
// its old content then, unless the error says that the journal stays. A
// journal that cannot be removed after the change stood is told in the
// returned sentence (empty when all went well).
QString writeOver(const QString &path, osfile::Handle file, const QByteArray &content);

// The user's cache folder for journals: absolute, the same for every program
// of the user (a relative XDG_CACHE_HOME is not used).
QString folder();
// Makes the folder and those above it that are missing; false with the
// system's error when that failed.
bool makeFolders(const QString &path);
// Where the journal of the file at resolved `path` lies.
QString journalPathFor(const QString &path);

} // namespace changejournal
