/*
 * Fits a list of word records onto the editor's pages. Words of one Latin text on one page are
 * joined into one record, and each page with more than kWordsPerPage words moves its surplus to
 * the nearest pages with room, searching upward first. The records are pointers into the caller's
 * buffers, and no record is written through them: a changed record is a new element of a deque
 * whose elements never move, and a removed one is only marked until run compacts the list. Fitted
 * owns the pointers and that storage, and its report lists joins, moves and absorbed records.
 */
#include "pagefit.h"

#include "ansitext.h"
#include "twort.h"
#include "wordcheck.h"
#include "wordmerge.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace pagefit {
namespace {

using Index = qsizetype;

// Views only the used characters of the record's text field, without copying, so the view lives as
// long as the record.
std::string_view textOf(const ShortString &s)
{
    return {s.chars, size_t(s.used())};
}

// A Latin text with a number: its page (where the editor looks for a word),
// or its `Eingegeben` (a word moved by an earlier merge to another page).
struct TextKey
{
    quint64 number;
    std::string_view latin;
    bool operator==(const TextKey &) const = default;
};

// Hashes the number and the Latin bytes together, so QHash and QSet can key on TextKey.
size_t qHash(const TextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.number, QByteArrayView(key.latin.data(), qsizetype(key.latin.size())));
}

// The page goes through 32 bits before widening, so page -1 becomes 0xFFFFFFFF in the number.
TextKey onPage(qint64 page, std::string_view latin)
{
    return {quint64(quint32(qint32(page))), latin};
}

// By value: a record's doubles are only 4-byte aligned in a file's bytes.
quint64 bitsOf(double moment)
{
    return std::bit_cast<quint64>(moment);
}

// The latest of the four practice moments, compared through wordmerge::orderOf.
quint64 lastPractised(const TWort &w)
{
    using wordmerge::orderOf;
    return std::max({orderOf(w.Geuebt), orderOf(w.Gefragt), orderOf(w.RichtigAm), orderOf(w.FehlerAm)});
}

// Whose texts a word of several records keeps: the larger.
auto textRank(const TWort &w)
{
    return std::make_tuple(wordmerge::orderOf(w.Eingegeben), lastPractised(w), textOf(w.Deutsch), textOf(w.Zusatz));
}

} // namespace

// The same order joinWord uses to choose the record whose texts a joined word keeps.
bool textsBefore(const TWort &a, const TWort &b)
{
    return textRank(a) < textRank(b);
}

namespace {

// Which words of a full page stay: the smaller.
auto entryRank(const TWort &w)
{
    // Earliest entered first, then by Latin, German and addition text.
    return std::make_tuple(wordmerge::orderOf(w.Eingegeben), textOf(w.Latein), textOf(w.Deutsch), textOf(w.Zusatz));
}

QString unicode(std::string_view text)
{
    return ansi::toUnicode(QByteArray(text.data(), qsizetype(text.size())));
}

// Works on the caller's pointer list in place; m_count stays the starting length, so every index
// stays valid while removed records are only flagged in m_gone.
class Fitting
{
public:
    Fitting(std::vector<const TWort *> &records, std::deque<TWort> &storage, Index appendedFrom)
        : m_rec(records), m_storage(storage), m_count(Index(records.size())), m_appendedFrom(appendedFrom),
          m_gone(size_t(m_count), false)
    {
    }

    // Joining must come first: the per-page counts it leaves count each text once, and only with
    // those does overfullPages find the pages that are really too full.
    Report run()
    {
        joinSameText();
        for (const qint32 page : overfullPages())
            makeRoomOn(page);
        for (const auto &[pages, latin] : m_moves)
            m_report.moved << Move{pages.first, pages.second, latin};
        // Compacts only when something was removed, keeping the survivors in order: flags at 1 and
        // 3 of five records leave 0, 2 and 4.
        if (std::find(m_gone.begin(), m_gone.end(), true) != m_gone.end()) {
            Index to = 0;
            for (Index i = 0; i < m_count; ++i) {
                if (!m_gone[size_t(i)])
                    m_rec[size_t(to++)] = m_rec[size_t(i)];
            }
            m_rec.resize(size_t(to));
        }
        return m_report;
    }

private:
    const TWort &at(Index i) const { return *m_rec[size_t(i)]; }
    // The deque keeps earlier elements in place on push_back, so pointers handed out before stay
    // valid.
    void set(Index i, const TWort &record)
    {
        m_storage.push_back(record);
        m_rec[size_t(i)] = &m_storage.back();
    }
    bool liveWord(Index i) const { return !m_gone[size_t(i)] && at(i).isWord(); }
    TextKey placeOf(Index i) const { return onPage(at(i).Lektion, textOf(at(i).Latein)); }

