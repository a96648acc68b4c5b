#pragma once

#include "dueplan.h"
#include "twort.h"

#include <QString>
#include <QVector>

// Today's due words of a word file, from the file and the learning history
// of every computer beside it.
namespace schedule {

// The most words one practice run of due words takes: as many as a review.
constexpr int kDueCap = 99;

struct DueToday
{
    QList<DueWord> due;       // most urgent first; `key` is the record's place in the file
    QVector<TWort> records;   // the record of each due word, in the same order
    QList<TestDate> tests;    // the class tests kept in the histories
    QList<qint32> pages;      // the page of every word of the file, in file order
};

// Reads the word file and every history beside it, folds each word's answers
// into its memory state and plans. A word's answers are those its key has in
// the histories (the first word of the file with that key takes them); the
// answers its counters hold beyond those (given before the history began, or
// where no history was kept) are seeded from the counters as answered before
// its first entry. The fold is kept in the user's cache folder (historyfold.h).
// Throws FileError.
DueToday readDueToday(const QString &wordFilePath, const QDate &today, int cap = kDueCap);

} // namespace schedule
