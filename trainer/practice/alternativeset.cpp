#include "alternativeset.h"

#include "articlestriking.h"
#include "bracketsources.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace answercheck {

// A quick hash of a few dozen bytes, word by word; Qt's own is built to
// resist chosen keys and costs more than the rest of a lookup here.
size_t hashBytes(const char *data, qsizetype size)
{
    quint64 hash = 0x9e3779b97f4a7c15ull ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0xff51afd7ed558ccdull;
        hash ^= hash >> 32;
    }
    quint64 rest = 0;
    std::memcpy(&rest, data + i, size_t(size - i));
    hash = (hash ^ rest) * 0xc4ceb9fe1a85ec53ull;
    hash ^= hash >> 29;
    return size_t(hash);
}

// Gathers the alternatives of a normalised text. Its bracket sources come in
// depth-first order and mostly begin like the one before, and after a blank
// that every stage keeps the leaf rule no longer depends on what came before.
// So each source resumes from the last such point of the one before that lies
// in their common beginning, and what the rest of a piece gives after such a
// blank is remembered by its place in the text and copied the next time.
// The set needs no order, so pieces before the resume point are not added
// again.
class AlternativeGatherer
{
public:
    static constexpr qsizetype kRememberedBytes = 64 * 1024;

    AlternativeGatherer(QByteArrayView text, const BracketSources &sources, AlternativeSet &alternatives)
        : m_text(text), m_separators(sources.separators()), m_alternatives(alternatives),
          m_out(text.size() + 1, Qt::Uninitialized), m_known(text.size() + 2)
    {
    }

    void add(const Spans &kept)
    {
        const qsizetype common = commonBeginning(kept);
        while (!m_resume.isEmpty() && m_resume.last().at > common) {
            m_saved.truncate(m_resume.last().saved);
            m_resume.removeLast();
        }
        if (m_resume.isEmpty()) {
            m_striker.restart(0);
            remember(0);
        }
        const Resume &resume = m_resume.last();
        m_striker = resume.striker;
        const qsizetype unsettled = resume.striker.write - resume.settled;
        std::memcpy(m_out.data() + resume.settled, m_saved.constData() + resume.saved, size_t(unsettled));
        qsizetype at = resume.at;
        bool lastPieceDone = false;
        for (int i = 0; i < kept.count; ++i) {
            const Span span = kept.items[i];
            if (span.end <= at)
                continue;
            const bool lastSpan = i + 1 == kept.count;
            qsizetype from = std::max(span.begin, at);
            auto separator = std::lower_bound(m_separators.cbegin(), m_separators.cend(), from);
            for (;;) {
                const bool cut = separator != m_separators.cend() && *separator < span.end;
                const qsizetype to = cut ? *separator : span.end;
                if (cut || lastSpan) {
                    finishPiece(from, to);
                    lastPieceDone = !cut;
                } else {
                    m_striker.feed(m_text.data(), from, to, m_out.data(), true, [this](qsizetype next) {
                        remember(next);
                        return false;
                    });
                    remember(to);
                }
                if (!cut)
                    break;
                from = *separator + 1;
                ++separator;
                m_striker.restart(m_striker.write);
                remember(from);
            }
            at = span.end;
        }
        if (!lastPieceDone)
            finishOpenPiece();
        m_previous = kept;
    }

    // A source that dropped its remaining brackets: built on its own.
    void addStripped(const BracketSources &sources, const Spans &kept, char *buffer)
    {
        m_resume.clear();
        m_previous = Spans();
        sources.forEachPiece(kept, true, buffer, [this](char *piece, qsizetype size) {
            const qsizetype leaf = leafIn(piece, size, true);
            if (leaf >= 0)
                m_alternatives.insert(piece, leaf);
            return true;
        });
    }

private:
    // The state before reading text position `at`, with the output that
    // later reading may still change, out[settled, write), kept aside.
    struct Resume
    {
        qsizetype at;
        Striker striker;
        qsizetype settled;
        qsizetype saved; // where that output begins in m_saved
    };

    void remember(qsizetype at)
    {
        const qsizetype settled = *std::min_element(m_striker.start, m_striker.start + kArticleCount);
        const qsizetype saved = m_saved.size();
        m_saved.append(m_out.constData() + settled, m_striker.write - settled);
        m_resume.append({at, m_striker, settled, saved});
    }
    struct Known
    {
        qsizetype end = -1; // of the uncut rest of the piece; -1: nothing known
        qsizetype offset = 0;
        qsizetype size = 0; // -1: the kept blank itself is dropped at the end
    };