    // A removed record at or past m_appendedFrom came from the appended side, so it counts as
    // absorbed.
    void remove(Index i)
    {
        m_gone[size_t(i)] = true;
        if (i >= m_appendedFrom)
            ++m_report.absorbed;
    }

    // Words sorted by page and a hash of their Latin text, so that the words
    // of one text on one page stand together; counts the words of each page.
    void joinSameText()
    {
        struct Entry
        {
            quint32 page;
            size_t text;
            Index index;
            auto rank() const { return std::tie(page, text, index); }
        };
        std::vector<Entry> entries;
        entries.reserve(size_t(m_count));
        for (Index i = 0; i < m_count; ++i) {
            // Only words take part; flipping the sign bit makes the unsigned page sort like the
            // signed one: -1 becomes 0x7FFFFFFF and 0 becomes 0x80000000.
            if (at(i).isWord())
                entries.push_back({quint32(at(i).Lektion) ^ 0x80000000u, qHash(QByteArrayView(at(i).Latein.chars, at(i).Latein.used())), i});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.rank() < b.rank(); });
        std::vector<std::vector<Index>> groups;
        // Counts the distinct Latin texts of the current page, the number of words it holds once
        // joined.
        int onThisPage = 0;
        for (size_t k = 0; k < entries.size();) {
            size_t end = k + 1;
            while (end < entries.size() && entries[end].page == entries[k].page && entries[end].text == entries[k].text)
                ++end;
            ++onThisPage;
            if (end - k > 1) {
                // Equal hashes: the texts themselves decide, in record order.
                std::vector<bool> taken(end - k, false);
                for (size_t a = k; a < end; ++a) {
                    if (taken[a - k])
                        continue;
                    std::vector<Index> members{entries[a].index};
                    for (size_t b = a + 1; b < end; ++b) {
                        if (!taken[b - k] && placeOf(entries[b].index) == placeOf(entries[a].index)) {
                            taken[b - k] = true;
                            members.push_back(entries[b].index);
                        }
                    }
                    // Each further distinct text within a run of equal hashes adds one word; the
                    // run's first text was counted above.
                    if (a != k)
                        ++onThisPage;
                    if (members.size() > 1)
                        groups.push_back(members);
                }
            }
            // A page ends at the last entry or where the next entry's page differs; its count is
            // stored under the record's own Lektion.
            if (end == entries.size() || entries[end].page != entries[k].page) {
                m_perPage.insert(at(entries[k].index).Lektion, onThisPage);
                onThisPage = 0;
            }
            k = end;
        }
        // Sorting puts the groups in order of their first record index, so the joins run the same
        // way whatever the hashes were.
        std::sort(groups.begin(), groups.end());
        for (const std::vector<Index> &members : groups)
            joinWord(members);
    }

    void joinWord(const std::vector<Index> &members)
    {
        // The member of highest textRank starts the joined record and gives the reported meaning;
        // the others are joined into it one by one, and their differing German texts become the
        // other meanings.
        const Index winner = *std::max_element(members.begin(), members.end(), [&](Index a, Index b) {
            return textRank(at(a)) < textRank(at(b));
        });
        TWort joined = at(winner);
        OneWord word{unicode(textOf(joined.Latein)), joined.Lektion, unicode(textOf(joined.Deutsch)), {}};
        for (const Index m : members) {
            if (m == winner)
                continue;
            joined = wordmerge::join(joined, at(m));
            const QString meaning = unicode(textOf(at(m).Deutsch));
            if (meaning != word.meaning && !word.otherMeanings.contains(meaning))
                word.otherMeanings << meaning;
        }
        set(members.front(), joined);
        // Members come in record order, so the joined record takes the first member's place and
        // the rest are removed.
        for (size_t k = 1; k < members.size(); ++k)
            remove(members[k]);
        m_report.joined << word;
    }

    // Ascending, so the pages are emptied in a fixed order.
    std::vector<qint32> overfullPages() const
    {
        std::vector<qint32> pages;
        for (auto it = m_perPage.cbegin(); it != m_perPage.cend(); ++it) {
            if (it.value() > kWordsPerPage)
                pages.push_back(it.key());
        }
        std::sort(pages.begin(), pages.end());
        return pages;
    }

