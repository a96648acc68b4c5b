#include "answerjudge.h"

#include "alternativeset.h"
#include "answercheck.h"
#include "articlestriking.h"
#include "bracketsources.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace answercheck {
namespace {

// Judges the alternatives of a normalised answer against the stored ones
// without building them all. Most pieces of a long answer are whole segments
// between two separators that many bracket sources keep alike: each segment
// is judged once, and a source asks about a run of them by prefix counts.
// Only pieces that a cut runs through are struck on their own.
class AnswerJudge
{
public:
    AnswerJudge(QByteArrayView answer, const AlternativeSet &stored)
        : m_sources(answer), m_text(answer), m_separators(m_sources.separators()), m_stored(stored),
          m_buffer(answer.size(), Qt::Uninitialized)
    {
    }

    bool accepted()
    {
        const bool allStored = m_sources.forEach(
            [this](const Spans &kept, bool stripBrackets) { return judgeSource(kept, stripBrackets); });
        return allStored && m_anyAlternative;
    }

private:
    enum class Verdict { NoAlternative, Stored, NotStored };

    // Prefix counts over the segments judged so far; segment k lies between
    // separator k-1 and separator k.
    struct Segments
    {
        qsizetype judged = 0;
        QVarLengthArray<qsizetype, 16> notStored{0};
        QVarLengthArray<qsizetype, 16> alternatives{0};
    };

    Verdict judge(char *piece, qsizetype size) const
    {
        const qsizetype leaf = leafIn(piece, size, true);
        if (leaf < 0)
            return Verdict::NoAlternative;
        return m_stored.contains(piece, leaf) ? Verdict::Stored : Verdict::NotStored;
    }

    bool judgeSource(const Spans &kept, bool stripBrackets)
    {
        const auto separatorIndex = [this](qsizetype at) {
            return qsizetype(std::lower_bound(m_separators.cbegin(), m_separators.cend(), at)
                             - m_separators.cbegin());
        };
        // The open piece is a list of runs of the text, or, for a source that
        // dropped its brackets, built at the start of m_buffer. It is a whole
        // segment, with nothing built yet, as long as it began at the start of
        // the text or right after a separator and no cut has come since; only
        // then are segments judged, which use m_buffer too.
        char *piece = m_buffer.data();
        qsizetype size = 0;
        m_head = {-1, -1};
        m_runs.clear();
        bool whole = kept.isEmpty() || kept.items[0].begin == 0;
        for (int i = 0; i < kept.count; ++i) {
            const Span span = kept.items[i];
            qsizetype from = span.begin;
            const qsizetype lo = separatorIndex(span.begin);
            const qsizetype hi = separatorIndex(span.end);
            if (lo < hi) {
                if (whole) {
                    if (!segmentsStored(lo, lo, stripBrackets))
                        return false;
                } else {
                    if (stripBrackets)
                        size += copyText(piece + size, m_text, from, m_separators[lo], true);
                    else
                        m_runs.append({from, m_separators[lo]});
                    if (!judgeCutPiece(piece, size, stripBrackets))
                        return false;
                    size = 0;
                    m_runs.clear();
                }
                if (hi - lo > 1 && !segmentsStored(lo + 1, hi - 1, stripBrackets))
                    return false;
                from = m_separators[hi - 1] + 1;
                whole = true;
            }
            if (i + 1 == kept.count && whole && span.end == m_text.size())
                return segmentsStored(hi, hi, stripBrackets);
            if (stripBrackets) {
                if (size == 0)
                    m_head = {from, span.end};
                size += copyText(piece + size, m_text, from, span.end, true);
                if (m_head.begin == from)
                    m_headLength = size;
            } else {
                m_runs.append({from, span.end});
            }
            whole = false;
        }
        return judgeCutPiece(piece, size, stripBrackets);
    }

    bool judgeCutPiece(char *piece, qsizetype size, bool stripBrackets)
    {
        const Verdict verdict = stripBrackets ? judgeBuiltPiece(piece, size) : judgeRuns();
        m_anyAlternative = m_anyAlternative || verdict != Verdict::NoAlternative;
        return verdict != Verdict::NotStored;
    }

    // A cut piece of a source that used up its bracket steps, built without
    // its brackets. Those of one source after another mostly begin with the
    // same run of the text (the head), which is struck once for all of them.
    // Beyond the bracket bound the work is bounded too: once the built
    // pieces add up to more than kAnswerWorkLimit bytes, the answer is
    // rejected.
    Verdict judgeBuiltPiece(char *piece, qsizetype size)
    {
        m_work += size;
        if (m_work > kAnswerWorkLimit)
            return Verdict::NotStored;
        if (m_head.begin < 0)
            return judge(piece, size);
        const Span head = std::exchange(m_head, Span{-1, -1});
        Striker striker;
        if (m_builtHead.head.begin == head.begin && m_builtHead.head.end == head.end) {
            striker = m_builtHead.striker;
            std::memcpy(piece, m_builtHead.output.constData(), size_t(striker.write));
        } else {
            striker.feed(piece, 0, m_headLength, true);
            remember(m_builtHead, head, striker, piece);
        }
        striker.feed(piece, m_headLength, size, true);
        return verdictOf(piece, striker.finish(piece, true));
    }

