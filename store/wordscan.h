#pragma once

#include "twort.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

// Reads a word file without changing it, for every program that only shows
// or prints its words.

// Calls `take` for each word (kind 'L') of the pages given (all when none),
// in file order, reading the file in blocks through the store's own calls:
// on Windows they let a change replace the file meanwhile, which a plain open
// would make fail. An incomplete record at the end is not read. Throws
// FileError.
void forEachWordIn(const QString &wordFilePath, const QList<qint32> &pages,
                   const std::function<void(const TWort &)> &take);

// As forEachWordIn, with each word's place: the number of its record among all
// records of the file. Gives the number of whole records read.
qint64 forEachPlacedWordIn(const QString &wordFilePath, const QList<qint32> &pages,
                           const std::function<void(const TWort &, qint64)> &take);

// The records at the places given, read where they lie: for the few words of a
// scan that are wanted whole. A place beyond the end gives an empty record;
// `records`, when given, gets the number of whole records the file holds after
// the reading. Throws FileError.
QVector<TWort> readRecordsAt(const QString &wordFilePath, const QList<qint64> &places, qint64 *records = nullptr);
