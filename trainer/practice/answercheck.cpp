#include "answercheck.h"

#include "ansitext.h"

#include <QByteArrayView>
#include <QHashFunctions>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

// The articles, struck in this order when a blank follows them.
constexpr QByteArrayView kArtikel[] = {"der", "die", "das", "ein", "eine",
                                       "dem", "den", "einen", "einem", "einer"};
constexpr int kArticleCount = int(std::size(kArtikel));

bool mayEndArticle(char c)
{
    return c == 'r' || c == 'e' || c == 's' || c == 'n' || c == 'm';
}

// Whether data[0, size) ends with the word; compared from its last letter,
// which most words do not share.
bool endsWith(const char *data, qsizetype size, QByteArrayView word)
{
    for (qsizetype i = 1; i <= word.size(); ++i) {
        if (data[size - i] != word[word.size() - i])
            return false;
    }
    return true;
}

bool isSeparator(char c)
{
    return c == ',' || c == '/';
}

bool isBracket(char c)
{
    return c == '(' || c == ')';
}

// Strikes the articles in data[0, size) in place and returns the new size.
// With `normalise`, also keeps one blank of each run and none at the ends,
// and returns -1 when striking alone left nothing (the leaf rule's test).
//
// An article with its blank can only end at a blank, and its letters lie in
// the word that blank ends; striking joins the rest of that word to the next
// one. So one article's ErsetzeAlle works word by word: it hands on a word
// once it keeps the blank after it, and the next article's pass sees exactly
// the words handed on, in order. Ten such stages in a row do the ten passes
// at once. When a blank is read, every earlier stage has handed on what it
// had, so the word a stage is still building is data[start[stage], write).
// A blank that every stage keeps is final, so blank runs can be shortened
// as they are written.
qsizetype strikeArticlesIn(char *data, qsizetype size, bool normalise)
{
    qsizetype start[kArticleCount] = {};
    qsizetype write = 0;
    bool blankDropped = false;
    for (qsizetype read = 0; read < size; ++read) {
        const char c = data[read];
        if (c != ' ') {
            data[write++] = c;
            continue;
        }
        bool struck = false;
        if (write > 0 && mayEndArticle(data[write - 1])) {
            for (int stage = 0; stage < kArticleCount && !struck; ++stage) {
                const QByteArrayView artikel = kArtikel[stage];
                if (write - start[stage] >= artikel.size() && endsWith(data, write, artikel)) {
                    write -= artikel.size();
                    std::fill(start, start + stage, write);
                    struck = true;
                }
            }
        }
        if (struck)
            continue;
        if (normalise && (write == 0 || data[write - 1] == ' ')) {
            blankDropped = true;
            continue;
        }
        data[write++] = ' ';
        std::fill(start, start + kArticleCount, write);
    }
    if (!normalise)
        return write;
    if (write == 0 && !blankDropped)
        return -1;
    if (write > 0 && data[write - 1] == ' ')
        --write;
    return write;
}

// Normalisiere's blank rules in place: one blank of each run, none at the
// ends. Returns the new size.
qsizetype collapseBlanks(char *data, qsizetype size)
{
    qsizetype write = 0;
    for (qsizetype read = 0; read < size; ++read) {
        if (data[read] == ' ' && (write == 0 || data[write - 1] == ' '))
            continue;
        data[write++] = data[read];
    }
    if (write > 0 && data[write - 1] == ' ')
        --write;
    return write;
}

// The leaf rule on a piece without "(", "," and "/", in place. Returns the
// size of its alternative, or -1 when it gives none. A piece of lower-case
// text is done in one pass; otherwise articles are struck before the
// lower-casing, since "Der " is no article.
qsizetype leafIn(char *piece, qsizetype size, bool lowerCase)
{
    if (lowerCase)
        return strikeArticlesIn(piece, size, true);
    size = strikeArticlesIn(piece, size, false);
    if (size == 0)
        return -1;
    for (qsizetype i = 0; i < size; ++i)
        piece[i] = ansi::toLower(piece[i]);
    return collapseBlanks(piece, size);
}

// Copies text[begin, end) to `to`, without brackets if asked; returns the count.
qsizetype copyText(char *to, QByteArrayView text, qsizetype begin, qsizetype end, bool stripBrackets)
{
    if (!stripBrackets) {
        std::memcpy(to, text.data() + begin, size_t(end - begin));
        return end - begin;
    }
    qsizetype count = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isBracket(text[i]))
            to[count++] = text[i];
    }
    return count;
}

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

// Distinct alternatives in one buffer, found by hash: up to 1024 of them are
// gathered for every answer, so none gets an allocation of its own.
class AlternativeSet
{
public:
    bool isEmpty() const { return m_entries.isEmpty(); }

    void insert(const char *data, qsizetype size)
    {
        if (2 * (m_entries.size() + 1) > m_slots.size())
            grow();
        const size_t hash = qHash(QByteArrayView(data, size));
        qsizetype &slot = m_slots[find(data, size, hash)];
        if (slot >= 0)
            return;
        slot = m_entries.size();
        m_entries.append({m_bytes.size(), size, hash});
        m_bytes.append(data, size);
    }

