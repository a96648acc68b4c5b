#pragma once

#include "pagefit.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace wordcheck { struct Finding; }

// Every sentence the store tells the user, in one place: the store reports
// what went wrong as a kind, a path and an error number, and these functions
// make the German of it. No system text is glued in: error numbers are told
// in German words of our own.
namespace storemessages {

// The error number in German words, without a full stop: "Die Berechtigung fehlt".
QString errorWords(int errorNumber);
// A sentence naming the file for the errors a user meets when a file is read
// or written: "„x.csv“ ist ein Ordner.", "Der Ordner „y“ ist voll." ...
QString describe(const QString &path, int errorNumber);
// Opening a file the user named: "Die Datei „import.dat“ wurde nicht gefunden." ...
QString cannotOpen(const QString &name, int errorNumber);

// The lock.
QString busy();
QString leftoverLock(const QString &lockPath, const QString &owner);
QString noLockPossible(const QString &folder);
QString nothingChanged(const QString &sentence);

// The change.
QString writeProtected(const QString &path, bool wordFile = true);
QString otherOwner(const QString &path);
QString fullDisk();
QString wordFileUnchanged(const QString &reason);
QString shrankWhileSaving();
QString unconfirmed(const QString &reason);
QString backupFailed(const QString &backupFolder, const QString &reason);
QString folderNotMade(const QString &folder);
QString settingsNotSaved(const QString &path, const QString &reason);

// Recovery of a change cut off in place.
QString journalKeptAside(const QString &wordFile, const QString &keptJournal, bool damaged);
QString journalStuck(const QString &journal, const QString &wordFile, int errorNumber);
QString rollBackFailed(const QString &wordFile, int errorNumber);
QString changeCutOff(const QString &wordFile, int errorNumber);
QString pendingForReading(const QString &wordFile, const QString &reason);
QString noWholeAsideFile(const QString &wordFile);
QString asideFilesKept(const QString &wordFile, const QStringList &kept);

// The word file at start and in the write-back.
QString consistency();
QString pageTooLong(qint32 page, int capacity);
QString tailMovedAside(const QString &wordFile, qint64 bytes, const QString &restFile);
QString notOpen();
QString endsInsideRecord();
QString badPosition();
QString startRollBackFailed(const QString &wordFile, const QString &reason);
enum class StartStep { Lock, Rest, Cut, Reopen };
QString startRepairFailed(StartStep step, const QString &wordFile, const QString &restFile,
                          const QString &reason, bool tailKept);

// The learning history that grows with a change of the word file.
QString historyNotWritten(const QString &path, const QString &reason);

// The merge of conflict copies. A copy is named by its file name.
QString mergeHeading();
QString copyUnreadable(const QString &reason);
QString copyNotWholeRecords();
QString copyHoldsNoWord();
QString copyDamaged(const wordcheck::Finding &finding);
QString wordFileUnreadable(const QString &wordFile, const QString &reason);
QString wordFileEndsIncomplete(const QString &wordFile);
QString wordFileMissing(const QString &wordFile);
// What one copy brought: the counts of the merge and what fitting the pages did.
QString copyTaken(const QString &copy, const wordmerge::Counts &counts, const pagefit::Report &fit);
QString copyBroughtNothing(const QString &copy);
// What the replay of the computers' learning histories made of the copies.
struct ReplayCounts
{
    int added = 0;        // words the file did not hold
    int practised = 0;    // words with more practice now
    bool exact = false;   // of those, some counted from the histories
    int changed = 0;      // words with other texts or another page
    int deleted = 0;      // words deleted on another computer
    int back = 0;         // words deleted here, but practised or changed there later
    int ahead = 0;        // words where a version showed more practice than the histories know
    bool withoutHistory = false;  // words without history were joined by the larger counters
    QList<wordmerge::TwoForms> twoForms;
    QList<pagefit::OneWord> oneWord;  // words of one page and one Latin text, now one word
    QList<pagefit::Move> moved;
};
QString copyReplayed(const QString &copy);
QString replayReport(const ReplayCounts &counts);
QString copyNotMoved(const QString &copy, const QString &reason, bool remembered);
QString copiesMoved(int count);
QString copyMergedBefore(const QString &copy, const QString &moveProblem);
QString copyRefused(const QString &copy, const QString &problem);
QString copyIsWordFile(const QString &copy);
QString copyGone(const QString &copy, bool inBackups);
QString mergeAtStartFailed(const QString &wordFile, const QString &reason);
QString nearMissCopies(const QStringList &names);
// The command `vokabix2-liste merge`.
QString namedCopyMissing(const QString &copy);
QString onlyTheWordFileNamed(const QString &wordFile);
QString noConflictCopy(const QString &wordFile);
QString wordFileNotOpened(const QString &wordFile);
QString nothingWritten();

// Sentences end with a full stop, whatever a reason brought along.
QString sentence(const QString &text);

} // namespace storemessages

// The trainer's write-back joined with a newer state of the word file.
namespace storemessages {

QString pagesChangedMeanwhile(const QList<qint32> &pages);
QString movedForRoom(qint32 from, qint32 to, const QStringList &latin, int capacity);

} // namespace storemessages
