#pragma once

#include "twort.h"

#include <QList>
#include <QString>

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
