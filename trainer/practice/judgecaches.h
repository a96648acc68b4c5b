#pragma once

#include "articlestriking.h"
#include "bracketsources.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

// The caches of the answer judge (answerjudge.cpp), each with its key, what
// it holds and why a hit gives exactly what the work it saves would give.
namespace answercheck {

enum class Verdict { NoAlternative, Stored, NotStored };

// What each cache may keep in all, for an answer of any length.
inline constexpr qsizetype kCacheBytes = 4 * 1024 * 1024;

// Cache of the verdicts of whole segments, one for each kind of source (with
// its brackets, or without them). Key: the segment's index k; segment k is
// the text between separator k-1 and separator k. Holds prefix counts over
// the segments judged so far, first to last: how many are not stored and
// how many give an alternative. Sound: a segment that a source keeps whole
// is the same bytes in every source of its kind (the text's own, or the
// text's without brackets), and a piece's verdict depends on its bytes alone.
struct SegmentVerdicts
{
    qsizetype judged = 0;
    QVarLengthArray<qsizetype, 16> notStored{0};
    QVarLengthArray<qsizetype, 16> alternatives{0};

    void add(Verdict verdict)
    {
        ++judged;
        notStored.append(notStored.last() + (verdict == Verdict::NotStored));
        alternatives.append(alternatives.last() + (verdict != Verdict::NoAlternative));
    }
    bool allStored(qsizetype first, qsizetype last) const { return notStored[last + 1] == notStored[first]; }
    bool anyAlternative(qsizetype first, qsizetype last) const
    {
        return alternatives[last + 1] != alternatives[first];
    }
};

// Cache of the striking of a piece's first run, one entry. Key: the run
// [begin, end) of the text. Holds the striker and its output after striking
// that run (without brackets for a built piece) from a fresh start at the
// beginning of the buffer. Sound: every piece starts fresh there, and
// striking is a function of the state and the bytes it reads. One entry is
// enough because the sources come in depth-first order: the next piece
// mostly begins with the same run.
struct StruckHead
{
    Span run{-1, -1};
    Striker striker;
    QByteArray output;

    bool holds(Span head) const { return run.begin == head.begin && run.end == head.end; }
    // The striker after the run, its output put back at `out`.
    Striker restore(char *out) const
    {
        std::memcpy(out, output.constData(), size_t(striker.write));
        return striker;
    }
    void store(Span head, const Striker &after, const char *out)
    {
        run = head;
        striker = after;
        output = QByteArray(out, after.write);
    }
};

// Cache of runs struck on their own (strikeDetached). Key: the run
// [begin, end) of the text. Holds what striking the run writes after any
// output, or the blank (failedAt) from which on that depends on the output.
// Sound: strikeDetached reads the run's bytes alone. Kept while all entries
// fit kCacheBytes; beyond that a run is struck anew each time.
class DetachedRuns
{
public:
    const DetachedRun &of(const char *text, qsizetype begin, qsizetype end)
    {
        const auto key = std::pair(begin, end);
        if (const auto found = m_runs.constFind(key); found != m_runs.cend())
            return *found;
        m_scratch = strikeDetached(text, begin, end);
        const qsizetype bytes = m_scratch.output.size() + qsizetype(sizeof(DetachedRun));
        if (m_bytes + bytes > kCacheBytes)
            return m_scratch;
        m_bytes += bytes;
        return *m_runs.insert(key, m_scratch);
    }

private:
    QHash<std::pair<qsizetype, qsizetype>, DetachedRun> m_runs;
    qsizetype m_bytes = 0;
    DetachedRun m_scratch; // a run not kept
};

// Cache of runs struck after an output they depended on, where the detached
// striking could not tell. Key: the run [begin, end) of the text and the
// state it met, as far as striking looked at it: the output from `low` on
// (the window; `low` is the lowest position the striker read) and the
// starts and the base within that window (-1: below it). Holds the output
// striking left from `low` on and the starts after it (below 0: as before).
// Sound: every decision of the striker reads only the output from `low` on,
// the starts and the base, so an equal window with equal starts and base is
// struck to the same output. Up to four states per run and kCacheBytes in
// all: more would cost more to compare than to strike.
class RememberedStrikes
{
public:
    // Applies a remembered striking of text[begin, end) to the output in
    // `buffer` if one met the same state; false when none did.
    bool apply(Striker &striker, char *buffer, qsizetype begin, qsizetype end) const
    {
        const auto found = m_runs.constFind(std::pair(begin, end));
        if (found == m_runs.cend())
            return false;
        for (const Entry &entry : *found) {
            const qsizetype low = striker.write - entry.window.size();
            if (!entry.met(striker, buffer, low))
                continue;
            std::memcpy(buffer + low, entry.output.constData(), size_t(entry.output.size()));
            striker.write = low + entry.output.size();
            for (int stage = 0; stage < kArticleCount; ++stage) {
                if (entry.startAfter[stage] >= 0)
                    striker.start[stage] = low + entry.startAfter[stage];
            }
            striker.blankDropped = striker.blankDropped || entry.blankDropped;
            return true;
        }
        return false;
    }

    // Remembers the striking of text[begin, end) that read the output from
    // `low` on: `window` is that output as it was before, `before` and
    // `after` the striker around it, `buffer` the output after it.
    void remember(qsizetype begin, qsizetype end, QByteArrayView window, qsizetype low, const Striker &before,
                  const Striker &after, const char *buffer)
    {
        const qsizetype outputSize = after.write - low;
        QList<Entry> &entries = m_runs[std::pair(begin, end)];
        if (entries.size() >= 4 || m_bytes + window.size() + outputSize > kCacheBytes)
            return;
        m_bytes += window.size() + outputSize;
        Entry entry;
        entry.window = window.toByteArray();
        for (int stage = 0; stage < kArticleCount; ++stage) {
            entry.start[stage] = before.start[stage] >= low ? before.start[stage] - low : -1;
            entry.startAfter[stage] = after.start[stage] - low;
        }
        entry.base = before.base >= low ? before.base - low : -1;
        entry.output = QByteArray(buffer + low, outputSize);
        entry.blankDropped = after.blankDropped;
        entries.append(std::move(entry));
    }

private:
    struct Entry
    {
        QByteArray window;
        qsizetype start[kArticleCount] = {};
        qsizetype base = -1;
        QByteArray output;
        // Below 0: below the window, as before. Striking moves a start only
        // to where it wrote, at or above `low`.
        qsizetype startAfter[kArticleCount] = {};
        bool blankDropped = false;

        // Whether the striker, its window beginning at `low`, is in the
        // state this entry was struck from.
        bool met(const Striker &striker, const char *buffer, qsizetype low) const
        {
            const auto within = [low](qsizetype at) { return at >= low ? at - low : -1; };
            if (low < 0 || base != within(striker.base))
                return false;
            for (int stage = 0; stage < kArticleCount; ++stage) {
                if (start[stage] != within(striker.start[stage]))
                    return false;
            }
            return std::memcmp(window.constData(), buffer + low, size_t(window.size())) == 0;
        }
    };

    QHash<std::pair<qsizetype, qsizetype>, QList<Entry>> m_runs;
    qsizetype m_bytes = 0;
};

} // namespace answercheck
