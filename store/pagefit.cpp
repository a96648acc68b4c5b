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
#include <map>
#include <string_view>
#include <tuple>
#include <vector>

namespace pagefit {
namespace {

using Index = qsizetype;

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

size_t qHash(const TextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.number, QByteArrayView(key.latin.data(), qsizetype(key.latin.size())));
}

TextKey onPage(qint64 page, std::string_view latin)
{
    return {quint64(quint32(qint32(page))), latin};
}

// By value: a record's doubles are only 4-byte aligned in a file's bytes.
quint64 bitsOf(double moment)
{
    return std::bit_cast<quint64>(moment);
}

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

// Which words of a full page stay: the smaller.
auto entryRank(const TWort &w)
{
    return std::make_tuple(wordmerge::orderOf(w.Eingegeben), textOf(w.Latein), textOf(w.Deutsch), textOf(w.Zusatz));
}

QString unicode(std::string_view text)
{
    return ansi::toUnicode(QByteArray(text.data(), qsizetype(text.size())));
}

class Fitting
{
public:
    Fitting(QByteArray &records, Index appendedFrom)
        : m_data(records.data()), m_count(records.size() / kRecordSize), m_appendedFrom(appendedFrom),
          m_gone(size_t(m_count), false)
    {
    }

    Report run(QByteArray &records)
    {
        joinSameText();
        for (const qint32 page : overfullPages())
            makeRoomOn(page);
        for (const auto &[pages, latin] : m_moves)
            m_report.moved << Move{pages.first, pages.second, latin};
        if (std::find(m_gone.begin(), m_gone.end(), true) != m_gone.end()) {
            QByteArray kept;
            kept.reserve(records.size());
            for (Index i = 0; i < m_count; ++i) {
                if (!m_gone[size_t(i)])
                    kept.append(m_data + i * kRecordSize, kRecordSize);
            }
            records = kept;
        }
        return m_report;
    }

private:
    TWort &at(Index i) { return *reinterpret_cast<TWort *>(m_data + i * kRecordSize); }
    bool liveWord(Index i) { return !m_gone[size_t(i)] && at(i).isWord(); }
    TextKey placeOf(Index i) { return onPage(at(i).Lektion, textOf(at(i).Latein)); }

    void remove(Index i)
    {
        m_gone[size_t(i)] = true;
        if (i >= m_appendedFrom)
            ++m_report.absorbed;
    }

    void joinSameText()
    {
        std::vector<std::pair<Index, Index>> repeats;  // (first, repeat)
        m_first.reserve(m_count);
        for (Index i = 0; i < m_count; ++i) {
            if (!at(i).isWord())
                continue;
            const auto found = m_first.constFind(placeOf(i));
            if (found == m_first.constEnd())
                m_first.insert(placeOf(i), i);
            else
                repeats.emplace_back(*found, i);
        }
        std::stable_sort(repeats.begin(), repeats.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (auto group = repeats.begin(); group != repeats.end();) {
            const Index first = group->first;
            std::vector<Index> members{first};
            for (; group != repeats.end() && group->first == first; ++group)
                members.push_back(group->second);
            joinWord(members);
        }
    }

    void joinWord(const std::vector<Index> &members)
    {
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
        std::memcpy(&at(members.front()), &joined, kRecordSize);
        for (size_t k = 1; k < members.size(); ++k)
            remove(members[k]);
        m_report.joined << word;
    }

    std::vector<qint32> overfullPages()
    {
        for (Index i = 0; i < m_count; ++i) {
            if (liveWord(i))
                ++m_perPage[at(i).Lektion];
        }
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
        std::sort(words.begin(), words.end(), [&](Index a, Index b) {
            return std::make_tuple(entryRank(at(a)), a) < std::make_tuple(entryRank(at(b)), b);
        });
        if (m_entered.isEmpty()) {
            for (Index i = 0; i < m_count; ++i) {
                if (liveWord(i))
                    m_entered[{bitsOf(at(i).Eingegeben), textOf(at(i).Latein)}].push_back(i);
            }
        }
        Cursor up{qint64(page) + 1, std::max<qint64>(page, wordcheck::kHighestPage), 1};
        Cursor down{qint64(page) - 1, std::min<qint64>(page, wordcheck::kLowestPage), -1};
        for (size_t k = kWordsPerPage; k < words.size(); ++k) {
            const Index w = words[k];
            m_first.remove(placeOf(w));
            --m_perPage[page];
            if (const Index there = movedBefore(w); there >= 0) {
                at(there) = wordmerge::join(at(there), at(w));
                remove(w);
                m_moves[{page, at(there).Lektion}] << unicode(textOf(at(w).Latein));
                continue;
            }
            qint64 to = up.next(*this, textOf(at(w).Latein));
            if (to == up.end)
                to = down.next(*this, textOf(at(w).Latein));
            if (to == down.end)
                continue;  // no page of the editor has room: it stays
            at(w).Lektion = qint32(to);
            ++m_perPage[qint32(to)];
            m_first.insert(placeOf(w), w);
            m_moves[{page, qint32(to)}] << unicode(textOf(at(w).Latein));
        }
    }

    Index movedBefore(Index w)
    {
        const TWort &word = at(w);
        for (const Index i : m_entered.value({bitsOf(word.Eingegeben), textOf(word.Latein)})) {
            const TWort &other = at(i);
            if (i != w && !m_gone[size_t(i)] && other.Lektion != word.Lektion
                && textOf(other.Deutsch) == textOf(word.Deutsch) && textOf(other.Zusatz) == textOf(word.Zusatz))
                return i;
        }
        return -1;
    }

    bool hasRoom(qint64 page, std::string_view latin)
    {
        return m_perPage.value(qint32(page)) < kWordsPerPage && !m_first.contains(onPage(page, latin));
    }

    // The pages in one direction: full ones are passed for good.
    struct Cursor
    {
        qint64 at;
        qint64 last;
        int step;
        qint64 end = last + step;

        qint64 next(Fitting &f, std::string_view latin)
        {
            while (at != end && f.m_perPage.value(qint32(at)) >= kWordsPerPage)
                at += step;
            qint64 page = at;
            while (page != end && !f.hasRoom(page, latin))
                page += step;
            return page;
        }
    };

    char *m_data;
    Index m_count;
    Index m_appendedFrom;
    std::vector<bool> m_gone;
    QHash<TextKey, Index> m_first;  // the word the editor finds there
    QHash<qint32, int> m_perPage;
    QHash<TextKey, std::vector<Index>> m_entered;  // by Eingegeben
    std::map<std::pair<qint32, qint32>, QStringList> m_moves;
    Report m_report;
};

} // namespace

Report fit(QByteArray &records, qsizetype appendedFrom)
{
    Fitting fitting(records, appendedFrom);
    return fitting.run(records);
}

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
                return (r.Lektion == w.Lektion || bitsOf(r.Eingegeben) == bitsOf(w.Eingegeben))
                    && r.Richtig1 >= w.Richtig1 && r.Richtig2 >= w.Richtig2 && r.Richtig3 >= w.Richtig3
                    && r.Falsch >= w.Falsch;
            }))
            return false;
    }
    return true;
}

} // namespace pagefit
