#pragma once

#include "historyevent.h"

#include <QByteArray>

#include <functional>
#include <optional>
#include <vector>

// The bytes of a history file: 32-byte records, each with its sequence
// number and a CRC-32, an entry's texts in continuation records right behind
// it. Byte for byte in history/README.md.
namespace history {

constexpr qsizetype kHistoryRecordSize = 32;
constexpr qint32 kFormatVersion = 1;

quint32 crc32(const char *data, qsizetype size);

// The first record of every file: the computer it belongs to, sequence 0.
QByteArray encodeHeader(ComputerId computer, double created);

// The records of the entries, numbered from `firstSequence` on; texts are
// cut to 80 bytes, a copy's name to 255. `nextSequence`, when given, gets the
// number after the last one used.
QByteArray encode(const std::vector<Event> &events, quint32 firstSequence, quint32 *nextSequence = nullptr);

struct FileReading
{
    std::optional<ComputerId> computer;  // from the header
    std::vector<Event> events;           // in file order, `computer` not yet set
    int damaged = 0;   // places where bytes were skipped: cut off, damaged, an entry without all its texts
    int unknown = 0;   // whole entries of a kind this version does not know (a newer version wrote them)
};

// An answer as its record gives it, for a reader that folds a lifetime's
// answers without making an entry of each.
struct AnswerSeen
{
    WordKey key = 0;
    double time = 0;
    quint32 sequence = 0;
    qint32 page = 0;
    quint8 outcome = 0;
    Direction direction = Direction::LatinToGerman;
};

// Every whole, undamaged entry of a history file, wherever it stands: a
// damaged or cut-off record is skipped and reading goes on behind it.
FileReading decode(const QByteArray &bytes);
// The same, its entries appended to `reading.events` and its counts added;
// with `keep`, only those it accepts when it sees them (their texts not read
// yet); with `answers`, each whole answer goes there instead, in file order
// with the others.
void decodeInto(const QByteArray &bytes, FileReading &reading,
                const std::function<bool(const Event &)> &keep = {},
                const std::function<void(const AnswerSeen &)> &answers = {});

// The sequence number after the last whole record in the last `tail` bytes
// of a file, or nothing when none of them is whole.
std::optional<quint32> sequenceAfter(const QByteArray &tail);

} // namespace history
