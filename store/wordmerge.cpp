/*
 * Computes a merge of two word files by sorting small record keys and walking both sorted lists
 * side by side. `changesFor` sorts each file by identity, pairs equal records group by group and
 * joins their practice, then walks the leftover words again, grouped by page and moment of entry,
 * to find texts corrected on one side. It returns the joins in file order and the appends in copy
 * order. `writeMerged` streams the file with the joined records swapped in and the appends after
 * it, and `merge` collects that stream into bytes. `holdsAllOf` reuses the same grouping to check
 * a merged result against one of its inputs.
 */
#include "wordmerge.h"

#include "ansitext.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstring>
#include <span>
#include <tuple>
#include <vector>

namespace wordmerge {
namespace {

using Index = qsizetype;

void takeLater(double &mine, double other)
{
    // Compared through `orderOf`, so the result is one of the two values even for negative or
    // damaged stamps.
    if (orderOf(other) > orderOf(mine))
        mine = other;
}

void takeLarger(quint16 &mine, quint16 other)
{
    mine = std::max(mine, other);
}

bool laterOrSame(double kept, double other)
{
    return orderOf(kept) >= orderOf(other);
}

std::strong_ordering compareText(const ShortString &a, const ShortString &b)
{
    // Length decides before content, so "ab" sorts before "aaa"; the grouping only needs this
    // order to be total.
    if (a.used() != b.used())
        return a.used() <=> b.used();
    return std::memcmp(a.chars, b.chars, size_t(a.used())) <=> 0;
}

// Words of one page entered at one moment.
std::strong_ordering compareEntry(const TWort &a, const TWort &b)
{
    if (a.Lektion != b.Lektion)
        return a.Lektion <=> b.Lektion;
    // `orderOf` makes this a total order even for stamps that are not a number.
    return orderOf(a.Eingegeben) <=> orderOf(b.Eingegeben);
}

// What makes two records the same word; other records count by their bytes.
std::strong_ordering compareIdentity(const TWort &a, const TWort &b)
{
    // Non-words sort before words (false < true), matching `Key::of`, which gives every non-word
    // the prefix 0.
    if (a.isWord() != b.isWord())
        return a.isWord() <=> b.isWord();
    // Non-words fall into one group only when all their bytes agree.
    if (!a.isWord())
        return std::memcmp(&a, &b, kRecordSize) <=> 0;
    if (const auto c = compareEntry(a, b); c != 0)
        return c;
    if (const auto c = compareText(a.Latein, b.Latein); c != 0)
        return c;
    if (const auto c = compareText(a.Deutsch, b.Deutsch); c != 0)
        return c;
    return compareText(a.Zusatz, b.Zusatz);
}

using Compare = std::strong_ordering (*)(const TWort &, const TWort &);

const TWort &recordAt(const QByteArray &bytes, Index index)
{
    return *reinterpret_cast<const TWort *>(bytes.constData() + index * kRecordSize);
}

Index recordCount(const QByteArray &bytes)
{
    return bytes.size() / kRecordSize;
}

// A record by a small key first (kind, page, moment of entry), so that the
// records themselves are looked at only where those agree.
struct Key
{
    quint64 kindAndPage;
    quint64 entry;
    Index index;

