#pragma once

#include "computerid.h"
#include "wordkey.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <bit>
#include <tuple>

// One entry of a computer's learning history, as the reader hands it on and
// the writer takes it. Which fields count depends on the kind; the others
// stay at their defaults. The byte layout is in history/README.md.
namespace history {

using computerid::ComputerId;
using wordkey::WordKey;

enum class Kind : quint8 {
    Answer = 2,      // a question ended: key, time, outcome, direction
    Created = 3,     // a word came into the history: key, time, page, texts, counters
    Changed = 4,     // its texts or page changed: key, time, page, the new texts
    Deleted = 5,     // key, time
    Joined = 6,      // the words `key` and `otherKey` are one word from now on
    CopyMerged = 7,  // a sync tool's copy was merged: key = its fingerprint, text = its name
    TestDate = 8,    // kept for a date of a class test: time, pages `page` to `lastPage`
};

enum class Direction : quint8 { LatinToGerman = 0, GermanToLatin = 1 };

// How a question ended: right at try 1, 2 or 3, or failed three times.
constexpr quint8 kFailed = 4;

struct Event
{
    Kind kind = Kind::Answer;
    ComputerId computer = 0;  // from the file, not from the record
    quint32 sequence = 0;     // counted per computer; (computer, sequence) is the entry's key
    WordKey key = 0;
    double time = 0;          // a date/time double, as in the word file
    qint32 page = 0;

    quint8 outcome = 0;       // Answer: 1, 2, 3 or kFailed
    Direction direction = Direction::LatinToGerman;

    // Created: true for a word the word file held before its history began;
    // `counters` are then what it had been answered until then.
    bool beforeHistory = false;
    std::array<quint16, 4> counters{};  // Richtig1, Richtig2, Richtig3, Falsch

    // Created, Changed: Windows-1252, at most 80 bytes each. CopyMerged: the
    // copy's name (UTF-8) in `latin`.
    QByteArray latin, german, extra;

    WordKey otherKey = 0;     // Joined
    qint32 lastPage = 0;      // TestDate

    bool operator==(const Event &) const = default;
};

// The order of the replay: by time, then by computer and sequence, so that
// every reader puts the same entries in the same order.
// A time that is not a number (a damaged clock) has its place too.
inline quint64 timeOrder(double time)
{
    const quint64 bits = time == 0.0 ? 0 : std::bit_cast<quint64>(time);
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}
inline bool earlier(const Event &a, const Event &b)
{
    return std::make_tuple(timeOrder(a.time), a.computer, a.sequence)
         < std::make_tuple(timeOrder(b.time), b.computer, b.sequence);
}

} // namespace history
