#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

// Article striking, the first step of the leaf rule: every article followed
// by a blank is deleted, article by article in table order, each until none
// is left. Works on Windows-1252 bytes in place.
namespace answercheck {

// The articles, struck in this order when a blank follows them.
constexpr QByteArrayView kArtikel[] = {"der", "die", "das", "ein", "eine",
                                       "dem", "den", "einen", "einem", "einer"};
constexpr int kArticleCount = int(std::size(kArtikel));

// Whether data[0, size) ends with the word; compared from its last letter,
// which most words do not share.
inline bool endsWith(const char *data, qsizetype size, QByteArrayView word)
{
    for (qsizetype i = 1; i <= word.size(); ++i) {
        if (data[size - i] != word[word.size() - i])
            return false;
    }
    return true;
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

inline unsigned candidateStages(char c)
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
    // When set, lowered to the lowest output position any decision looked
    // at: what striking on reads of the output before it, it cannot tell.
    qsizetype *low = nullptr;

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
            if (low && write > base)
                *low = std::min(*low, write - 1);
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
        if (low)
            *low = std::min(*low, write - 1);
        for (unsigned stages = candidateStages(data[write - 1]); stages != 0; stages &= stages - 1) {
            const int stage = std::countr_zero(stages);
            const QByteArrayView artikel = kArtikel[stage];
            if (low)
                *low = std::min(*low, write - start[stage] >= artikel.size() ? write - artikel.size() : start[stage]);
            if (write - start[stage] >= artikel.size() && endsWith(data, write, artikel)) {
                write -= artikel.size();
                std::fill(start, start + stage, write);
                return true;
            }
        }
        return false;
    }
};

// What striking a run of text does whatever stood before it, told from the
// run alone where that is possible: the bytes it writes after what came
// before, and for each stage whether the run started its word anew (at
// which output offset) or left it where it was. Striking a run is always
// done with blank runs shortened, as for a piece.
//
// Exact because every decision the striker makes at a blank looks only at
// the word being built, and all starts lie at or below the output's end:
// once the run has written at least an article's letters, nothing before
// it can matter. It cannot be told when a blank comes with nothing written
// yet, or when the few letters written match the end of an article that
// could reach back before the run; then `failedAt` names that blank.
struct DetachedRun
{
    qsizetype failedAt = -1; // -1: told from the run alone
    QByteArray output;
    qsizetype start[kArticleCount] = {}; // -1: as before the run
    qsizetype settled = 0;               // output no later blank can strike
    bool blankDropped = false;
};
DetachedRun strikeDetached(const char *text, qsizetype begin, qsizetype end);

// Strikes the articles in data[0, size) in place and returns the new size.
// With `normalise`, also keeps one blank of each run and none at the ends,
// and returns -1 when striking alone left nothing (the leaf rule's test).
qsizetype strikeArticlesIn(char *data, qsizetype size, bool normalise);

// Normalisiere's blank rules in place: one blank of each run, none at the
// ends. Returns the new size.
qsizetype collapseBlanks(char *data, qsizetype size);

// The leaf rule on a piece without "(", "," and "/", in place. Returns the
// size of its alternative, or -1 when it gives none. A piece of lower-case
// text is done in one pass; otherwise articles are struck before the
// lower-casing, since "Der " is no article.
qsizetype leafIn(char *piece, qsizetype size, bool lowerCase);

} // namespace answercheck

// The leaf rule's first step on a whole text: strikes every article followed
// by a blank ("der ", "die ", ... "einer "), article by article in that
// order, each until none is left, as ErsetzeAlle with an empty replacement
// would, in one pass.
void strikeArticles(QByteArray &text);
