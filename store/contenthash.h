#pragma once

#include <QtGlobal>

#include <cstring>

// A fast 64-bit hash of bytes: enough to tell a changed or damaged file or
// block from the one marked, at memory speed, where no one forges contents.
// Fed in pieces or at once, the same bytes give the same value.
namespace contenthash {

constexpr quint64 kSeed = 0x9E3779B97F4A7C15ull;

class Hasher
{
public:
    explicit Hasher(quint64 seed = kSeed);
    void addData(const char *data, qint64 size);
    quint64 result() const;

private:
    void takeBlock(const char *block);

    quint64 m_lanes[4];
    char m_pending[32];
    int m_pendingSize = 0;
    quint64 m_size = 0;
};

quint64 of(const char *data, qint64 size, quint64 seed = kSeed);

} // namespace contenthash
