#include "answercheck.h"

#include "ansitext.h"

#include <QByteArrayView>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// The articles, struck in this order when a blank follows them.
constexpr QByteArrayView kArtikel[] = {"der", "die", "das", "ein", "eine",
                                       "dem", "den", "einen", "einem", "einer"};
constexpr int kArticleCount = int(std::size(kArtikel));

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

// Which articles can end in a letter, as bits of their stage, so a blank
// only tries the few stages that could strike there.
constexpr unsigned stagesEndingIn(char c)
{
    unsigned mask = 0;
    for (int stage = 0; stage < kArticleCount; ++stage) {
        if (kArtikel[stage][kArtikel[stage].size() - 1] == c)
            mask |= 1u << stage;
    }
    return mask;
}

unsigned candidateStages(char c)
{
    switch (c) {
    case 'r': return stagesEndingIn('r');
    case 'e': return stagesEndingIn('e');
    case 's': return stagesEndingIn('s');
    case 'n': return stagesEndingIn('n');
    case 'm': return stagesEndingIn('m');
    default: return 0;
    }
}

// Strikes the articles of a text in place, fed in parts, so a part that many
// texts share can be struck once and the state after it reused.
//
// An article with its blank can only end at a blank, and its letters lie in
// the word that blank ends; striking joins the rest of that word to the next
// one. So one article's ErsetzeAlle works word by word: it hands on a word
// once it keeps the blank after it, and the next article's pass sees exactly
// the words handed on, in order. Ten such stages in a row do the ten passes
// at once. When a blank is read, every earlier stage has handed on what it
// had, so the word a stage is still building is data[start[stage], write).
// A blank that every stage keeps is final, so blank runs can be shortened
// as they are written. Nothing below the smallest start is written again.
struct Striker
{
    qsizetype start[kArticleCount] = {};
    qsizetype write = 0;
    qsizetype base = 0; // where the output of this text begins
    bool blankDropped = false;

    // Strikes in[read, end), writing to out[write...] (out may be in, as
    // the output never overtakes the reading). After each blank
    // that every stage keeps, calls keptBlank(next read) and stops when it
    // returns true; the rest of the text then no longer depends on what came
    // before. Returns whether it stopped.
    template<typename KeptBlank>
    bool feed(const char *in, qsizetype read, qsizetype end, char *out, bool normalise, KeptBlank &&keptBlank)
    {
        for (; read < end; ++read) {
            if (in[read] != ' ') {
                // A word is copied whole; only blanks need a decision.
                const void *blank = std::memchr(in + read, ' ', size_t(end - read));
                const qsizetype stop = blank ? static_cast<const char *>(blank) - in : end;
                std::memmove(out + write, in + read, size_t(stop - read));
                write += stop - read;
                read = stop - 1;
                continue;
            }
            if (write > base && strikeBefore(out))
                continue;
            if (normalise && (write == base || out[write - 1] == ' ')) {
                blankDropped = true;
                continue;
            }
            out[write++] = ' ';
            std::fill(start, start + kArticleCount, write);
            if (keptBlank(read + 1))
                return true;
        }
        return false;
    }

    void feed(char *data, qsizetype read, qsizetype end, bool normalise)
    {
        feed(data, read, end, data, normalise, [](qsizetype) { return false; });
    }

    // Starts a new text at out[at...].
    void restart(qsizetype at)
    {
        base = write = at;
        std::fill(start, start + kArticleCount, at);
        blankDropped = false;
    }

    // The size of what is left; with `normalise`, -1 when striking alone
    // left nothing (the leaf rule's test).
    qsizetype finish(const char *data, bool normalise)
    {
        if (!normalise)
            return write - base;
        if (write == base && !blankDropped)
            return -1;
        if (write > base && data[write - 1] == ' ')
            --write;
        return write - base;
    }

private:
    // Strikes the first stage's article that ends the output, if any.
    bool strikeBefore(const char *data)
    {
        for (unsigned stages = candidateStages(data[write - 1]); stages != 0; stages &= stages - 1) {
            const int stage = std::countr_zero(stages);
            const QByteArrayView artikel = kArtikel[stage];
            if (write - start[stage] >= artikel.size() && endsWith(data, write, artikel)) {
                write -= artikel.size();
                std::fill(start, start + stage, write);
                return true;
            }
        }
        return false;
    }
};

// Strikes the articles in data[0, size) in place and returns the new size.
// With `normalise`, also keeps one blank of each run and none at the ends,
// and returns -1 when striking alone left nothing (the leaf rule's test).
qsizetype strikeArticlesIn(char *data, qsizetype size, bool normalise)
{
    Striker striker;
    striker.feed(data, 0, size, normalise);
    return striker.finish(data, normalise);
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
        const size_t hash = hashBytes(data, size);
        qsizetype &slot = m_slots[find(data, size, hash)];
        if (slot >= 0)
            return;
        slot = m_entries.size();
        m_entries.append({m_bytes.size(), size, hash});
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
};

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