    // A cut piece of a source within the bracket bound, struck run by run
    // from the text without building it. The first run is struck once for
    // the pieces that share it; every later run is struck once on its own
    // (see DetachedRun) and its output copied, so a long run costs its
    // length once per answer, not once per source. A piece whose settled
    // output is already longer than every stored alternative is rejected
    // without striking further.
    Verdict judgeRuns()
    {
        char *out = m_buffer.data();
        Striker striker;
        const qsizetype longest = m_stored.longest();
        const auto tooLong = [&] {
            const qsizetype settled = *std::min_element(striker.start, striker.start + kArticleCount);
            return settled - striker.base - 1 > longest;
        };
        for (qsizetype r = 0; r < m_runs.size(); ++r) {
            const Span run = m_runs[r];
            if (r > 0) {
                if (!strikeRun(striker, run, tooLong))
                    return Verdict::NotStored;
            } else if (m_runHead.head.begin == run.begin && m_runHead.head.end == run.end) {
                striker = m_runHead.striker;
                if (tooLong())
                    return Verdict::NotStored;
                std::memcpy(out, m_runHead.output.constData(), size_t(striker.write));
            } else {
                striker.feed(m_text.data(), run.begin, run.end, out, true, [](qsizetype) { return false; });
                remember(m_runHead, run, striker, out);
            }
            if (tooLong())
                return Verdict::NotStored;
        }
        return verdictOf(out, striker.finish(out, true));
    }

    // Strikes text[run) after what the striker holds. False when the piece
    // is already too long to be stored.
    template<typename TooLong>
    bool strikeRun(Striker &striker, Span run, TooLong &&tooLong)
    {
        char *out = m_buffer.data();
        qsizetype at = run.begin;
        while (at < run.end) {
            const DetachedRun &detached = detachedRun(at, run.end);
            if (detached.failedAt < 0) {
                const qsizetype written = detached.output.size();
                std::memcpy(out + striker.write, detached.output.constData(), size_t(written));
                for (int stage = 0; stage < kArticleCount; ++stage) {
                    if (detached.start[stage] >= 0)
                        striker.start[stage] = striker.write + detached.start[stage];
                }
                striker.write += written;
                striker.blankDropped = striker.blankDropped || detached.blankDropped;
                return true;
            }
            // What came before matters at that blank. The same run may have
            // met the same end of the output in an earlier source.
            if (applyRemembered(striker, at, run.end))
                return !tooLong();
            // Strike here until a blank after it is kept, where nothing
            // before matters again. A run struck to its end is remembered
            // with the end of the output it read.
            const qsizetype failedAt = detached.failedAt;
            const Striker before = striker;
            const qsizetype settled = *std::min_element(striker.start, striker.start + kArticleCount);
            const qsizetype copied = settled > striker.base ? settled - 1 : settled;
            m_rememberedTail = QByteArray(m_buffer.constData() + copied, striker.write - copied);
            qsizetype low = striker.write;
            striker.low = &low;
            striker.blankDropped = false;
            qsizetype next = run.end;
            const bool kept = striker.feed(m_text.data(), at, run.end, out, true, [&](qsizetype after) {
                if (after <= failedAt)
                    return false;
                next = after;
                return true;
            });
            striker.low = nullptr;
            if (!kept)
                remember(at, run.end, copied, std::min(low, before.write), before, striker);
            striker.blankDropped = striker.blankDropped || before.blankDropped;
            at = next;
            if (tooLong())
                return false;
        }
        return true;
    }

    // A run struck from a state that mattered: the end of the output it
    // read (from `low` on), the starts and the beginning of the text within
    // that end (-1: below it), and what striking left from `low` on.
    struct Entry
    {
        QByteArray window;
        qsizetype start[kArticleCount] = {};
        qsizetype base = -1;
        QByteArray output;
        qsizetype startAfter[kArticleCount] = {}; // -1: as before
        bool blankDropped = false;
    };

    void remember(qsizetype begin, qsizetype end, qsizetype copied, qsizetype low, const Striker &before,
                  const Striker &after)
    {
        const qsizetype windowSize = before.write - low;
        const qsizetype outputSize = after.write - low;
        QList<Entry> &entries = m_remembered[std::pair(begin, end)];
        // A few states per run: more would cost more to compare than to strike.
        if (low < copied || entries.size() >= 4 || m_rememberedBytes + windowSize + outputSize > kRememberedBytes)
            return;
        m_rememberedBytes += windowSize + outputSize;
        Entry entry;
        entry.window = m_rememberedTail.right(windowSize); // read before the run was struck
        for (int stage = 0; stage < kArticleCount; ++stage) {
            entry.start[stage] = before.start[stage] >= low ? before.start[stage] - low : -1;
            const bool unchanged = after.start[stage] == before.start[stage] && before.start[stage] < low;
            entry.startAfter[stage] = unchanged ? -1 : after.start[stage] - low;
        }
        entry.base = before.base >= low ? before.base - low : -1;
        entry.output = QByteArray(m_buffer.constData() + low, outputSize);
        entry.blankDropped = after.blankDropped;
        entries.append(std::move(entry));
    }

