#include "replay.h"

#include "ansitext.h"
#include "contenthash.h"
#include "historyevents.h"
#include "pagefit.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <tuple>

namespace replay {
namespace {

using history::Event;
using history::Kind;
using history::timeOrder;
using Counters = std::array<quint16, 4>;

const TWort &recordAt(const QByteArray &records, qsizetype i)
{
    return *reinterpret_cast<const TWort *>(records.constData() + i * kRecordSize);
}

qsizetype countOf(const QByteArray &records)
{
    return records.size() / kRecordSize;
}

Counters countersOf(const TWort &w)
{
    return {w.Richtig1, w.Richtig2, w.Richtig3, w.Falsch};
}

void setCounters(TWort &w, const Counters &c)
{
    w.Richtig1 = c[0];
    w.Richtig2 = c[1];
    w.Richtig3 = c[2];
    w.Falsch = c[3];
}

Counters larger(const Counters &a, const Counters &b)
{
    return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::max(a[2], b[2]), std::max(a[3], b[3])};
}

void takeLater(double &mine, double other)
{
    if (timeOrder(other) > timeOrder(mine))
        mine = other;
}

// What the entries say of one word (all keys that are one word together).
struct WordHistory
{
    bool created = false;
    Counters base{};
    std::array<quint32, 4> answered{};
    const Event *text = nullptr;        // the latest Created or Changed
    const Event *deleted = nullptr;     // the latest Deleted, unless another computer came later
    double lastAnswer = 0;
    double lastMiss = 0;                // the latest question not right at the first try

    Counters sum() const
    {
        Counters c{};
        for (int i = 0; i < 4; ++i)
            c[i] = quint16(base[i] + answered[i]);
        return c;
    }

    void take(const Event &e)
    {
        if (deleted && e.computer != deleted->computer
            && (e.kind == Kind::Answer || e.kind == Kind::Changed || e.kind == Kind::Created))
            deleted = nullptr;
        switch (e.kind) {
        case Kind::Created:
            base = created ? larger(base, e.counters) : e.counters;
            created = true;
            text = &e;
            break;
        case Kind::Changed:
            text = &e;
            break;
        case Kind::Deleted:
            deleted = &e;
            break;
        case Kind::Answer:
            ++answered[e.outcome - 1];
            takeLater(lastAnswer, e.time);
            if (e.outcome != 1)
                takeLater(lastMiss, e.time);
            break;
        default:
            break;
        }
    }