    bool contains(const char *data, qsizetype size) const
    {
        return !m_slots.isEmpty() && m_slots[find(data, size, qHash(QByteArrayView(data, size)))] >= 0;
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
};

// The alternatives of a normalised text, as TVergleichWort lists them.
AlternativeSet alternativesOf(QByteArrayView text)
{
    AlternativeSet alternatives;
    const BracketSources sources(text);
    QByteArray buffer(text.size(), Qt::Uninitialized);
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
                    if (!judgeCutPiece(piece, size))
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
            size += copyText(piece + size, m_text, from, span.end, stripBrackets);
            whole = false;
        }
        return judgeCutPiece(piece, size);
    }

    bool judgeCutPiece(char *piece, qsizetype size)
    {
        m_work += size;
        if (m_work > kAnswerWorkLimit)
            return false;
        const Verdict verdict = judge(piece, size);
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
    qsizetype m_work = 0;
    bool m_anyAlternative = false;
};

} // namespace

void ErsetzeAlle(QByteArray &Text, const QByteArray &Muster, const QByteArray &Ersatz)
{
    const qsizetype m = Muster.size();
    if (m == 0 || !Text.contains(Muster))
        return;
    if (Ersatz.size() >= m) {
        Text.replace(Muster, Ersatz);
        return;
    }
    // One pass from left to right, in place. The kept part before the read
    // position never holds Muster, so an occurrence that appears at its end is
    // the first one of the whole text, the one the search from the start would
    // find. Ersatz is read again after a replacement, since it may complete an
    // occurrence with what stands before it.
    char *data = Text.data();
    const qsizetype size = Text.size();
    const char *pattern = Muster.constData();
    const char last = pattern[m - 1];
    QVarLengthArray<char, 16> pending; // read before data[read], last one first
    qsizetype read = 0;
    qsizetype write = 0;
    while (read < size || !pending.isEmpty()) {
        char c;
        if (pending.isEmpty()) {
            c = data[read++];
        } else {
            c = pending.back();
            pending.removeLast();
        }
        data[write++] = c;
        if (c == last && write >= m && std::memcmp(data + write - m, pattern, size_t(m)) == 0) {
            write -= m;
            for (qsizetype k = Ersatz.size(); k-- > 0;)
                pending.append(Ersatz[k]);
        }
    }
    Text.truncate(write);
}

void Normalisiere(QByteArray &Text)
{
    static const QByteArray twoBlanks("  ");
    static const QByteArray blank(" ");
    ansi::toLowerInPlace(Text);
    ErsetzeAlle(Text, twoBlanks, blank);
    qsizetype first = 0;
    while (first < Text.size() && Text[first] == ' ')
        ++first;
    qsizetype end = Text.size();
    while (end > first && Text[end - 1] == ' ')
        --end;
    if (first > 0 || end < Text.size())
        Text = Text.sliced(first, end - first);
}

void strikeArticles(QByteArray &text)
{
    if (text.contains(' '))
        text.truncate(strikeArticlesIn(text.data(), text.size(), false));
}

TVergleichWort::TVergleichWort(QByteArray Text)
{
    if (!Text.contains('(') && !Text.contains(',') && !Text.contains('/')) {
        const bool lowerCase = std::all_of(Text.cbegin(), Text.cend(), [](char c) { return ansi::toLower(c) == c; });
        const qsizetype size = Text.isEmpty() ? -1 : leafIn(Text.data(), Text.size(), lowerCase);
        if (size >= 0)
            Varianten.append(Text.left(size));
        return;
    }
    // Cutting each bracket source at every comma and slash at once gives the
    // same pieces, in the same order, as cutting at the first comma (else
    // slash) again and again, without copying a long tail per separator.
    const BracketSources sources(Text);
    QByteArray buffer(Text.size(), Qt::Uninitialized);
    sources.forEach([&](const Spans &kept, bool stripBrackets) {
        return sources.forEachPiece(kept, stripBrackets, buffer.data(), [this](char *piece, qsizetype size) {
            FuegeVariantenHinzu(QByteArray(piece, size));
            return true;
        });
    });
}

void TVergleichWort::FuegeVariantenHinzu(QByteArray Text)
{
    const TVergleichWort part(std::move(Text));
    Varianten.append(part.Varianten);
}

bool PruefeAntwort(const QByteArray &Antwort, const QByteArray &Gespeichert)
{
    if (Antwort == Gespeichert)
        return true;
    if (Antwort.isEmpty())
        return false;
    QByteArray stored = Gespeichert;
    QByteArray answer = Antwort;
    Normalisiere(stored);
    Normalisiere(answer);
    const AlternativeSet storedAlternatives = alternativesOf(stored);
    // The same text has the same alternatives; only an answer without any is refused.
    if (answer == stored)
        return !storedAlternatives.isEmpty();
    return AnswerJudge(answer, storedAlternatives).accepted();
}