    void makeRoomOn(qint32 page)
    {
        std::vector<Index> words;
        for (Index i = 0; i < m_count; ++i) {
            if (liveWord(i) && at(i).Lektion == page)
                words.push_back(i);
        }
        // The first kWordsPerPage words in this order stay; a full tie falls to the record index,
        // so the result never depends on sort stability.
        std::sort(words.begin(), words.end(), [&](Index a, Index b) {
            return std::make_tuple(entryRank(at(a)), a) < std::make_tuple(entryRank(at(b)), b);
        });
        // Both lookups are built once, on the first overfull page, and the moves below keep them
        // current for later pages.
        if (m_entered.isEmpty()) {
            for (Index i = 0; i < m_count; ++i) {
                if (liveWord(i)) {
                    m_entered[{bitsOf(at(i).Eingegeben), textOf(at(i).Latein)}].push_back(i);
                    m_placed.insert(placeOf(i));
                }
            }
        }
        // The cursors reach up to kHighestPage and down to kLowestPage; a page beyond the range
        // gets an empty side: at kHighestPage plus 3, up starts at plus 4 with its end also at
        // plus 4.
        Cursor up{qint64(page) + 1, std::max<qint64>(page, wordcheck::kHighestPage), 1};
        Cursor down{qint64(page) - 1, std::min<qint64>(page, wordcheck::kLowestPage), -1};
        // Every word from position kWordsPerPage on has to leave, so its place and count on this
        // page are given up first.
        for (size_t k = kWordsPerPage; k < words.size(); ++k) {
            const Index w = words[k];
            const QString latin = unicode(textOf(at(w).Latein));
            m_placed.remove(placeOf(w));
            --m_perPage[page];
            // A word already placed on another page by an earlier merge is joined into that record
            // rather than moved again.
            if (const Index there = movedBefore(w); there >= 0) {
                set(there, wordmerge::join(at(there), at(w)));
                remove(w);
                m_moves[{page, at(there).Lektion}] << latin;
                continue;
            }
            // Upward first; the search goes down only when no page above has room.
            qint64 to = up.next(*this, textOf(at(w).Latein));
            if (to == up.end)
                to = down.next(*this, textOf(at(w).Latein));
            if (to == down.end)
                continue;  // no page of the editor has room: it stays
            TWort moved = at(w);
            moved.Lektion = qint32(to);
            set(w, moved);
            ++m_perPage[qint32(to)];
            m_placed.insert(placeOf(w));
            // m_moves is a std::map, so the report lists the moves ordered by source page, then
            // target page.
            m_moves[{page, qint32(to)}] << latin;
        }
    }

    Index movedBefore(Index w) const
    {
        const TWort &word = at(w);
        // Looks only among records with exactly the same Eingegeben bits and Latin, skipping the
        // word itself, removed records and any on the word's own page.
        for (const Index i : m_entered.value({bitsOf(word.Eingegeben), textOf(word.Latein)})) {
            const TWort &other = at(i);
            if (i != w && !m_gone[size_t(i)] && other.Lektion != word.Lektion
                && textOf(other.Deutsch) == textOf(word.Deutsch) && textOf(other.Zusatz) == textOf(word.Zusatz))
                return i;
        }
        return -1;
    }

    // Refusing a page that already holds this Latin keeps a move from putting two words of one
    // text on one page.
    bool hasRoom(qint64 page, std::string_view latin) const
    {
        return m_perPage.value(qint32(page)) < kWordsPerPage && !m_placed.contains(onPage(page, latin));
    }

    // The pages in one direction: full ones are passed for good.
    struct Cursor
    {
        qint64 at;
        qint64 last;
        int step;
        // One step past last, computed from the two fields declared before it: last -10 with step
        // -1 gives end -11.
        qint64 end = last + step;

        // at passes full pages for good, since only pages other than the one being emptied gain
        // words while a cursor lives; the second scan skips pages holding this Latin without
        // moving at, since such a page may still take another word.
        qint64 next(const Fitting &f, std::string_view latin)
        {
            while (at != end && f.m_perPage.value(qint32(at)) >= kWordsPerPage)
                at += step;
            qint64 page = at;
            while (page != end && !f.hasRoom(page, latin))
                page += step;
            return page;
        }
    };

    std::vector<const TWort *> &m_rec;
    std::deque<TWort> &m_storage;
    Index m_count;
    Index m_appendedFrom;
    std::vector<bool> m_gone;
    QHash<qint32, int> m_perPage;
    QSet<TextKey> m_placed;                          // filled once a page is too full
    QHash<TextKey, std::vector<Index>> m_entered;  // by Eingegeben, the same
    std::map<std::pair<qint32, qint32>, QStringList> m_moves;
    Report m_report;
};

