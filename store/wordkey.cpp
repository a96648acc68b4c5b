#include "wordkey.h"

#include "datetime.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace wordkey {
namespace {

constexpr double kMsPerDay = 86400000.0;

const TWort &recordAt(const QByteArray &records, qsizetype i)
{
    return *reinterpret_cast<const TWort *>(records.constData() + i * kRecordSize);
}

} // namespace

namespace {
// The first stamp of `tag` from millisecond `ms` on that `taken` lacks; `ms`
// is left at its millisecond.
double firstFree(qint64 &ms, quint32 tag, const QSet<WordKey> &taken)
{
    double stamp = taggedStamp(ms, tag);
    while (taken.contains(keyOf(stamp)))
        stamp = taggedStamp(++ms, tag);
    return stamp;
}
} // namespace

QSet<WordKey> keysIn(const QByteArray &records)
{
    QSet<WordKey> keys;
    for (qsizetype i = 0; i < records.size() / kRecordSize; ++i) {
        if (recordAt(records, i).isWord())
            keys.insert(keyOf(recordAt(records, i)));
    }
    return keys;
}

qint64 millisecondOf(double stamp)
{
    return std::llround(stamp * kMsPerDay);
}

double taggedStamp(qint64 ms, quint32 tag)
{
    const double base = double(ms) / kMsPerDay;
    // Far in the future the steps of a double grow; fewer tags fit there.
    for (quint32 tags = kTags; tags > 0; tags /= 2) {
        const quint32 steps = tag % tags + 1;
        double stamp = base;
        if (base > 0 && std::isfinite(base)) {
            // Above zero the bit patterns of doubles count their steps: one
            // addition in place of a step at a time (a list import makes many).
            stamp = std::bit_cast<double>(std::bit_cast<quint64>(base) + steps);
        } else {
            for (quint32 step = 0; step < steps; ++step)
                stamp = std::nextafter(stamp, HUGE_VAL);
        }
        if (millisecondOf(stamp) == ms)
            return stamp;
    }
    return base;
}

StampClock::StampClock(quint32 tag, std::function<double()> now)
    : m_tag(tag % kTags), m_now(now ? std::move(now) : std::function<double()>(datetime::now))
{
}

double StampClock::next(const QSet<WordKey> &taken)
{
    qint64 ms = millisecondOf(m_now());
    if (m_issued)
        ms = std::max(ms, m_lastMs + 1);
    const double stamp = firstFree(ms, m_tag, taken);
    m_lastMs = ms;
    m_issued = true;
    return stamp;
}

Identity identityOf(const TWort &word)
{
    return {keyOf(word), word.Lektion, word.Latein.text()};
}

qsizetype findWord(const QByteArray &records, const Identity &identity)
{
    qsizetype first = -1;
    qsizetype sameText = -1;
    int holders = 0;
    for (qsizetype i = 0; i < records.size() / kRecordSize; ++i) {
        const TWort &word = recordAt(records, i);
        if (!word.isWord() || keyOf(word) != identity.key)
            continue;
        ++holders;
        if (first < 0)
            first = i;
        if (sameText < 0 && word.Lektion == identity.page && word.Latein.text() == identity.latin)
            sameText = i;
    }
    return holders == 1 ? first : sameText;
}

double ownStamp(double shared, quint32 tag, const QSet<WordKey> &taken)
{
    qint64 ms = millisecondOf(shared);
    return firstFree(ms, tag % kTags, taken);
}

} // namespace wordkey
