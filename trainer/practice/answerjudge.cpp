#include "answerjudge.h"

#include "alternativeset.h"
#include "answercheck.h"
#include "articlestriking.h"
#include "bracketsources.h"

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
// Only pieces that a cut runs through are built, and those count against the
// work limit.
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
        // The open piece is built at the start of m_buffer. It is a whole
        // segment, with nothing built yet, as long as it began at the start of
        // the text or right after a separator and no cut has come since; only
        // then are segments judged, which use m_buffer too.
        char *piece = m_buffer.data();
        qsizetype size = 0;
        m_head = {-1, -1};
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
                    size += copyText(piece + size, m_text, from, m_separators[lo], stripBrackets);
                    if (!judgeCutPiece(piece, size, stripBrackets))
                        return false;
                    size = 0;
                }
                if (hi - lo > 1 && !segmentsStored(lo + 1, hi - 1, stripBrackets))
                    return false;
                from = m_separators[hi - 1] + 1;
                whole = true;
            }
            if (i + 1 == kept.count && whole && span.end == m_text.size())
                return segmentsStored(hi, hi, stripBrackets);
            if (size == 0)
                m_head = {from, span.end};
            size += copyText(piece + size, m_text, from, span.end, stripBrackets);
            if (m_head.begin == from)
                m_headLength = size;
            whole = false;
        }
        return judgeCutPiece(piece, size, stripBrackets);
    }

    // A cut piece. Those of one source after another mostly begin with the
    // same run of the text (the head), which is struck once for all of them.
    bool judgeCutPiece(char *piece, qsizetype size, bool stripBrackets)
    {
        m_work += size;
        if (m_work > kAnswerWorkLimit)
            return false;
        Verdict verdict;
        if (m_head.begin < 0) {
            verdict = judge(piece, size);
        } else {
            const Span head = std::exchange(m_head, Span{-1, -1});
            Striker striker;
            if (m_struck.head.begin == head.begin && m_struck.head.end == head.end
                && m_struck.stripBrackets == stripBrackets) {
                striker = m_struck.striker;
                std::memcpy(piece, m_struck.output.constData(), size_t(striker.write));
            } else {
                striker.feed(piece, 0, m_headLength, true);
                m_struck.head = head;
                m_struck.stripBrackets = stripBrackets;
                m_struck.striker = striker;
                m_struck.output.resize(striker.write);
                std::memcpy(m_struck.output.data(), piece, size_t(striker.write));
            }
            striker.feed(piece, m_headLength, size, true);
            const qsizetype leaf = striker.finish(piece, true);
            verdict = leaf < 0                       ? Verdict::NoAlternative
                : m_stored.contains(piece, leaf) ? Verdict::Stored
                                                 : Verdict::NotStored;
        }
        m_anyAlternative = m_anyAlternative || verdict != Verdict::NoAlternative;
        return verdict != Verdict::NotStored;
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
    // The open piece's first run of text, while it is the only one copied
    // (-1 otherwise), and its size in the piece.
    Span m_head{-1, -1};
    qsizetype m_headLength = 0;
    struct
    {
        Span head{-1, -1};
        bool stripBrackets = false;
        Striker striker;
        QByteArray output;
    } m_struck; // the state after the last head struck
    qsizetype m_work = 0;
    bool m_anyAlternative = false;
};

} // namespace

bool judgeAnswer(QByteArrayView answer, const AlternativeSet &stored)
{
    return AnswerJudge(answer, stored).accepted();
}

} // namespace answercheck
