#pragma once

#include "filechange.h"
#include "pagefit.h"
#include "wordmerge.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Conflict copies of the word file merged into it: one more change on the
// path of every change (lock, daily backup, the file replaced as a whole).
// Each merged copy is then moved into "Sicherungen" under its own name, so
// the sync tool carries the merge and the copy's removal to the other
// computer. Killed in between, the copy is merged again at the next run,
// which changes nothing more, and then moved. A copy that cannot be moved is
// remembered by its fingerprint (mergedcopies) and never merged again.
//
// Guards: the word file itself (by any name or link) is never taken as its
// copy; a copy whose records no program of this system makes (wordcheck) is
// refused whole; after each copy the pages are fitted (pagefit), so no page
// holds two words of one Latin text or more than 101 words.
namespace conflictmerge {

// Where the computers keep learning histories, the copies are joined by the
// replay of those (history/historymerge) instead of by wordmerge's rules; the
// programs give it, as the store does not read histories.
struct HistoryJoined
{
    QByteArray words;                          // the merged word file
    QString report;                            // what it took, in German sentences
    std::function<void(FileChange &)> record;  // its history entries, appended in the change
};
// Nothing where there is no history to replay.
using HistoryJoin = std::function<std::optional<HistoryJoined>(const QByteArray &wordFile,
                                                               const std::vector<QByteArray> &copies,
                                                               const QStringList &copyPaths)>;

struct CopyOutcome
{
    enum class State {
        Merged,
        MergedBefore,   // its fingerprint was merged before: only moved
        Refused,
        WordFileItself,
        Gone,           // gone when the lock was taken (another run took it)
        NotTried,
    };

    QString path;
    State state = State::NotTried;
    QString problem;          // why it was refused, or why it could not be moved
    wordmerge::Counts counts;  // what it brought, after the pages were fitted
    pagefit::Report fit;
    bool tookSomething = false;  // the word file is other for it
    bool moved = false;       // now in "Sicherungen"
    bool remembered = false;  // not moved, but its fingerprint kept
    bool byHistory = false;   // joined by the replay of the histories
};

struct Outcome
{
    QList<CopyOutcome> copies;
    bool wroteWordFile = false;
    QString historyReport;    // what the replay took, where it joined the copies

    bool anyRefused() const;
    bool all(CopyOutcome::State state) const;
};

// Merges the copies that are word files in one change. `allOrNothing`: a copy
// that cannot be read or is not a word file and nothing is merged; otherwise
// the others are. With `join`, the copies are joined by it where it does not
// decline (the histories' replay), by wordmerge otherwise. Throws
// FileError (lock, a word file that is missing or ends in an incomplete
// record, writing); nothing is changed or moved then.
Outcome mergeCopies(const QString &wordFilePath, const QStringList &copies, bool allOrNothing,
                    int lockWaitMs = FileChange::kLockWaitMs, StoreNotify notify = {}, const HistoryJoin &join = {});

// What happened, as one German message; empty when there were no copies.
QString message(const Outcome &outcome);

// The hint for files beside the word file whose names only look like a
// copy's (conflictcopies::nearMisses); empty when there are none.
QString nearMissHint(const QString &wordFilePath);

// The trainer's start: merges the copies found beside the word file and tells
// what happened through `notify`; with no copies nothing is told or written.
// A failure is told too; the copies then stay for the next start.
void mergeAtStart(const QString &wordFilePath, int lockWaitMs, const StoreNotify &notify, const HistoryJoin &join = {});

} // namespace conflictmerge