    // Answers folded apart, after every other entry: a deletion stays unless
    // another computer answered after it.
    void take(const history::AnswerFold &answers)
    {
        for (int i = 0; i < 4; ++i)
            answered[i] += answers.answered[i];
        takeLater(lastAnswer, answers.lastAnswer);
        takeLater(lastMiss, answers.lastMiss);
        if (!deleted)
            return;
        const auto after = std::make_tuple(timeOrder(deleted->time), deleted->computer, deleted->sequence);
        for (const history::AnswerFold::Latest &l : answers.latest) {
            if (l.computer != deleted->computer && std::make_tuple(l.time, l.computer, l.sequence) > after) {
                deleted = nullptr;
                return;
            }
        }
    }
};

// One word (or other record) of the result, with what its merging needs.
struct Unit
{
    TWort record;
    WordKey canonical = 0;
    const WordHistory *entries = nullptr;  // what the histories say of its key, if anything
    bool history = false;                  // a word with a history (`Created`)
    Counters base{};                       // its counters before its history's answers
    // Where it goes: in the first version's order, the others behind it.
    std::tuple<int, qsizetype, qint32, WordKey> place;
};

std::tuple<int, qsizetype, qint32, WordKey> placeBehind(const TWort &w)
{
    return {1, 0, w.isWord() ? w.Lektion : 0, w.isWord() ? wordkey::keyOf(w) : 0};
}

TWort joinAll(const std::vector<const TWort *> &records)
{
    TWort joined = *records.front();
    for (size_t i = 1; i < records.size(); ++i)
        joined = wordmerge::join(joined, *records[i]);
    return joined;
}

QString shown(const ShortString &text)
{
    return ansi::toUnicode(text.text());
}

// Words of one page with one Latin text become one.
Unit combine(std::vector<Unit> &same, Result &result)
{
    std::sort(same.begin(), same.end(), [](const Unit &a, const Unit &b) {
        return wordkey::keyOf(a.record) < wordkey::keyOf(b.record);
    });
    // A word with a history knows when its texts changed, one without only
    // when it was entered and practised: the texts of a word with a history
    // stand; among those without, pagefit's rule.
    const auto latest = std::max_element(same.begin(), same.end(), [](const Unit &a, const Unit &b) {
        if (a.history != b.history)
            return b.history;
        if (a.history)
            return history::earlier(*a.entries->text, *b.entries->text);
        return pagefit::textsBefore(a.record, b.record);
    });
    std::vector<const TWort *> records;
    Counters base{}, floor{};
    std::map<WordKey, const WordHistory *> entries;  // each key's answers once
    Unit one = same.front();
    Replaced replaced{shown(latest->record.Latein), latest->record.Lektion, shown(latest->record.Deutsch), {}};
    for (const Unit &u : same) {
        records.push_back(&u.record);
        base = larger(base, u.base);
        floor = larger(floor, countersOf(u.record));
        if (u.entries)
            entries[u.canonical] = u.entries;
        one.place = std::min(one.place, u.place);
        if (&u != &*latest && !u.record.Deutsch.sameText(latest->record.Deutsch)
            && !replaced.dropped.contains(shown(u.record.Deutsch)))
            replaced.dropped << shown(u.record.Deutsch);
    }
    // The key that stands is the one its history knows it by, so that the
    // result replayed once more is the same word.
    const WordKey stays = std::min_element(same.begin(), same.end(), [](const Unit &a, const Unit &b) {
                              return a.canonical < b.canonical;
                          })->canonical;
    for (const Unit &u : same) {
        if (wordkey::keyOf(u.record) != stays)
            result.joined.append({stays, wordkey::keyOf(u.record)});
    }
    one.record = joinAll(records);
    one.record.Eingegeben = wordkey::stampOf(stays);
    one.canonical = stays;
    one.record.Deutsch = latest->record.Deutsch;
    one.record.Zusatz = latest->record.Zusatz;
    Counters sum = base;
    for (const auto &[key, h] : entries) {
        for (int i = 0; i < 4; ++i)
            sum[i] = quint16(sum[i] + h->answered[i]);
        takeLater(one.record.Geuebt, h->lastAnswer);
        takeLater(one.record.Gefragt, h->lastAnswer);
        takeLater(one.record.FehlerAm, h->lastMiss);
    }
    setCounters(one.record, larger(sum, floor));
    one.history = latest->history;
    if (!replaced.dropped.isEmpty())
        result.replaced << replaced;
    return one;
}

// Pages above 101 words: the words entered last move to empty pages above.
void spread(std::vector<Unit> &units, Result &result)
{
    QMap<qint32, std::vector<Unit *>> pages;
    for (Unit &u : units) {
        if (u.record.isWord())
            pages[u.record.Lektion].push_back(&u);
    }
    QSet<qint32> used(pages.keyBegin(), pages.keyEnd());
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        auto &words = it.value();
        if (words.size() <= size_t(kMostWordsPerPage))
            continue;
        std::sort(words.begin(), words.end(), [](const Unit *a, const Unit *b) {
            return wordkey::keyOf(a->record) < wordkey::keyOf(b->record);
        });
        qint32 to = it.key();
        for (size_t i = kMostWordsPerPage; i < words.size(); ++i) {
            if ((i - kMostWordsPerPage) % kMostWordsPerPage == 0) {
                do {
                    to = to == std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::min() : to + 1;
                } while (used.contains(to));
                used.insert(to);
                result.moved << Moved{it.key(), to, {}, {}};
            }
            words[i]->record.Lektion = to;
            result.moved.last().latin << shown(words[i]->record.Latein);
            result.moved.last().keys << wordkey::keyOf(words[i]->record);
        }
    }
}

