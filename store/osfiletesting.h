#pragma once

#include "osfile.h"

// The faults a test can plant in the store's system calls (osfile.h), kept
// apart from the calls so that every system's implementation shares them.
// Each sets errno as the failed call would.
namespace osfile::testing {

// True, with errno set, when a test asked `call` to fail once now.
bool injectedFault(Call call);
// True, with errno EACCES, when `path` lies in the folder a test made refuse new files.
bool refusedForTesting(const QString &path);
// How many of `size` bytes a write may put down before the planted full disk.
qint64 writableOf(qint64 size);
// Counts `written` of the `wanted` bytes against that budget; false, with its
// error in errno, when the budget cut the write short.
bool withinBudget(qint64 written, qint64 wanted);

} // namespace osfile::testing