    bool applyRemembered(Striker &striker, qsizetype begin, qsizetype end)
    {
        const auto found = m_remembered.constFind(std::pair(begin, end));
        if (found == m_remembered.cend())
            return false;
        for (const Entry &entry : *found) {
            const qsizetype low = striker.write - entry.window.size();
            if (low < 0 || entry.base != (striker.base >= low ? striker.base - low : -1))
                continue;
            bool same = true;
            for (int stage = 0; stage < kArticleCount && same; ++stage)
                same = entry.start[stage] == (striker.start[stage] >= low ? striker.start[stage] - low : -1);
            if (!same
                || std::memcmp(entry.window.constData(), m_buffer.constData() + low, size_t(entry.window.size())) != 0)
                continue;
            std::memcpy(m_buffer.data() + low, entry.output.constData(), size_t(entry.output.size()));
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

    // The detached striking of text[begin, end), kept while it fits in
    // kRememberedBytes altogether.
    const DetachedRun &detachedRun(qsizetype begin, qsizetype end)
    {
        const auto key = std::pair(begin, end);
        if (const auto found = m_detached.constFind(key); found != m_detached.cend())
            return *found;
        m_scratch = strikeDetached(m_text.data(), begin, end);
        const qsizetype bytes = m_scratch.output.size() + qsizetype(sizeof(DetachedRun));
        if (m_detachedBytes + bytes > kRememberedBytes)
            return m_scratch;
        m_detachedBytes += bytes;
        return *m_detached.insert(key, m_scratch);
    }

    Verdict verdictOf(const char *piece, qsizetype leaf) const
    {
        if (leaf < 0)
            return Verdict::NoAlternative;
        return m_stored.contains(piece, leaf) ? Verdict::Stored : Verdict::NotStored;
    }

    struct StruckHead
    {
        Span head{-1, -1};
        Striker striker;
        QByteArray output;
    };

    static void remember(StruckHead &cache, Span head, const Striker &striker, const char *out)
    {
        cache.head = head;
        cache.striker = striker;
        cache.output = QByteArray(out, striker.write);
    }

    // Segments first to last, each judged on first use.
    bool segmentsStored(qsizetype first, qsizetype last, bool stripBrackets)
    {
        Segments &segments = m_segments[stripBrackets ? 1 : 0];
        while (segments.judged <= last) {
            const qsizetype k = segments.judged++;
            const qsizetype begin = k == 0 ? 0 : m_separators[k - 1] + 1;
            const qsizetype end = k == m_separators.size() ? m_text.size() : m_separators[k];
            char *segment = m_buffer.data();
            const Verdict verdict = judge(segment, copyText(segment, m_text, begin, end, stripBrackets));
            segments.notStored.append(segments.notStored.last() + (verdict == Verdict::NotStored));
            segments.alternatives.append(segments.alternatives.last()
                                         + (verdict != Verdict::NoAlternative));
            if (verdict == Verdict::NotStored && k >= first)
                return false;
        }
        if (segments.notStored[last + 1] != segments.notStored[first])
            return false;
        if (segments.alternatives[last + 1] != segments.alternatives[first])
            m_anyAlternative = true;
        return true;
    }

    const BracketSources m_sources;
    const QByteArrayView m_text;
    const QList<qsizetype> &m_separators;
    const AlternativeSet &m_stored;
    QByteArray m_buffer; // the piece being judged; the text's size is enough
    Segments m_segments[2];
    // The open piece's runs; for a built piece, its first run of text while
    // it is the only one copied (-1 otherwise) and its size in the piece.
    QVarLengthArray<Span, 2 * TVergleichWort::kMaxBracketSteps + 2> m_runs;
    Span m_head{-1, -1};
    qsizetype m_headLength = 0;
    StruckHead m_builtHead; // the state after the last head struck
    StruckHead m_runHead;
    // What the detached runs, and the remembered ones, may keep each.
    static constexpr qsizetype kRememberedBytes = 4 * 1024 * 1024;
    QHash<std::pair<qsizetype, qsizetype>, DetachedRun> m_detached;
    qsizetype m_detachedBytes = 0;
    QHash<std::pair<qsizetype, qsizetype>, QList<Entry>> m_remembered;
    qsizetype m_rememberedBytes = 0;
    QByteArray m_rememberedTail; // the output a run met, copied before striking it
    DetachedRun m_scratch;      // a detached run not kept
    qsizetype m_work = 0;
    bool m_anyAlternative = false;
};

} // namespace

bool judgeAnswer(QByteArrayView answer, const AlternativeSet &stored)
{
    return AnswerJudge(answer, stored).accepted();
}

} // namespace answercheck
