#pragma once

#include "filechange.h"
#include "wordmerge.h"

#include <QList>
#include <QString>
#include <QStringList>

// Conflict copies of the word file merged into it: one more change on the
// path of every change (lock, daily backup, the file replaced as a whole).
// Each merged copy is then moved into "Sicherungen" under its own name, so
// the sync tool carries the merge and the copy's removal to the other
// computer. Killed in between, the copy is merged again at the next run,
// which changes nothing more, and then moved.
namespace conflictmerge {

struct CopyOutcome
{
    enum class State { Merged, Refused, NotTried };

    QString path;
    State state = State::NotTried;
    QString problem;          // why it was refused, or why it could not be moved
    wordmerge::Counts counts;
    bool moved = false;       // now in "Sicherungen"
};

struct Outcome
{
    QList<CopyOutcome> copies;
    bool wroteWordFile = false;

    bool anyRefused() const;
};

// Merges the copies that are word files in one change. `allOrNothing`: a copy
// that cannot be read or is not a word file and nothing is merged. Throws
// FileError (lock, a word file that is missing or ends in an incomplete
// record, writing); nothing is changed or moved then.
Outcome mergeCopies(const QString &wordFilePath, const QStringList &copies, bool allOrNothing,
                    int lockWaitMs = FileChange::kLockWaitMs, StoreNotify notify = {});

// What happened, as one German message; empty when there were no copies.
QString message(const Outcome &outcome);

// The trainer's start: merges the copies found beside the word file and tells
// what happened through `notify`; with no copies nothing is told or written.
// A failure is told too; the copies then stay for the next start.
void mergeAtStart(const QString &wordFilePath, int lockWaitMs, const StoreNotify &notify);

} // namespace conflictmerge
