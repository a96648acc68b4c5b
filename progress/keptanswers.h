#pragma once

#include "progressinput.h"

#include <QString>

// The answers "Lernverlauf" and the teacher's report read, kept in the
// user's cache folder (never in the synced folder) so that a lifetime of
// answers is not decoded at each start: a flat array, valid for the history
// files it was read from and brought up to date with only the bytes each of
// them gained.
namespace progress {

// The answers of the history beside the word file added to `input` exactly
// as addLearningHistory adds them: from the kept copy brought up to date,
// else read whole and kept for the next time. A copy that is damaged, or
// made from files since added, removed, shortened or rewritten, or that a new
// entry joining two words would change, is made again; where none can be
// written (a read-only home, a full disk), the answers are read without one.
// Returns false when there is no history.
bool addKeptAnswers(ProgressInput &input, const QString &wordFilePath);

// Where the copy of a word file's answers is kept.
QString keptAnswersPath(const QString &wordFilePath);

} // namespace progress
