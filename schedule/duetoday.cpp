#include "duetoday.h"

#include "historyfold.h"
#include "seed.h"
#include "testdates.h"

#include "wordkey.h"
#include "wordscan.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace schedule {
namespace {

// The plan's words built word by word from the records and a fold. A word's
// start that is not the one its fold was made from (its counters or stamps
// changed otherwise than by recorded answers) spoils the plan: `spoiled`.
class PlanBuilder
{
public:
    PlanBuilder(const HistoryFold &fold, qsizetype expected) : m_fold(fold), m_taken(fold.words.size())
    {
        plan.reserve(expected);
        keys.reserve(expected);
    }

    void add(const TWort &w)
    {
        const quint64 key = wordkey::keyOf(w);
        const quint64 place = quint64(plan.size());
        keys.append(key);
        const qsizetype at = m_fold.indexOf(key, m_hint + 1);
        if (at >= 0)
            m_hint = at;
        // Words that share a stamp (old files): the first has the answers.
        if (at >= 0 && !m_taken[size_t(at)] && m_fold.words[size_t(at)].answers > 0) {
            m_taken[size_t(at)] = true;
            const FoldedWord &folded = m_fold.words[size_t(at)];
            spoiled = spoiled || !sameState(foldStart(w, folded), folded.start);
            plan.append({place, w.Lektion, folded.state});
        } else {
            plan.append({place, w.Lektion, seededState(w)});
        }
    }

    QList<PlanWord> plan;
    QList<quint64> keys;
    bool spoiled = false;

private:
    const HistoryFold &m_fold;
    std::vector<bool> m_taken;
    qsizetype m_hint = -1;
};

// The records at the places `due` names, read once more; false when the file
// no longer holds the same words there (a change replaced it meanwhile), and
// then with `last` only those that are still the same.
bool readDueRecords(const QString &wordFilePath, QList<DueWord> &due, const QList<quint64> &keys,
                    QVector<TWort> &records, bool last)
{
    std::vector<std::pair<quint64, qsizetype>> wanted;  // place, rank
    for (qsizetype i = 0; i < due.size(); ++i)
        wanted.emplace_back(due[i].key, i);
    std::sort(wanted.begin(), wanted.end());
    records.resize(due.size());
    size_t next = 0;
    quint64 place = 0;
    std::vector<bool> same(size_t(due.size()));
    forEachWordIn(wordFilePath, {}, [&](const TWort &w) {
        for (; next < wanted.size() && wanted[next].first == place; ++next) {
            records[wanted[next].second] = w;
            same[size_t(wanted[next].second)] = qsizetype(place) < keys.size() && wordkey::keyOf(w) == keys[qsizetype(place)];
        }
        ++place;
    });
    if (qsizetype(place) == keys.size() && std::all_of(same.cbegin(), same.cend(), [](bool s) { return s; }))
        return true;
    if (last) {
        for (qsizetype i = due.size() - 1; i >= 0; --i) {
            if (!same[size_t(i)]) {
                due.removeAt(i);
                records.removeAt(i);
            }
        }
    }
    return false;
}

} // namespace

DueToday readDueToday(const QString &wordFilePath, const QDate &today, int cap)
{
    for (int attempt = 0;; ++attempt) {
        DueToday result;
        std::optional<HistoryFold> fold = foldFromCache(wordFilePath);
        std::optional<PlanBuilder> built;
        if (fold) {
            built.emplace(*fold, qsizetype(fold->words.size()));
            forEachWordIn(wordFilePath, {}, [&](const TWort &w) {
                built->add(w);
                result.pages.append(w.Lektion);
            });
        }
        if (!fold || built->spoiled) {
            QVector<TWort> words;
            forEachWordIn(wordFilePath, {}, [&](const TWort &w) { words.append(w); });
            fold = foldAfresh(wordFilePath, words);
            built.emplace(*fold, words.size());
            result.pages.clear();
            for (const TWort &w : std::as_const(words)) {
                built->add(w);
                result.pages.append(w.Lektion);
            }
        }
        if (fold->changed)
            keepFold(wordFilePath, *fold);

        result.tests = testDatesOf(fold->testEntries);
        result.due = dueWords(built->plan, result.tests, today, cap);
        // A change that replaced the file between the two readings: once more.
        if (readDueRecords(wordFilePath, result.due, built->keys, result.records, attempt == 2) || attempt == 2)
            return result;
    }
}

} // namespace schedule
