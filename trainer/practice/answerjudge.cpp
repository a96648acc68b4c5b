#include "answerjudge.h"

#include "alternativeset.h"
#include "answercheck.h"
#include "articlestriking.h"
#include "bracketsources.h"
#include "judgecaches.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <utility>

namespace answercheck {
namespace {

// The lowest output position that no later blank can strike.
qsizetype settledOf(const Striker &striker)
{
    return *std::min_element(striker.start, striker.start + kArticleCount);
}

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
    Verdict verdictOf(const char *piece, qsizetype leaf) const
    {
        if (leaf < 0)
            return Verdict::NoAlternative;
        return m_stored.contains(piece, leaf) ? Verdict::Stored : Verdict::NotStored;
    }

    Verdict judge(char *piece, qsizetype size) const { return verdictOf(piece, leafIn(piece, size, true)); }

    // The index of the first separator at or after `at`.
    qsizetype separatorIndex(qsizetype at) const
    {
        return qsizetype(std::lower_bound(m_separators.cbegin(), m_separators.cend(), at) - m_separators.cbegin());
    }

    // One source, span by span. The open piece is whole (a segment) as long
    // as it began at the start of the text or right after a separator and no
    // cut has come since; whole segments are judged through the cache, the
    // other pieces on their own when they end.
    bool judgeSource(const Spans &kept, bool stripBrackets)
    {
        openPiece();
        bool whole = kept.isEmpty() || kept.items[0].begin == 0;
        for (int i = 0; i < kept.count; ++i) {
            const Span span = kept.items[i];
            qsizetype from = span.begin;
            const qsizetype lo = separatorIndex(span.begin);
            const qsizetype hi = separatorIndex(span.end);
            if (lo < hi) {
                // The span holds separators: the open piece ends at the
                // first, the segments between them are whole.
                if (whole ? !segmentsStored(lo, lo, stripBrackets)
                          : !judgeCutPieceEndingAt(from, m_separators[lo], stripBrackets))
                    return false;
                if (hi - lo > 1 && !segmentsStored(lo + 1, hi - 1, stripBrackets))
                    return false;
                from = m_separators[hi - 1] + 1;
                whole = true;
            }
            if (i + 1 == kept.count && whole && span.end == m_text.size())
                return segmentsStored(hi, hi, stripBrackets);
            addToPiece(from, span.end, stripBrackets);
            whole = false;
        }
        return judgeCutPiece(stripBrackets);
    }

    // The open piece is a list of runs of the text, or, for a source that
    // dropped its brackets, built at the start of m_buffer with its first run
    // noted as the head.
    void openPiece()
    {
        m_pieceSize = 0;
        m_head = {-1, -1};
        m_runs.clear();
    }

    void addToPiece(qsizetype from, qsizetype end, bool stripBrackets)
    {
        if (!stripBrackets) {
            m_runs.append({from, end});
            return;
        }
        if (m_pieceSize == 0)
            m_head = {from, end};
        m_pieceSize += copyText(m_buffer.data() + m_pieceSize, m_text, from, end, true);
        if (m_head.begin == from)
            m_headLength = m_pieceSize;
    }

    // Ends the open piece with text[from, separator) and judges it.
    bool judgeCutPieceEndingAt(qsizetype from, qsizetype separator, bool stripBrackets)
    {
        if (stripBrackets)
            m_pieceSize += copyText(m_buffer.data() + m_pieceSize, m_text, from, separator, true);
        else
            m_runs.append({from, separator});
        const bool stored = judgeCutPiece(stripBrackets);
        openPiece();
        return stored;
    }

    bool judgeCutPiece(bool stripBrackets)
    {
        const Verdict verdict = stripBrackets ? judgeBuiltPiece() : judgeRuns();
        m_anyAlternative = m_anyAlternative || verdict != Verdict::NoAlternative;
        return verdict != Verdict::NotStored;
    }

    // A cut piece of a source that used up its bracket steps, built without
    // its brackets; its head is struck once for the pieces that share it.
    // Beyond the bracket bound the work is bounded too: once the built
    // pieces add up to more than kAnswerWorkLimit bytes, the answer is
    // rejected.
    Verdict judgeBuiltPiece()
    {
        char *piece = m_buffer.data();
        m_work += m_pieceSize;
        if (m_work > kAnswerWorkLimit)
            return Verdict::NotStored;
        if (m_head.begin < 0)
            return judge(piece, m_pieceSize);
        const Span head = std::exchange(m_head, Span{-1, -1});
        Striker striker;
        if (m_builtHead.holds(head)) {
            striker = m_builtHead.restore(piece);
        } else {
            striker.feed(piece, 0, m_headLength, true);
            m_builtHead.store(head, striker, piece);
        }
        striker.feed(piece, m_headLength, m_pieceSize, true);
        return verdictOf(piece, striker.finish(piece, true));
    }

    // Whether the piece's settled output is already longer than every
    // stored alternative, so that no striking can make it one.
    bool tooLong(const Striker &striker) const
    {
        return settledOf(striker) - striker.base - 1 > m_stored.longest();
    }

    // A cut piece of a source within the bracket bound, struck run by run
    // from the text without building it. The first run is struck once for
    // the pieces that share it; every later run is struck once on its own
    // and its output copied, so a long run costs its length once per
    // answer, not once per source. A piece that grows too long is rejected
    // without striking further.
    Verdict judgeRuns()
    {
        char *out = m_buffer.data();
        Striker striker;
        for (qsizetype r = 0; r < m_runs.size(); ++r) {
            if (r == 0)
                strikeFirstRun(striker, m_runs[r]);
            else if (!strikeRun(striker, m_runs[r]))
                return Verdict::NotStored;
            if (tooLong(striker))
                return Verdict::NotStored;
        }
        return verdictOf(out, striker.finish(out, true));
    }

