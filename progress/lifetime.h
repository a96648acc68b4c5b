#pragma once

#include "progressinput.h"

#include <QDate>

// A generated lifetime of a pupil for the benchmark, the fuzz seeds and the
// screenshots: words of pages 1 to 60, the first pages learned before the
// history began, and about `answers` answers on two computers over `years`
// years up to `today`. Never linked into a program.
namespace progress {

ProgressInput generatedLifetime(QDate today, int answers = 160000, int years = 8);

// The lifetime as the programs find it on the disk: the word file at
// `wordFilePath` and, in the folder "Verlauf" beside it, one history file per
// computer. The answers given are not recorded, as in every history. Throws
// FileError.
void writeLifetime(const ProgressInput &input, const QString &wordFilePath);

} // namespace progress
