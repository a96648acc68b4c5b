#pragma once

#include "twort.h"

#include <QByteArray>

#include <vector>

// The rules of the write-back over records, without the file: what the pupil
// did to the loaded words, and what becomes of each record of the word file.
namespace writeback {

// The loaded records the pupil changed or removed (`loaded`) and the changed
// or new records (`working`). Records without Latin text are on neither list:
// they are never written.
struct Changes
{
    std::vector<TWort> working;
    std::vector<TWort> loaded;

    bool empty() const { return working.empty() && loaded.empty(); }
};

// Unchanged words drop out: each working record with the first equal, still
// unpaired loaded record.
Changes changesOf(std::vector<TWort> working, std::vector<TWort> loaded);

// Where the walk sends each record of the file, in file order, and then the
// records appended at the end.
class Output
{
public:
    virtual ~Output() = default;
    virtual void keep(const TWort &record) = 0;  // stays as it is
    virtual void put(const TWort &record) = 0;   // written: in place of a record, or appended
    virtual void drop() = 0;                     // a record left out
};

// Walks the whole records of `file`: a record equal to a loaded record of
// `changes` is replaced by the first working record with its Latin text, or
// dropped when there is none; every other record stays; the working records
// left over are appended in their order. Returns how often a file record
// equalled a working record that should have dropped out before (the
// consistency message).
int apply(const QByteArray &file, Changes changes, Output &out);

} // namespace writeback