    // The first text position that this source and the one before do not
    // both keep or both leave out, or a lower one.
    qsizetype commonBeginning(const Spans &kept) const
    {
        for (int k = 0;; ++k) {
            if (k == m_previous.count || k == kept.count) {
                if (k == m_previous.count && k == kept.count)
                    return m_text.size() + 1;
                return k < kept.count ? kept.items[k].begin : m_previous.items[k].begin;
            }
            const Span a = m_previous.items[k];
            const Span b = kept.items[k];
            if (a.begin != b.begin)
                return std::min(a.begin, b.begin);
            if (a.end != b.end)
                return std::min(a.end, b.end);
        }
    }

    // Strikes text[from, to), which ends the piece, and adds the piece.
    void finishPiece(qsizetype from, qsizetype to)
    {
        m_kept.clear();
        qsizetype length = 0;
        bool known = m_striker.feed(m_text.data(), from, to, m_out.data(), true, [&](qsizetype next) {
            const Known &k = m_known[next];
            if (k.end == to) {
                std::memcpy(m_out.data() + m_striker.write, m_bytes.constData() + k.offset,
                            size_t(std::max<qsizetype>(k.size, 0)));
                length = m_striker.write - m_striker.base + k.size;
                m_striker.write += std::max<qsizetype>(k.size, 0);
                return true;
            }
            m_kept.append({next, m_striker.write});
            remember(next);
            return false;
        });
        const qsizetype base = m_striker.base;
        if (!known) {
            const qsizetype written = m_striker.write;
            length = m_striker.finish(m_out.constData(), true);
            m_striker.write = written; // the next piece must not write over a resume point
        }
        if (length >= 0)
            m_alternatives.insert(m_out.constData() + base, length);
        // What is remembered stays small, whatever the text's length.
        if (m_kept.isEmpty() || m_bytes.size() > kRememberedBytes)
            return;
        // Output below the first kept blank is never written again.
        const qsizetype end = base + length;
        const qsizetype first = m_kept.first().end;
        const qsizetype offset = m_bytes.size();
        if (end > first)
            m_bytes.append(m_out.constData() + first, end - first);
        for (const Span &blank : std::as_const(m_kept))
            m_known[blank.begin] = {to, offset + blank.end - first, end - blank.end};
    }

    void finishOpenPiece()
    {
        const qsizetype base = m_striker.base;
        const qsizetype written = m_striker.write;
        const qsizetype length = m_striker.finish(m_out.constData(), true);
        m_striker.write = written;
        if (length >= 0)
            m_alternatives.insert(m_out.constData() + base, length);
    }

    QByteArrayView m_text;
    const QList<qsizetype> &m_separators;
    AlternativeSet &m_alternatives;
    QByteArray m_out; // the pieces' output, one after the other
    Striker m_striker;
    Spans m_previous;
    QList<Resume> m_resume; // of the source before, in text order
    QByteArray m_saved;
    QList<Known> m_known; // by text position right after a kept blank
    QList<Span> m_kept; // {text position, output size} after each kept blank
    QByteArray m_bytes;
};

// Below this many "(", building each source on its own costs less than
// setting up the gatherer.
constexpr qsizetype kGatherFromOpens = 3;

// The alternatives of a normalised text, as TVergleichWort lists them.
AlternativeSet alternativesOf(QByteArrayView text)
{
    AlternativeSet alternatives;
    const BracketSources sources(text);
    QByteArray buffer(text.size(), Qt::Uninitialized);
    if (sources.openCount() < kGatherFromOpens) {
        sources.forEach([&](const Spans &kept, bool stripBrackets) {
            return sources.forEachPiece(kept, stripBrackets, buffer.data(), [&](char *piece, qsizetype size) {
                const qsizetype leaf = leafIn(piece, size, true);
                if (leaf >= 0)
                    alternatives.insert(piece, leaf);
                return true;
            });
        });
        return alternatives;
    }
    AlternativeGatherer gatherer(text, sources, alternatives);
    sources.forEach([&](const Spans &kept, bool stripBrackets) {
        if (stripBrackets)
            gatherer.addStripped(sources, kept, buffer.data());
        else
            gatherer.add(kept);
        return true;
    });
    return alternatives;
}

} // namespace answercheck
