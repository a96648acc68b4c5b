#pragma once

#include "dueplan.h"
#include "historyevent.h"

#include <QString>

#include <vector>

// The dates of class tests, kept as entries of the learning history so that
// they reach the other computer with it.
namespace schedule {

// The entry that keeps a class test (pages in either order), or, with
// `cancel`, calls off every test kept for that day: its pages run backwards
// (first page above the last).
history::Event testDateEntry(const TestDate &test, bool cancel = false);

// The class tests the entries keep, in replay order: each entry with its
// first page at most its last adds a test; one with its first page above its
// last calls off every test of that day kept before it. Repeats of one test
// count once; in date order.
QList<TestDate> testDatesOf(const std::vector<history::Event> &events);

// Keeps the entry in this computer's history beside the word file, under the
// word file's lock, so that no change of another program appends at the same
// moment. Throws FileError; false when this computer has no id (its settings
// folder takes none).
bool recordTestDate(const QString &wordFilePath, const TestDate &test, bool cancel = false);

} // namespace schedule