Result replayWith(const std::vector<QByteArray> &versions, const std::vector<Event> &events,
                  const QHash<WordKey, history::AnswerFold> *answers, const history::KeyAliases &aliases)
{
    Result result;
    QHash<WordKey, WordHistory> histories;
    for (const Event &e : events) {
        if (e.kind != Kind::Joined && e.kind != Kind::CopyMerged && e.kind != Kind::TestDate)
            histories[aliases.of(e.key)].take(e);
    }
    if (answers) {
        for (auto it = answers->cbegin(); it != answers->cend(); ++it)
            histories[aliases.of(it.key())].take(it.value());
    }

    // Each version's words with a history, by key; the rest for the rules
    // without history.
    QHash<WordKey, std::vector<const TWort *>> withHistory;
    QHash<WordKey, qsizetype> placeInFirst;  // where the first version holds such a word
    std::vector<QByteArray> without(versions.size());
    std::vector<qsizetype> firstIndex;
    int sidesWithout = 0;
    for (size_t v = 0; v < versions.size(); ++v) {
        const QByteArray &records = versions[v];
        bool anyWord = false;
        for (qsizetype i = 0; i < countOf(records); ++i) {
            const TWort &w = recordAt(records, i);
            const WordKey key = aliases.of(wordkey::keyOf(w));
            const auto h = w.isWord() ? histories.constFind(key) : histories.cend();
            // A writer gives a word a stamp of its own before its first entry
            // (wordkey::ownStamp), so every record with a key that has a
            // history is a form of that word.
            if (h != histories.cend() && h->created) {
                withHistory[key].push_back(&w);
                if (v == 0)
                    placeInFirst.insert(key, i);
                continue;
            }
            without[v].append(reinterpret_cast<const char *>(&w), kRecordSize);
            anyWord = anyWord || w.isWord();
            if (v == 0)
                firstIndex.push_back(i);
        }
        sidesWithout += anyWord ? 1 : 0;
    }

    std::vector<Unit> units;
    QByteArray merged = without.empty() ? QByteArray() : without.front();
    units.reserve(size_t(countOf(merged)) + size_t(histories.size()));
    for (size_t v = 1; v < without.size(); ++v) {
        const wordmerge::Counts c = wordmerge::merge(merged, without[v]);
        result.withoutHistory.added += c.added;
        result.withoutHistory.practised += c.practised;
        result.withoutHistory.otherRecords += c.otherRecords;
        result.withoutHistory.twoForms += c.twoForms;
    }
    result.joinedWithoutHistory = sidesWithout > 1;
    for (qsizetype j = 0; j < countOf(merged); ++j) {
        Unit u{recordAt(merged, j), 0, nullptr, false, {}, {}};
        u.base = countersOf(u.record);
        if (u.record.isWord()) {
            // Answers of a word whose history lacks its beginning count only
            // once it turns out to be one with a word that has one.
            u.canonical = aliases.of(wordkey::keyOf(u.record));
            const auto h = histories.constFind(u.canonical);
            u.entries = h != histories.cend() ? &*h : nullptr;
        }
        u.place = size_t(j) < firstIndex.size() ? std::tuple(0, firstIndex[size_t(j)], 0, WordKey(0)) : placeBehind(u.record);
        units.push_back(u);
    }

    for (auto it = histories.cbegin(); it != histories.cend(); ++it) {
        const WordHistory &h = it.value();
        if (!h.created || h.deleted)
            continue;
        const Event &text = *h.text;
        // Behind the first version's words unless it holds this one.
        Unit u{{}, it.key(), &h, true, h.base, std::tuple(1, qsizetype(0), text.page, it.key())};
        Counters floor{};
        if (const auto found = withHistory.constFind(it.key()); found != withHistory.cend()) {
            u.record = joinAll(*found);
            for (const TWort *form : *found)
                floor = larger(floor, countersOf(*form));
            if (const auto at = placeInFirst.constFind(it.key()); at != placeInFirst.cend())
                u.place = std::tuple(0, *at, 0, WordKey(0));
        } else {
            u.record = newWord(text.page, text.latin, text.german, text.extra, wordkey::stampOf(it.key()));
        }
        u.record.Eingegeben = wordkey::stampOf(it.key());
        u.record.Lektion = text.page;
        u.record.Latein.setText(text.latin);
        u.record.Deutsch.setText(text.german);
        u.record.Zusatz.setText(text.extra);
        if (larger(h.sum(), floor) != h.sum())
            ++result.aheadOfHistory;
        setCounters(u.record, larger(h.sum(), floor));
        takeLater(u.record.Geuebt, h.lastAnswer);
        takeLater(u.record.Gefragt, h.lastAnswer);
        takeLater(u.record.FehlerAm, h.lastMiss);
        ++result.fromHistory;
        units.push_back(u);
    }

    // Same page and same Latin text: one word. Only texts that stand more
    // than once (by their fingerprint) are looked at in order.
    const auto fingerprint = [](const TWort &w) {
        return contenthash::of(w.Latein.chars, w.Latein.used(), quint64(quint32(w.Lektion)));
    };
    QHash<quint64, int> seen;
    seen.reserve(qsizetype(units.size()));
    for (const Unit &u : units) {
        if (u.record.isWord())
            ++seen[fingerprint(u.record)];
    }
    std::map<std::pair<qint32, QByteArray>, std::vector<size_t>> byText;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i].record.isWord() && seen.value(fingerprint(units[i].record)) > 1)
            byText[{units[i].record.Lektion, units[i].record.Latein.text()}].push_back(i);
    }
    std::vector<Unit> kept;
    kept.reserve(units.size());
    std::vector<bool> done(units.size());
    for (const auto &[text, members] : byText) {
        if (members.size() < 2)
            continue;
        std::vector<Unit> same;
        for (size_t i : members) {
            same.push_back(units[i]);
            done[i] = true;
        }
        kept.push_back(combine(same, result));
    }
    for (size_t i = 0; i < units.size(); ++i) {
        if (!done[i])
            kept.push_back(units[i]);
    }

    spread(kept, result);
    std::vector<const Unit *> order(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        order[i] = &kept[i];
    std::stable_sort(order.begin(), order.end(), [](const Unit *a, const Unit *b) { return a->place < b->place; });
    result.words.reserve(qsizetype(kept.size()) * kRecordSize);
    for (const Unit *u : order)
        result.words.append(reinterpret_cast<const char *>(&u->record), kRecordSize);
    return result;
}

} // namespace

