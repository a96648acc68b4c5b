#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <cstddef>
#include <cstring>

// The set of accepted alternatives of a stored meaning.
namespace answercheck {

// A quick hash of a few dozen bytes, word by word; Qt's own is built to
// resist chosen keys and costs more than the rest of a lookup here.
size_t hashBytes(const char *data, qsizetype size);

// Distinct alternatives in one buffer, found by hash: up to 1024 of them are
// gathered for every answer, so none gets an allocation of its own.
class AlternativeSet
{
public:
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    // The length of the longest alternative; a longer text is never in the set.
    qsizetype longest() const { return m_longest; }

    void insert(const char *data, qsizetype size)
    {
        if (2 * (m_entries.size() + 1) > m_slots.size())
            grow();
        const size_t hash = hashBytes(data, size);
        qsizetype &slot = m_slots[find(data, size, hash)];
        if (slot >= 0)
            return;
        slot = m_entries.size();
        m_entries.append({m_bytes.size(), size, hash});
        m_longest = std::max(m_longest, size);
        m_bytes.append(data, size);
    }

    bool contains(const char *data, qsizetype size) const
    {
        return !m_slots.isEmpty() && m_slots[find(data, size, hashBytes(data, size))] >= 0;
    }

private:
    struct Entry
    {
        qsizetype begin;
        qsizetype size;
        size_t hash;
    };

    qsizetype find(const char *data, qsizetype size, size_t hash) const
    {
        const size_t mask = size_t(m_slots.size()) - 1;
        for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
            const qsizetype index = m_slots[qsizetype(slot)];
            if (index < 0)
                return qsizetype(slot);
            const Entry &entry = m_entries[index];
            if (entry.hash == hash && entry.size == size
                && std::memcmp(m_bytes.constData() + entry.begin, data, size_t(size)) == 0)
                return qsizetype(slot);
        }
    }

    void grow()
    {
        m_slots.fill(-1, std::max<qsizetype>(16, 2 * m_slots.size()));
        const size_t mask = size_t(m_slots.size()) - 1;
        for (qsizetype index = 0; index < m_entries.size(); ++index) {
            size_t slot = m_entries[index].hash & mask;
            while (m_slots[qsizetype(slot)] >= 0)
                slot = (slot + 1) & mask;
            m_slots[qsizetype(slot)] = index;
        }
    }

    QByteArray m_bytes;
    QList<Entry> m_entries;
    QList<qsizetype> m_slots; // entry index or -1; a power of two in size
    qsizetype m_longest = 0;
};

// The alternatives of a normalised text, as TVergleichWort lists them.
AlternativeSet alternativesOf(QByteArrayView text);

} // namespace answercheck
