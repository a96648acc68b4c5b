#pragma once

#include "conflictmerge.h"

#include <QString>

// Conflict copies of the word file joined by the replay of every computer's
// learning history: practice summed exactly, the later correction standing,
// deletions kept. Recorded in the same change: the `Joined` and `Changed`
// entries the replay asks for and a `CopyMerged` entry per copy.
namespace history {

// The join for conflictmerge::mergeCopies. It declines where no history in
// "Verlauf" holds a word, and the copies are then merged by the larger
// counters as before.
conflictmerge::HistoryJoin joinByHistory(const QString &wordFilePath);

} // namespace history