    static Key of(const TWort &r, Index i)
    {
        if (!r.isWord())
            return {0, 0, i};
        // Bit 32 marks a word, so a word's prefix is never 0. Flipping the page's sign bit turns
        // signed order into unsigned order: page -1 becomes 0x7FFFFFFF and page 0 becomes
        // 0x80000000.
        return {quint64(1) << 32 | (quint32(r.Lektion) ^ 0x80000000u), orderOf(r.Eingegeben), i};
    }
    bool word() const { return kindAndPage != 0; }
    bool samePrefix(const Key &o) const { return kindAndPage == o.kindAndPage && entry == o.entry; }
    bool prefixBefore(const Key &o) const
    {
        return kindAndPage != o.kindAndPage ? kindAndPage < o.kindAndPage : entry < o.entry;
    }
};
using Group = std::span<const Key>;

// Records sorted by `compare`, equal ones in file order.
std::vector<Key> sortedBy(const QByteArray &bytes, const std::vector<Index> &indices, Compare compare)
{
    std::vector<Key> keys;
    keys.reserve(indices.size());
    for (Index i : indices)
        keys.push_back(Key::of(recordAt(bytes, i), i));
    // The prefix is compared first, and the full records only when prefixes agree. Ties fall back
    // to the record number, so equal records stay in file order and `forEachGroup` can pair them
    // by position.
    std::sort(keys.begin(), keys.end(), [&](const Key &a, const Key &b) {
        if (!a.samePrefix(b))
            return a.prefixBefore(b);
        const auto c = compare(recordAt(bytes, a.index), recordAt(bytes, b.index));
        return c != 0 ? c < 0 : a.index < b.index;
    });
    return keys;
}

std::vector<Index> allOf(const QByteArray &bytes)
{
    std::vector<Index> indices(size_t(recordCount(bytes)));
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = Index(i);
    return indices;
}

// Walks two sorted lists group by group of equal records; `group` gets the
// records of one group on each side, each in file order.
template<typename Visit>
void forEachGroup(const QByteArray &left, const std::vector<Key> &l, const QByteArray &right,
                  const std::vector<Key> &r, Compare compare, Visit group)
{
    const auto order = [&](const Key &a, const QByteArray &aBytes, const Key &b, const QByteArray &bBytes) {
        if (!a.samePrefix(b))
            return a.prefixBefore(b) ? std::strong_ordering::less : std::strong_ordering::greater;
        return compare(recordAt(aBytes, a.index), recordAt(bBytes, b.index));
    };
    // Each round takes the smaller head, or both heads when they are equal, then extends each side
    // over the following keys equal to it. Left A A B against right A C gives the groups (A A, A),
    // (B, empty), (empty, C).
    size_t i = 0, j = 0;
    while (i < l.size() || j < r.size()) {
        size_t iEnd = i, jEnd = j;
        // Once one list is used up, the other side's head is taken alone.
        const auto first = i < l.size() && j < r.size() ? order(l[i], left, r[j], right)
                           : i < l.size()              ? std::strong_ordering::less
                                                       : std::strong_ordering::greater;
        if (first <= 0)
            ++iEnd;
        if (first >= 0)
            ++jEnd;
        const Key &key = first <= 0 ? l[i] : r[j];
        const QByteArray &keyBytes = first <= 0 ? left : right;
        while (iEnd < l.size() && order(l[iEnd], left, key, keyBytes) == 0)
            ++iEnd;
        while (jEnd < r.size() && order(r[jEnd], right, key, keyBytes) == 0)
            ++jEnd;
        group(Group(l.data() + i, iEnd - i), Group(r.data() + j, jEnd - j));
        i = iEnd;
        j = jEnd;
    }
}

// The page is the file word's; both words share it because the caller groups by page.
TwoForms formsOf(const TWort &inFile, const TWort &inCopy)
{
    QString latin = ansi::toUnicode(inFile.Latein.text());
    if (!inFile.Latein.sameText(inCopy.Latein))
        latin += u'/' + ansi::toUnicode(inCopy.Latein.text());
    return {latin, inFile.Lektion};
}

auto askedLast(const TWort &word)
{
    // Compared as a tuple: the later `Gefragt` wins, and on an equal moment `Status`, then
    // `Ergebnis`, then `Durchgaenge` decide.
    return std::make_tuple(orderOf(word.Gefragt), word.Status, word.Ergebnis, word.Durchgaenge);
}

bool atLeastAsPractised(const TWort &kept, const TWort &other)
{
    // Every counter and every moment must be at least the other's; a single smaller one fails the
    // test.
    return kept.Richtig1 >= other.Richtig1 && kept.Richtig2 >= other.Richtig2 && kept.Richtig3 >= other.Richtig3
        && kept.Falsch >= other.Falsch && laterOrSame(kept.Geuebt, other.Geuebt)
        && laterOrSame(kept.Gefragt, other.Gefragt) && laterOrSame(kept.RichtigAm, other.RichtigAm)
        && laterOrSame(kept.FehlerAm, other.FehlerAm) && laterOrSame(kept.TagMarke, other.TagMarke)
        && laterOrSame(kept.WocheMarke, other.WocheMarke) && laterOrSame(kept.MonatMarke, other.MonatMarke);
}

} // namespace

// Damaged stamps (not a number) are placed too, so that "the later of two" is
// always one of the two, whichever comes first.
quint64 orderOf(double moment)
{
    // Both zeros map to one value, so -0.0 and 0.0 are the same moment. Negative bit patterns are
    // inverted so that more negative values sort lower, and positive ones get the top bit, which
    // puts them above zero (0x8000000000000000) and above every negative value.
    const quint64 bits = moment == 0.0 ? 0 : std::bit_cast<quint64>(moment);
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

bool isWordFile(const QByteArray &bytes)
{
    // A partial record at the end rejects the file; an empty file holds no word and is rejected
    // too.
    if (bytes.size() % kRecordSize != 0)
        return false;
    for (Index i = 0; i < recordCount(bytes); ++i) {
        if (recordAt(bytes, i).isWord())
            return true;
    }
    return false;
}

TWort join(const TWort &file, const TWort &copy)
{
    // Page, stamp and texts always come from the file's record; only the practice fields can
    // change.
    TWort joined = file;
    takeLarger(joined.Richtig1, copy.Richtig1);
    takeLarger(joined.Richtig2, copy.Richtig2);
    takeLarger(joined.Richtig3, copy.Richtig3);
    takeLarger(joined.Falsch, copy.Falsch);
    takeLater(joined.Geuebt, copy.Geuebt);
    takeLater(joined.Gefragt, copy.Gefragt);
    takeLater(joined.RichtigAm, copy.RichtigAm);
    takeLater(joined.FehlerAm, copy.FehlerAm);
    takeLater(joined.TagMarke, copy.TagMarke);
    takeLater(joined.WocheMarke, copy.WocheMarke);
    takeLater(joined.MonatMarke, copy.MonatMarke);
    // The unjoined inputs are compared here. On equal tuples the file's values stay, and they
    // equal the copy's anyway.
    if (askedLast(copy) > askedLast(file)) {
        joined.Status = copy.Status;
        joined.Ergebnis = copy.Ergebnis;
        joined.Durchgaenge = copy.Durchgaenge;
    }
    return joined;
}

Changes changesFor(const QByteArray &fileBytes, const QByteArray &copy)
{
    Changes changes;
    Counts &counts = changes.counts;
    // A view without a copy, cut to whole records, so a partial record at the end of the file is
    // neither read nor written back.
    const QByteArray file = QByteArray::fromRawData(fileBytes.constData(), recordCount(fileBytes) * kRecordSize);
    const auto sorted = [](const QByteArray &bytes) { return sortedBy(bytes, allOf(bytes), compareIdentity); };

    // Same records pair one to one in file order; the rest of each side is
    // left over.
    std::vector<Index> leftInFile, leftInCopy;
    forEachGroup(file, sorted(file), copy, sorted(copy), compareIdentity, [&](Group f, Group c) {
        const size_t pairs = std::min(f.size(), c.size());
        // A group holds only words or only non-words, because identity order separates them, so
        // either side's first record tells the kind.
        const bool words = (c.empty() ? f[0] : c[0]).word();
        for (size_t k = 0; words && k < pairs; ++k) {
            const TWort &kept = recordAt(file, f[k].index);
            const TWort joined = join(kept, recordAt(copy, c[k].index));
            // Only pairs that actually change are listed, so `counts.practised` counts only words
            // that gained something from the copy.
            if (std::memcmp(&joined, &kept, kRecordSize) != 0)
                changes.joined.emplace_back(f[k].index, joined);
        }
        // Unpaired file words stay where they are and are collected only for the second pass;
        // unpaired file non-words are not collected at all.
        for (size_t k = pairs; words && k < f.size(); ++k)
            leftInFile.push_back(f[k].index);
        // Unpaired copy non-words go straight to the end; unpaired copy words wait for the second
        // pass.
        for (size_t k = pairs; k < c.size(); ++k)
            (words ? leftInCopy : changes.appended).push_back(c[k].index);
        if (!words)
            counts.otherRecords += int(c.size() - pairs);
    });

    // One word left on each side for a page and moment of entry: one word,
    // corrected on one side.
    std::vector<std::pair<Index, TwoForms>> twoForms;
    forEachGroup(file, sortedBy(file, leftInFile, compareEntry), copy, sortedBy(copy, leftInCopy, compareEntry),
                 compareEntry, [&](Group f, Group c) {
                     // Exactly one word on each side is one corrected word. Its copy form is still
                     // appended below, so both forms stay. Otherwise every copy word of the group
                     // counts as added; two file words against one copy word add one.
                     if (f.size() == 1 && c.size() == 1)
                         twoForms.emplace_back(c[0].index, formsOf(recordAt(file, f[0].index), recordAt(copy, c[0].index)));
                     else
                         counts.added += int(c.size());
                 });
    // Sorted by copy record number, so the named forms follow copy order.
    std::sort(twoForms.begin(), twoForms.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &forms : twoForms)
        counts.twoForms << forms.second;

    changes.appended.insert(changes.appended.end(), leftInCopy.begin(), leftInCopy.end());
    // Both passes fed this list, so sorting restores copy order.
    std::sort(changes.appended.begin(), changes.appended.end());
    // `writeMerged` relies on ascending file record numbers.
    std::sort(changes.joined.begin(), changes.joined.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    counts.practised = int(changes.joined.size());
    return changes;
}

// Expects `changes.joined` to hold ascending, distinct record numbers, as `changesFor` leaves
// them. With joins at 2 and 5 of 7 records it writes records 0–1, joined 2, records 3–4, joined 5,
// record 6, then the appends.
void writeMerged(const QByteArray &file, const QByteArray &copy, const Changes &changes, const Writer &write)
{
    Index from = 0;
    for (const auto &[at, joined] : changes.joined) {
        write(file.constData() + from * kRecordSize, (at - from) * kRecordSize);
        write(reinterpret_cast<const char *>(&joined), kRecordSize);
        from = at + 1;
    }
    // Uses `recordCount`, so a partial record at the end of the file is dropped here too.
    write(file.constData() + from * kRecordSize, (recordCount(file) - from) * kRecordSize);
    for (Index c : changes.appended)
        write(copy.constData() + c * kRecordSize, kRecordSize);
}

Counts merge(QByteArray &file, const QByteArray &copy)
{
    const Changes changes = changesFor(file, copy);
    QByteArray merged;
    merged.reserve(recordCount(file) * kRecordSize + qsizetype(changes.appended.size()) * kRecordSize);
    writeMerged(file, copy, changes, [&](const char *data, qint64 size) { merged.append(data, size); });
    file = merged;
    return changes.counts;
}

bool holdsAllOf(const QByteArray &merged, const QByteArray &side)
{
    // Cut to whole records, so a partial record at the end cannot form a group.
    const QByteArray whole = merged.left(recordCount(merged) * kRecordSize);
    bool holds = true;
    forEachGroup(whole, sortedBy(whole, allOf(whole), compareIdentity), side,
                 sortedBy(side, allOf(side), compareIdentity), compareIdentity,
                 [&](Group kept, Group wanted) {
                     // Groups pair by position in file order, so `kept` needs at least as many
                     // records as `wanted`; a wanted record with no match at all fails here.
                     if (kept.size() < wanted.size()) {
                         holds = false;
                         return;
                     }
                     // Non-words agree in every byte once grouped; only words need the practice
                     // check.
                     for (size_t k = 0; k < wanted.size(); ++k) {
                         if (wanted[k].word()
                             && !atLeastAsPractised(recordAt(whole, kept[k].index), recordAt(side, wanted[k].index)))
                             holds = false;
                     }
                 });
    return holds;
}

} // namespace wordmerge
