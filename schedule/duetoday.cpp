#include "duetoday.h"

#include "historyfold.h"
#include "seed.h"
#include "testdates.h"

#include "wordkey.h"
#include "wordscan.h"

#include <vector>

namespace schedule {
namespace {

// The plan's words from the records and the fold; false when a word's start
// is not the one its fold was made from (its counters or stamps changed
// otherwise than by recorded answers).
bool planWords(const QVector<TWort> &words, const HistoryFold &fold, QList<PlanWord> &plan)
{
    plan.clear();
    plan.reserve(words.size());
    std::vector<bool> taken(fold.words.size());
    qsizetype hint = -1;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const TWort &w = words[i];
        const qsizetype at = fold.indexOf(wordkey::keyOf(w), hint + 1);
        hint = at;
        // Words that share a stamp (old files): the first has the answers.
        if (at >= 0 && !taken[size_t(at)] && fold.words[size_t(at)].answers > 0) {
            taken[size_t(at)] = true;
            const FoldedWord &folded = fold.words[size_t(at)];
            if (!sameState(foldStart(w, folded), folded.start))
                return false;
            plan.append({quint64(i), w.Lektion, folded.state});
        } else {
            plan.append({quint64(i), w.Lektion, seededState(w)});
        }
    }
    return true;
}

} // namespace

DueToday readDueToday(const QString &wordFilePath, const QDate &today, int cap)
{
    QVector<TWort> words;
    DueToday result;
    forEachWordIn(wordFilePath, {}, [&](const TWort &w) { words.append(w); });
    result.pages.reserve(words.size());
    for (const TWort &w : std::as_const(words))
        result.pages.append(w.Lektion);

    QList<PlanWord> plan;
    std::optional<HistoryFold> fold = foldFromCache(wordFilePath);
    if (!fold || !planWords(words, *fold, plan)) {
        fold = foldAfresh(wordFilePath, words);
        planWords(words, *fold, plan);
    }
    if (fold->changed)
        keepFold(wordFilePath, *fold);

    result.tests = testDatesOf(fold->testEntries);
    result.due = dueWords(plan, result.tests, today, cap);
    result.records.reserve(result.due.size());
    for (const DueWord &d : result.due)
        result.records.append(words.at(qsizetype(d.key)));
    return result;
}

} // namespace schedule
