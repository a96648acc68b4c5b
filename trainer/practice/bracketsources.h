#pragma once

#include "answercheck.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <iterator>

// The bracket sources of a text: the bracket rule applied again and again,
// up to TVergleichWort's bound, without copying any source.
namespace answercheck {

inline bool isSeparator(char c)
{
    return c == ',' || c == '/';
}

inline bool isBracket(char c)
{
    return c == '(' || c == ')';
}

// Copies text[begin, end) to `to`, without brackets if asked; returns the count.
qsizetype copyText(char *to, QByteArrayView text, qsizetype begin, qsizetype end, bool stripBrackets);

// A run of characters [begin, end) of a text that a bracket source keeps.
struct Span
{
    qsizetype begin;
    qsizetype end;
};
// The spans of one source. One span to start with, and each bracket step
// splits off at most two more.
struct Spans
{
    int count = 0;
    Span items[2 * TVergleichWort::kMaxBracketSteps + 1];

    void append(Span span)
    {
        Q_ASSERT(count < int(std::size(items)));
        items[count++] = span;
    }
    bool isEmpty() const { return count == 0; }
    const Span *begin() const { return items; }
    const Span *end() const { return items + count; }
};

// The bracket sources of a text, in depth-first order. A source is the text
// with some characters cut out, kept as spans, so no source of a long text
// is copied on the way.
class BracketSources
{
public:
    explicit BracketSources(QByteArrayView text) : m_text(text)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '(')
                m_opens.append(i);
            else if (text[i] == ')')
                m_closes.append(i);
            else if (isSeparator(text[i]))
                m_separators.append(i);
        }
    }

    // Positions of the commas and slashes, in order.
    const QList<qsizetype> &separators() const { return m_separators; }
    qsizetype openCount() const { return m_opens.size(); }

    // Calls visit(kept, stripBrackets) for each source until it returns
    // false; stripBrackets marks a source that used up its bracket steps and
    // drops its remaining brackets.
    template<typename Visit>
    bool forEach(Visit &&visit) const
    {
        Spans whole;
        if (!m_text.isEmpty())
            whole.append({0, m_text.size()});
        return expand(whole, TVergleichWort::kMaxBracketSteps, 0, 0, visit);
    }

    // Builds each piece of a source (what stands between its commas and
    // slashes) in `buffer`, which holds the whole text, and calls
    // take(buffer, size) until it returns false.
    template<typename Take>
    bool forEachPiece(const Spans &kept, bool stripBrackets, char *buffer, Take &&take) const
    {
        qsizetype size = 0;
        for (const Span &span : kept) {
            qsizetype from = span.begin;
            for (auto separator = std::lower_bound(m_separators.cbegin(), m_separators.cend(), span.begin);
                 separator != m_separators.cend() && *separator < span.end; ++separator) {
                size += copyText(buffer + size, m_text, from, *separator, stripBrackets);
                if (!take(buffer, size))
                    return false;
                size = 0;
                from = *separator + 1;
            }
            size += copyText(buffer + size, m_text, from, span.end, stripBrackets);
        }
        return take(buffer, size);
    }

private:
    // The first kept "(" and ")" can only move on along the way to a source,
    // so their searches start where the last ones ended.
    template<typename Visit>
    bool expand(const Spans &kept, int stepsLeft, qsizetype openFrom, qsizetype closeFrom, Visit &visit) const
    {
        const qsizetype open = firstKept(m_opens, openFrom, kept);
        if (open < 0)
            return visit(kept, false);
        if (stepsLeft == 0)
            return visit(kept, true);
        const qsizetype close = firstKept(m_closes, closeFrom, kept);
        const qsizetype a = m_opens[open];
        const qsizetype b = close < 0 ? -1 : m_closes[close];
        --stepsLeft;
        if (b > a) {
            return expand(without(kept, a, b), stepsLeft, open + 1, close + 1, visit)
                && expand(without(without(kept, b, b), a, a), stepsLeft, open + 1, close + 1, visit);
        }
        const qsizetype closeNext = close < 0 ? m_closes.size() : close;
        return expand(without(kept, a, m_text.size() - 1), stepsLeft, open + 1, closeNext, visit)
            && expand(without(kept, a, a), stepsLeft, open + 1, closeNext, visit);
    }

    // Index of the first of positions[from...] that the spans keep, or -1.
    static qsizetype firstKept(const QList<qsizetype> &positions, qsizetype from, const Spans &kept)
    {
        const Span *span = kept.begin();
        for (qsizetype i = from; i < positions.size(); ++i) {
            while (span != kept.end() && span->end <= positions[i])
                ++span;
            if (span == kept.end())
                return -1;
            if (span->begin <= positions[i])
                return i;
        }
        return -1;
    }

    // The kept characters without those from first to last (both included).
    static Spans without(const Spans &kept, qsizetype first, qsizetype last)
    {
        Spans rest;
        for (const Span &span : kept) {
            if (span.end <= first || span.begin > last) {
                rest.append(span);
                continue;
            }
            if (span.begin < first)
                rest.append({span.begin, first});
            if (last + 1 < span.end)
                rest.append({last + 1, span.end});
        }
        return rest;
    }

    QByteArrayView m_text;
    QList<qsizetype> m_opens;
    QList<qsizetype> m_closes;
    QList<qsizetype> m_separators;
};

} // namespace answercheck