    // A hit needs no length check of its own: the state it restores passed
    // that check when it was stored, or the answer was rejected then.
    void strikeFirstRun(Striker &striker, Span run)
    {
        char *out = m_buffer.data();
        if (m_runHead.holds(run)) {
            striker = m_runHead.restore(out);
            return;
        }
        striker.feed(m_text.data(), run.begin, run.end, out, true, [](qsizetype) { return false; });
        m_runHead.store(run, striker, out);
    }

    // Strikes text[run) after what the striker holds: from the detached
    // striking where it can tell, else from a remembered one, else here.
    // False when the piece is already too long to be stored.
    bool strikeRun(Striker &striker, Span run)
    {
        qsizetype at = run.begin;
        while (at < run.end) {
            const DetachedRun &detached = m_detached.of(m_text.data(), at, run.end);
            if (detached.failedAt < 0) {
                appendDetached(striker, detached);
                return true;
            }
            // What came before matters at that blank. The same run may have
            // met the same end of the output in an earlier source.
            if (m_remembered.apply(striker, m_buffer.data(), at, run.end))
                return !tooLong(striker);
            at = strikeDependentPart(striker, at, run.end);
            if (tooLong(striker))
                return false;
        }
        return true;
    }

    void appendDetached(Striker &striker, const DetachedRun &detached)
    {
        const qsizetype written = detached.output.size();
        std::memcpy(m_buffer.data() + striker.write, detached.output.constData(), size_t(written));
        for (int stage = 0; stage < kArticleCount; ++stage) {
            if (detached.start[stage] >= 0)
                striker.start[stage] = striker.write + detached.start[stage];
        }
        striker.write += written;
        striker.blankDropped = striker.blankDropped || detached.blankDropped;
    }

    // Strikes text[at, end) here until a blank is kept, where nothing before
    // matters again; returns where to go on. That blank is never before the
    // one where the detached striking failed: up to there it made the same
    // decisions as here and kept no blank. A part struck to the end of the
    // run is remembered with the output it read.
    qsizetype strikeDependentPart(Striker &striker, qsizetype at, qsizetype end)
    {
        char *out = m_buffer.data();
        const Striker before = striker;
        // Striking reads nothing below the settled output's last blank, so
        // that is all that needs keeping before it is overwritten.
        const qsizetype settled = settledOf(striker);
        const qsizetype copied = settled > striker.base ? settled - 1 : settled;
        m_outputMet = QByteArray(out + copied, striker.write - copied);
        qsizetype low = striker.write;
        striker.low = &low;
        striker.blankDropped = false;
        qsizetype next = end;
        const bool stopped = striker.feed(m_text.data(), at, end, out, true, [&next](qsizetype after) {
            next = after;
            return true;
        });
        striker.low = nullptr;
        // Every position the striker reads lies at or above `copied`: the
        // starts never fall below the settled output, and a blank reads
        // only the byte before it.
        Q_ASSERT(low >= copied);
        if (!stopped) {
            const QByteArrayView window = QByteArrayView(m_outputMet).last(before.write - low);
            m_remembered.remember(at, end, window, low, before, striker, out);
        }
        striker.blankDropped = striker.blankDropped || before.blankDropped;
        return next;
    }

    // Segments first to last, each judged on first use.
    bool segmentsStored(qsizetype first, qsizetype last, bool stripBrackets)
    {
        SegmentVerdicts &segments = m_segments[stripBrackets ? 1 : 0];
        while (segments.judged <= last) {
            const qsizetype k = segments.judged;
            const qsizetype begin = k == 0 ? 0 : m_separators[k - 1] + 1;
            const qsizetype end = k == m_separators.size() ? m_text.size() : m_separators[k];
            char *segment = m_buffer.data();
            const Verdict verdict = judge(segment, copyText(segment, m_text, begin, end, stripBrackets));
            segments.add(verdict);
            if (verdict == Verdict::NotStored && k >= first)
                return false;
        }
        if (!segments.allStored(first, last))
            return false;
        if (segments.anyAlternative(first, last))
            m_anyAlternative = true;
        return true;
    }

    const BracketSources m_sources;
    const QByteArrayView m_text;
    const QList<qsizetype> &m_separators;
    const AlternativeSet &m_stored;
    QByteArray m_buffer; // the piece being judged; the text's size is enough

    // The open piece: its size when built; its runs when not; for a built
    // piece, its first run of text while it is the only one copied (-1
    // otherwise) and that run's size in the piece.
    qsizetype m_pieceSize = 0;
    QVarLengthArray<Span, 2 * TVergleichWort::kMaxBracketSteps + 2> m_runs;
    Span m_head{-1, -1};
    qsizetype m_headLength = 0;

    // The caches (see each type for its key and why a hit is exact).
    SegmentVerdicts m_segments[2]; // [0]: sources with brackets, [1]: without
    StruckHead m_builtHead;        // a built piece's head
    StruckHead m_runHead;          // the first run of a piece struck from the text
    DetachedRuns m_detached;
    RememberedStrikes m_remembered;
    QByteArray m_outputMet; // the output a dependent part met, kept before striking it

    qsizetype m_work = 0; // bytes of built pieces so far
    bool m_anyAlternative = false;
};

} // namespace

bool judgeAnswer(QByteArrayView answer, const AlternativeSet &stored)
{
    return AnswerJudge(answer, stored).accepted();
}

} // namespace answercheck