// Words found to be one are replayed as one from the start, as they will be
// once their `Joined` entries are recorded; this ends, since every further
// round makes fewer words.
Result replay(const std::vector<QByteArray> &versions, const std::vector<Event> &events,
              const QHash<WordKey, history::AnswerFold> *answers)
{
    history::KeyAliases aliases(events);
    QList<std::pair<WordKey, WordKey>> joined;
    QList<Replaced> replaced;
    for (;;) {
        Result result = replayWith(versions, events, answers, aliases);
        bool more = false;
        for (const auto &pair : result.joined) {
            more = aliases.unite(pair.first, pair.second) || more;
            if (!joined.contains(pair))
                joined << pair;
        }
        for (const Replaced &r : result.replaced) {
            if (!replaced.contains(r))
                replaced << r;
        }
        if (!more) {
            result.joined = joined;
            result.replaced = replaced;
            return result;
        }
    }
}

std::vector<Event> entriesFor(const Result &result, double now)
{
    std::vector<Event> entries;
    for (const auto &[stays, other] : result.joined) {
        Event e;
        e.kind = Kind::Joined;
        e.key = stays;
        e.otherKey = other;
        e.time = now;
        entries.push_back(e);
    }
    for (const Moved &moved : result.moved) {
        for (WordKey key : moved.keys) {
            const qsizetype at = wordkey::findWord(result.words, {key, moved.to, {}});
            if (at < 0)
                continue;
            const TWort &w = recordAt(result.words, at);
            Event e;
            e.kind = Kind::Changed;
            e.key = key;
            e.time = now;
            e.page = w.Lektion;
            e.latin = w.Latein.text();
            e.german = w.Deutsch.text();
            e.extra = w.Zusatz.text();
            entries.push_back(e);
        }
    }
    return entries;
}

} // namespace replay
