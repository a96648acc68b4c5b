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
        places.reserve(expected);
    }

    void add(const TWort &w, qint64 record)
    {
        const quint64 place = quint64(plan.size());
        keys.append(wordkey::keyOf(w));
        places.append(record);
        const qsizetype at = m_fold.indexOf(m_fold.keyOf(w), m_hint + 1);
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
    QList<qint64> places;  // each word's record in the file
    bool spoiled = false;

private:
    const HistoryFold &m_fold;
    std::vector<bool> m_taken;
    qsizetype m_hint = -1;
};

// The records of `due`, read where the scan found them; false when the file
// no longer holds the same words there (a change replaced it meanwhile), and
// then with `last` only those that are still the same.
bool readDueRecords(const QString &wordFilePath, QList<DueWord> &due, const PlanBuilder &built, qint64 scanned,
                    QVector<TWort> &records, bool last)
{
    QList<qint64> places;
    places.reserve(due.size());
    for (const DueWord &word : std::as_const(due))
        places.append(built.places[qsizetype(word.key)]);
    qint64 now = 0;
    records = readRecordsAt(wordFilePath, places, &now);
    bool allSame = now == scanned;
    std::vector<bool> same(size_t(due.size()));
    for (qsizetype i = 0; i < due.size(); ++i) {
        same[size_t(i)] = records[i].isWord() && wordkey::keyOf(records[i]) == built.keys[qsizetype(due[i].key)];
        allSame = allSame && same[size_t(i)];
    }
    if (allSame)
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
        qint64 scanned = 0;
        if (fold) {
            built.emplace(*fold, qsizetype(fold->words.size()));
            result.pages.reserve(qsizetype(fold->words.size()));
            scanned = forEachPlacedWordIn(wordFilePath, {}, [&](const TWort &w, qint64 record) {
                built->add(w, record);
                result.pages.append(w.Lektion);
            });
        }
        if (!fold || built->spoiled) {
            QVector<TWort> words;
            QList<qint64> places;
            scanned = forEachPlacedWordIn(wordFilePath, {}, [&](const TWort &w, qint64 record) {
                words.append(w);
                places.append(record);
            });
            fold = foldAfresh(wordFilePath, words);
            built.emplace(*fold, words.size());
            result.pages.clear();
            for (qsizetype i = 0; i < words.size(); ++i) {
                built->add(words[i], places[i]);
                result.pages.append(words[i].Lektion);
            }
        }
        if (fold->changed)
            keepFold(wordFilePath, *fold);

        result.tests = testDatesOf(fold->testEntries);
        result.due = dueWords(built->plan, result.tests, today, cap);
        // A change that replaced the file between the two readings: once more.
        if (readDueRecords(wordFilePath, result.due, *built, scanned, result.records, attempt == 2) || attempt == 2)
            return result;
    }
}

} // namespace schedule