std::vector<const TWort *> recordsOf(const QByteArray &bytes)
{
    // The division drops a trailing partial record; the pointers point straight into bytes, which
    // must outlive them.
    std::vector<const TWort *> records(size_t(bytes.size() / kRecordSize));
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = reinterpret_cast<const TWort *>(bytes.constData() + qsizetype(i) * kRecordSize);
    return records;
}

} // namespace

// Records not in m_storage stay in the buffers they came from, which must outlive this Fitted.
Fitted::Fitted(std::vector<const TWort *> records, qsizetype appendedFrom) : m_records(std::move(records))
{
    Fitting fitting(m_records, m_storage, appendedFrom);
    report = fitting.run();
}

bool Fitted::sameAs(const QByteArray &bytes) const
{
    // The record counts must match, ignoring a trailing partial record: 3 records against
    // 3*kRecordSize+5 bytes pass on to the byte check.
    if (qsizetype(m_records.size()) * kRecordSize != bytes.size() / kRecordSize * kRecordSize)
        return false;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const char *there = bytes.constData() + qsizetype(i) * kRecordSize;
        // A record that still points at its own spot in bytes is equal without a comparison.
        if (reinterpret_cast<const char *>(m_records[i]) != there && std::memcmp(m_records[i], there, kRecordSize) != 0)
            return false;
    }
    return true;
}

void Fitted::write(const std::function<void(const char *, qint64)> &out) const
{
    // Records that follow each other in memory go in one piece.
    for (size_t i = 0; i < m_records.size();) {
        size_t end = i + 1;
        // Five records where the third came from m_storage take three calls: records 0 and 1, then
        // 2, then 3 and 4.
        while (end < m_records.size() && m_records[end] == m_records[end - 1] + 1)
            ++end;
        out(reinterpret_cast<const char *>(m_records[i]), qint64(end - i) * kRecordSize);
        i = end;
    }
}

QByteArray Fitted::bytes() const
{
    QByteArray result;
    result.reserve(qsizetype(m_records.size()) * kRecordSize);
    write([&result](const char *data, qint64 size) { result.append(data, size); });
    return result;
}

Fitted fitMerged(const QByteArray &file, const QByteArray &copy, const wordmerge::Changes &changes)
{
    std::vector<const TWort *> records = recordsOf(file);
    const qsizetype fileRecords = qsizetype(records.size());
    // Joined records replace file records by index and point into changes; appended ones point
    // into copy. Both must outlive the result.
    for (const auto &[at, joined] : changes.joined)
        records[size_t(at)] = &joined;
    for (const qsizetype c : changes.appended)
        records.push_back(reinterpret_cast<const TWort *>(copy.constData() + c * kRecordSize));
    // The file's record count marks where appended records start, so removing one of them counts
    // as absorbed.
    return Fitted(std::move(records), fileRecords);
}

Report fit(QByteArray &records, qsizetype appendedFrom)
{
    const Fitted fitted(recordsOf(records), appendedFrom);
    const Report report = fitted.report;
    // The bytes are copied out before records is reassigned, since the fitted pointers still point
    // into its old buffer.
    records = fitted.bytes();
    return report;
}

// True when merged keeps every record of side: non-word records byte for byte, and words by a
// match as below.
bool keepsEveryWord(const QByteArray &merged, const QByteArray &side)
{
    QMultiHash<QByteArray, TWort> words;
    QSet<QByteArray> others;
    for (qsizetype at = 0; at + kRecordSize <= merged.size(); at += kRecordSize) {
        const auto &r = *reinterpret_cast<const TWort *>(merged.constData() + at);
        if (r.isWord())
            words.insert(r.Latein.text(), r);
        else
            others.insert(merged.mid(at, kRecordSize));
    }
    for (qsizetype at = 0; at + kRecordSize <= side.size(); at += kRecordSize) {
        const auto &w = *reinterpret_cast<const TWort *>(side.constData() + at);
        if (!w.isWord()) {
            if (!others.contains(side.mid(at, kRecordSize)))
                return false;
            continue;
        }
        const auto candidates = words.equal_range(w.Latein.text());
        if (std::none_of(candidates.first, candidates.second, [&w](const TWort &r) {
                // Needs a merged word of the same Latin on the same page or with the same entry
                // moment, with every counter at least as high: side Falsch 2 against merged Falsch
                // 1 fails.
                return (r.Lektion == w.Lektion || bitsOf(r.Eingegeben) == bitsOf(w.Eingegeben))
                    && r.Richtig1 >= w.Richtig1 && r.Richtig2 >= w.Richtig2 && r.Richtig3 >= w.Richtig3
                    && r.Falsch >= w.Falsch;
            }))
            return false;
    }
    return true;
}

} // namespace pagefit
