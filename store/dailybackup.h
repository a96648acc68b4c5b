#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The copies of the word file in the folder "Sicherungen" beside it: one for
// each calendar day on which the file was changed, as it was before that day's
// first change, named "vokabix2-JJJJ-MM-TT.dat"; the newest ten real days up
// to today are kept, by the date in the name. Where the word file is a link,
// the folder is beside the link and the copy is of the file it points to.
namespace dailybackup {

constexpr int kKept = 10;

QString folderFor(const QString &wordFilePath);
QString pathFor(const QString &wordFilePath, QDate day);

// What one call made, so a change that fails afterwards can take it back.
struct Made
{
    QString file;           // empty: today's copy was there already
    QString createdFolder;  // the folder, when this call created it
};

// Takes today's copy unless there is one. `mayShare`: the word file is never written in place from now on (it is
// replaced as a whole), so the copy may be a second name for its bytes
// instead of a second set of them. Throws FileError when no copy could be made.
Made takeIfFirstToday(const QString &wordFilePath, bool mayShare);
// Before the word file is written in place: where today's copy is a second
// name of the word file (a change killed after the copy and before its
// replacement), that name goes, so the next `takeIfFirstToday` makes a real copy.
void unshare(const QString &wordFilePath);
// Removes what `takeIfFirstToday` made.
void takeBack(const Made &made);
// Removes all copies of days up to today but the newest ten, and the
// temporary files of copies killed half-way; called once a change that took a
// new copy has been made. Names without a real date and days after today stay.
void removeOld(const QString &wordFilePath);

// True only the first time in a program run: a failed backup is told once.
bool firstFailureThisRun();

// Tests choose the day and start a new program run.
void setTodayForTesting(std::function<QDate()> today);
void resetForTesting();

} // namespace dailybackup
