#pragma once

#include "historyevent.h"
#include "twort.h"

#include <QVector>

class FileChange;

// History entries made from word records, for the writers of the word file.
namespace history {

// A word entered (Created: its page, texts and counters), corrected (Changed:
// the new page and texts) or deleted (Deleted) at `time`.
Event entryFor(Kind kind, const TWort &word, double time);

// The words an import appends, as Created entries in this computer's history,
// appended in `change` (nothing where this computer has no id).
void recordImportInChange(FileChange &change, const QString &wordFilePath, const QVector<TWort> &records, double time);

} // namespace history
