/*
 * Encodes and decodes history files as fixed-size records, each sealed by a CRC-32 of its first 28
 * bytes stored right after them. An entry is a head record (kind, detail, sequence, key, time,
 * page) followed by continuation records. These carry its payload 20 bytes at a time, with
 * sequence numbers that go on from the head's. `decodeInto` walks the bytes and checks seals four
 * records ahead with `SealedAhead`. Through damage it searches byte by byte for the next sealed
 * record, and counts damaged places and unknown kinds. `sequenceAfter` finds the number the next
 * entry gets from a file's tail.
 */
#include "historyrecord.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace history {
namespace {

constexpr quint8 kHeader = 1;
constexpr quint8 kContinuation = 15;
// Continuation bytes 8 to 27 hold the payload, which is what the 20 here stands for.
constexpr qsizetype kPayload = 20;      // bytes of an entry's texts per continuation record
constexpr qsizetype kCheckedBytes = 28; // the CRC covers everything before it
// Texts are cut to 80 bytes. A length is stored in one byte, so 255 is the most any text may take.
constexpr int kMaxText = 80;
constexpr int kMaxName = 255;

// Eight tables, so that a record's 28 bytes take 4 steps of 8 bytes and one
// of 4: every record of a lifetime's history is checked at each reading.
constexpr std::array<std::array<quint32, 256>, 8> makeCrcTables()
{
    // Table 0 is the usual byte-wise CRC table. Table t gives the CRC of byte n followed by t zero
    // bytes, so eight independent lookups cover eight bytes.
    std::array<std::array<quint32, 256>, 8> tables{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (quint32 n = 0; n < 256; ++n) {
        for (int t = 1; t < 8; ++t)
            tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    }
    return tables;
}
// Built at compile time, so no table setup runs at start-up.
constexpr auto kCrc = makeCrcTables();

quint32 wordAt(const quint8 *b)
{
    // Little-endian whatever the host, matching the byte order the CRC consumes.
    return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
}

// The CRC `c` carried over the next eight bytes, or over the next four.
quint32 crcStep8(quint32 c, const quint8 *b)
{
    // The first four bytes are folded into the running CRC; the last four are looked up alone.
    // Each byte uses the table for its distance from the end.
    const quint32 low = c ^ wordAt(b);
    return kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^ kCrc[4][low >> 24]
         ^ kCrc[3][b[4]] ^ kCrc[2][b[5]] ^ kCrc[1][b[6]] ^ kCrc[0][b[7]];
}
quint32 crcStep4(quint32 c, const quint8 *b)
{
    const quint32 low = c ^ wordAt(b);
    return kCrc[3][low & 0xFF] ^ kCrc[2][(low >> 8) & 0xFF] ^ kCrc[1][(low >> 16) & 0xFF] ^ kCrc[0][low >> 24];
}

// memcpy allows the unaligned offsets, with values in host byte order.
template<typename T>
void put(char *record, qsizetype at, T value)
{
    std::memcpy(record + at, &value, sizeof value);
}

template<typename T>
T get(const char *record, qsizetype at)
{
    T value;
    std::memcpy(&value, record + at, sizeof value);
    return value;
}

void seal(char *record)
{
    put(record, kCheckedBytes, crc32(record, kCheckedBytes));
}

bool sealed(const char *record)
{
    return get<quint32>(record, kCheckedBytes) == crc32(record, kCheckedBytes);
}

// The checks of records standing one behind the other, four at a time: a
// record's steps wait for each other, four records' steps do not.
class SealedAhead
{
public:
    // Answers from a cached block of four when at lies on a record boundary inside it. Otherwise
    // it checks four records from at, or only the one record when four would run past size.
    // Example: at=0 checks records 0–3, at=3 records hits m_sealed[3], and at=4 records starts a
    // new block.
    bool sealedAt(const char *data, qsizetype size, qsizetype at)
    {
        const qsizetype step = at - m_from;
        if (step < 0 || step >= kAhead * kHistoryRecordSize || step % kHistoryRecordSize != 0) {
            if (at + kAhead * kHistoryRecordSize > size)
                return sealed(data + at);
            check(data + at);
            m_from = at;
            return m_sealed[0];
        }
        return m_sealed[step / kHistoryRecordSize];
    }

private:
    static constexpr int kAhead = 4;

    void check(const char *first)
    {
        quint32 c[kAhead];
        const quint8 *p[kAhead];
        for (int k = 0; k < kAhead; ++k) {
            c[k] = 0xFFFFFFFFu;
            p[k] = reinterpret_cast<const quint8 *>(first + k * kHistoryRecordSize);
        }
        // Bytes 0–23 take three eight-byte steps, done for all four records in turn so their
        // lookups do not wait on each other.
        for (int at = 0; at < 24; at += 8) {
            for (int k = 0; k < kAhead; ++k)
                c[k] = crcStep8(c[k], p[k] + at);
        }
        for (int k = 0; k < kAhead; ++k) {
            // Bytes 24–27 in one four-byte step, then the final inversion, as in crc32.
            c[k] = crcStep4(c[k], p[k] + 24) ^ 0xFFFFFFFFu;
            m_sealed[k] = get<quint32>(first + k * kHistoryRecordSize, kCheckedBytes) == c[k];
        }
    }

    // Starts a whole block before zero, so the first call always checks a fresh block.
    qsizetype m_from = -kAhead * kHistoryRecordSize;
    bool m_sealed[kAhead] = {};
};

void appendText(QByteArray &payload, const QByteArray &text, int most)
{
    // Longer text is cut without notice; the length byte holds the cut size.
    const QByteArray cut = text.left(most);
    payload.append(char(quint8(cut.size())));
    payload.append(cut);
}

// The bytes an entry carries beyond its first record.
QByteArray payloadOf(const Event &e)
{
    // Example: `Created` with Latin of 3 bytes, German of 6 and no extra takes 8 + 4 + 7 + 1 = 20
    // bytes, which is one continuation record.
    QByteArray payload;
    switch (e.kind) {
    case Kind::Created:
        for (quint16 c : e.counters)
            payload.append(reinterpret_cast<const char *>(&c), sizeof c);
        [[fallthrough]];
    case Kind::Changed:
        appendText(payload, e.latin, kMaxText);
        appendText(payload, e.german, kMaxText);
        appendText(payload, e.extra, kMaxText);
        break;
    case Kind::Joined:
        payload.append(reinterpret_cast<const char *>(&e.otherKey), sizeof e.otherKey);
        break;
    case Kind::CopyMerged:
        appendText(payload, e.latin, kMaxName);
        break;
    case Kind::TestDate:
        payload.append(reinterpret_cast<const char *>(&e.lastPage), sizeof e.lastPage);
        break;
    case Kind::Answer:
    case Kind::Deleted:
        break;
    }
    return payload;
}

// Reads the payload back; false when it does not fit its kind.
class PayloadReader
{
public:
    // Holds a reference, so the bytes must outlive the reader.
    explicit PayloadReader(const QByteArray &bytes) : m_bytes(bytes) {}

    template<typename T>
    bool number(T &value)
    {
        if (m_at + qsizetype(sizeof value) > m_bytes.size())
            return false;
        value = get<T>(m_bytes.constData(), m_at);
        m_at += sizeof value;
        return true;
    }
    bool text(QByteArray &value, int most)
    {
        quint8 length = 0;
        // A length above `most` is rejected, and such an entry counts as damaged.
        if (!number(length) || length > most || m_at + length > m_bytes.size())
            return false;
        value = m_bytes.mid(m_at, length);
        m_at += length;
        return true;
    }
    // Whatever follows up to the end of the last record is zero.
    bool rest() const
    {
        // The padding of the last continuation must be zero; any other byte rejects the whole
        // entry.
        return std::all_of(m_bytes.begin() + m_at, m_bytes.end(), [](char c) { return c == 0; });
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

bool readPayload(Event &e, const QByteArray &bytes)
{
    PayloadReader in(bytes);
    bool ok = true;
    switch (e.kind) {
    case Kind::Created:
        // The counters come first for `Created`; the texts follow through the fallthrough.
        for (quint16 &c : e.counters)
            ok = ok && in.number(c);
        [[fallthrough]];
    case Kind::Changed:
        ok = ok && in.text(e.latin, kMaxText) && in.text(e.german, kMaxText) && in.text(e.extra, kMaxText);
        break;
    case Kind::Joined:
        ok = in.number(e.otherKey);
        break;
    case Kind::CopyMerged:
        ok = in.text(e.latin, kMaxName);
        break;
    case Kind::TestDate:
        ok = in.number(e.lastPage);
        break;
    case Kind::Answer:
    case Kind::Deleted:
        break;
    }
    return ok && in.rest();
}

bool knownKind(quint8 kind)
{
    return kind >= quint8(Kind::Answer) && kind <= quint8(Kind::TestDate);
}

// An answer's record, where its fields make sense.
bool readAnswer(const char *r, AnswerSeen &a)
{
    // Byte 1 is the outcome, 1 to kFailed; byte 2 the direction, 0 or 1; byte 3 must be zero.
    a.outcome = quint8(r[1]);
    a.direction = Direction(quint8(r[2]));
    a.sequence = get<quint32>(r, 4);
    a.key = get<quint64>(r, 8);
    a.time = get<double>(r, 16);
    a.page = get<qint32>(r, 24);
    return a.outcome >= 1 && a.outcome <= kFailed && quint8(r[2]) <= 1 && r[3] == 0;
}

// The first record's own fields of an entry; false when they make no sense.
bool readHead(const char *r, Event &e)
{
    e.kind = Kind(quint8(r[0]));
    e.sequence = get<quint32>(r, 4);
    e.key = get<quint64>(r, 8);
    e.time = get<double>(r, 16);
    e.page = get<qint32>(r, 24);
    // For non-answers byte 2 holds the continuation count, which is checked by the caller, not
    // here.
    const auto detail = quint8(r[1]);
    switch (e.kind) {
    case Kind::Answer: {
        AnswerSeen answer;
        const bool sensible = readAnswer(r, answer);
        e.outcome = answer.outcome;
        e.direction = answer.direction;
        return sensible;
    }
    case Kind::Created:
        // Bit 0 of the detail marks counters from before the history; no other bit may be set.
        e.beforeHistory = detail & 1;
        return detail <= 1 && r[3] == 0;
    default:
        return detail == 0 && r[3] == 0;
    }
}

} // namespace

quint32 crc32(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const quint8 *>(data);
    quint32 c = 0xFFFFFFFFu;
    // A record's 28 bytes take three eight-byte steps and four single bytes, which gives the value
    // SealedAhead computes.
    for (; size >= 8; size -= 8, p += 8)
        c = crcStep8(c, p);
    for (; size > 0; --size, ++p)
        c = kCrc[0][(c ^ *p) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

QByteArray encodeHeader(ComputerId computer, double created)
{
    // The sequence field stays zero, and decodeInto takes a header's computer only then.
    QByteArray record(kHistoryRecordSize, '\0');
    char *r = record.data();
    r[0] = char(kHeader);
    put(r, 8, computer);
    put(r, 16, created);
    put(r, 24, kFormatVersion);
    seal(r);
    return record;
}

QByteArray encode(const std::vector<Event> &events, quint32 firstSequence, quint32 *nextSequence)
{
    QByteArray out;
    quint32 sequence = firstSequence;
    for (const Event &e : events) {
        const QByteArray payload = payloadOf(e);
        const qsizetype parts = (payload.size() + kPayload - 1) / kPayload;
        // Each entry takes 1 + parts records and parts + 1 sequence numbers. Example: a 20-byte
        // payload with firstSequence 7 gets head 7, continuation 8, next 9.
        QByteArray records((1 + parts) * kHistoryRecordSize, '\0');
        char *r = records.data();
        r[0] = char(e.kind);
        // Answers keep outcome and direction in bytes 1–2 and, with an empty payload, have no
        // continuation.
        if (e.kind == Kind::Answer) {
            r[1] = char(e.outcome);
            r[2] = char(e.direction);
        } else {
            r[1] = char(e.kind == Kind::Created && e.beforeHistory ? 1 : 0);
            r[2] = char(quint8(parts));
        }
        put(r, 4, sequence++);
        put(r, 8, e.key);
        put(r, 16, e.time);
        put(r, 24, e.page);
        seal(r);
        for (qsizetype part = 1; part <= parts; ++part) {
            char *c = r + part * kHistoryRecordSize;
            c[0] = char(kContinuation);
            c[1] = char(quint8(part));
            put(c, 4, sequence++);
            const qsizetype from = (part - 1) * kPayload;
            // The last piece may be short; the rest of its record stays zero, as rest() requires.
            std::memcpy(c + 8, payload.constData() + from, size_t(std::min(kPayload, payload.size() - from)));
            seal(c);
        }
        out += records;
    }
    if (nextSequence)
        *nextSequence = sequence;
    return out;
}

FileReading decode(const QByteArray &bytes)
{
    FileReading reading;
    reading.events.reserve(size_t(bytes.size() / kHistoryRecordSize));
    decodeInto(bytes, reading);
    return reading;
}

void decodeInto(const QByteArray &bytes, FileReading &reading, const std::function<bool(const Event &)> &keep,
                const std::function<void(const AnswerSeen &)> &answers)
{
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    SealedAhead ahead;
    bool skipping = false;
    qsizetype at = 0;
    // A damaged stretch counts once however long it is, since only its start increments the count.
    const auto skip = [&](qsizetype by) {
        if (!skipping)
            ++reading.damaged;
        skipping = true;
        at += by;
    };
    while (at + kHistoryRecordSize <= size) {
        const char *r = data + at;
        // Damaged bytes are looked through one at a time: four checks ahead would be lost there.
        if (!(skipping ? sealed(r) : ahead.sealedAt(data, size, at))) {
            skip(1);  // look for the next whole record at every byte
            continue;
        }
        const auto kind = quint8(r[0]);
        if (kind == kContinuation) {  // its entry's first record is lost
            skip(kHistoryRecordSize);
            continue;
        }
        skipping = false;
        AnswerSeen answer;
        // With the callback set, sensible answers never become Events. A nonsensical one falls
        // through and fails readHead, so it counts as damaged.
        if (answers && kind == quint8(Kind::Answer) && readAnswer(r, answer)) {
            answers(answer);
            at += kHistoryRecordSize;
            continue;
        }
        if (kind == kHeader) {
            // Only the first valid header sets the computer; every header record is stepped over.
            if (get<qint32>(r, 24) == kFormatVersion && get<quint32>(r, 4) == 0 && !reading.computer
                && get<quint64>(r, 8) != 0)
                reading.computer = get<quint64>(r, 8);
            at += kHistoryRecordSize;
            continue;
        }
        Event e;
        const bool known = knownKind(kind) && readHead(r, e);
        // Unknown kinds still use byte 2, so a newer kind's continuations are skipped whole.
        const qsizetype parts = e.kind == Kind::Answer && known ? 0 : quint8(r[2]);
        QByteArray payload;
        qsizetype part = 1;
        for (; part <= parts && at + (part + 1) * kHistoryRecordSize <= size; ++part) {
            const char *c = r + part * kHistoryRecordSize;
            // Each piece must be sealed, be a continuation, carry its part number, and be numbered
            // head + part.
            if (!ahead.sealedAt(data, size, at + part * kHistoryRecordSize) || quint8(c[0]) != kContinuation || quint8(c[1]) != part
                || get<quint32>(c, 4) != get<quint32>(r, 4) + quint32(part))
                break;
            payload.append(c + 8, kPayload);
        }
        // Stepping one record on leaves its continuations to be skipped as orphans.
        if (part <= parts) {  // an entry without all its records
            ++reading.damaged;
            at += kHistoryRecordSize;
            continue;
        }
        at += (1 + parts) * kHistoryRecordSize;
        if (!knownKind(kind)) {
            ++reading.unknown;
            continue;
        }
        // Entries the filter rejects are dropped before their payload is checked and are not
        // counted.
        if (known && keep && !keep(e))
            continue;
        if (known && readPayload(e, payload))
            reading.events.push_back(std::move(e));
        else
            ++reading.damaged;
    }
    // A cut-off record at the end counts once unless a damaged stretch already reached it.
    if (at < size && !skipping)
        ++reading.damaged;
}

std::optional<quint32> sequenceAfter(const QByteArray &tail)
{
    // Searches backwards at every byte offset, so damage at the end is passed over. A lone header,
    // with sequence 0, gives 1.
    for (qsizetype at = tail.size() - kHistoryRecordSize; at >= 0; --at) {
        const char *r = tail.constData() + at;
        if (sealed(r))
            return get<quint32>(r, 4) + 1;
    }
    return std::nullopt;
}

} // namespace history
