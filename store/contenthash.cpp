/*
 * Hashes bytes in 32-byte blocks, each split over four 8-byte lanes; addData keeps an incomplete
 * block in m_pending so that pieces give the same value as one call, and result folds the lanes,
 * then the leftover bytes one by one, then the total size.
 */
#include "contenthash.h"

namespace contenthash {
namespace {

constexpr quint64 kMultiplier = 0x9E3779B97F4A7C15ull, kMix = 0xC2B2AE3D27D4EB4Full;

} // namespace

// Four lanes of 8 bytes each, joined at the end.
Hasher::Hasher(quint64 seed) : m_lanes{seed, seed ^ kMix, seed + kMix, seed - kMultiplier} {}

void Hasher::takeBlock(const char *block)
{
    for (int l = 0; l < 4; ++l) {
        quint64 w;
        std::memcpy(&w, block + 8 * l, 8);
        m_lanes[l] = (m_lanes[l] ^ (w * kMix)) * kMultiplier;
        m_lanes[l] ^= m_lanes[l] >> 29;
    }
}

void Hasher::addData(const char *data, qint64 size)
{
    m_size += quint64(size);
    if (m_pendingSize > 0) {
        // The pending block is filled first; if the new piece does not complete it, its bytes wait
        // for the next call.
        const int take = int(qMin<qint64>(32 - m_pendingSize, size));
        std::memcpy(m_pending + m_pendingSize, data, size_t(take));
        m_pendingSize += take;
        data += take;
        size -= take;
        if (m_pendingSize < 32)
            return;
        takeBlock(m_pending);
        m_pendingSize = 0;
    }
    for (; size >= 32; data += 32, size -= 32)
        takeBlock(data);
    // At most 31 bytes remain here; they wait in m_pending.
    std::memcpy(m_pending, data, size_t(size));
    m_pendingSize = int(size);
}

quint64 Hasher::result() const
{
    quint64 h = ((m_lanes[0] * 3 + m_lanes[1]) * 5 + m_lanes[2]) * 7 + m_lanes[3];
    for (int i = 0; i < m_pendingSize; ++i)
        h = (h ^ quint8(m_pending[i])) * 0x100000001B3ull;
    return h ^ m_size;
}

quint64 of(const char *data, qint64 size, quint64 seed)
{
    Hasher hasher(seed);
    hasher.addData(data, size);
    return hasher.result();
}

} // namespace contenthash
