#include "duetoday.h"

#include "seed.h"
#include "testdates.h"

#include "historyevents.h"
#include "historyfolder.h"
#include "wordkey.h"
#include "wordscan.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace schedule {
namespace {

struct Answers
{
    QList<Review> reviews;                // in time order
    std::array<quint32, 4> byOutcome{};   // right at try 1, 2, 3, failed
    bool countedBefore = false;
};

// The word as it stood before its first entry: its counters less the answers
// the history tells of, its stamps no later than that entry. Failures after
// it are in the history, not in the seed.
TWort beforeFirstEntry(TWort word, const Answers &answers)
{
    const auto less = [](quint16 counter, quint32 recorded) { return quint16(counter > recorded ? counter - recorded : 0); };
    word.Richtig1 = less(word.Richtig1, answers.byOutcome[0]);
    word.Richtig2 = less(word.Richtig2, answers.byOutcome[1]);
    word.Richtig3 = less(word.Richtig3, answers.byOutcome[2]);
    word.Falsch = less(word.Falsch, answers.byOutcome[3]);
    const double first = answers.reviews.first().when;
    word.Gefragt = std::min(double(word.Gefragt), first);
    word.Geuebt = std::min(double(word.Geuebt), first);
    if (word.FehlerAm > first)
        word.FehlerAm = 0;
    return word;
}

quint32 counted(const TWort &w)
{
    return quint32(w.Richtig1) + w.Richtig2 + w.Richtig3 + w.Falsch;
}

MemoryState stateOf(const TWort &word, const Answers *answers)
{
    if (!answers || answers->reviews.isEmpty())
        return seededState(word);
    const quint32 recorded = answers->byOutcome[0] + answers->byOutcome[1] + answers->byOutcome[2]
                           + answers->byOutcome[3];
    MemoryState start;
    if (answers->countedBefore || counted(word) > recorded)
        start = seededState(beforeFirstEntry(word, *answers));
    return memoryAfter(answers->reviews, start);
}

} // namespace

DueToday readDueToday(const QString &wordFilePath, const QDate &today, int cap)
{
    const history::Reading reading = history::read(history::folderFor(wordFilePath));
    const history::LearningHistory learned = history::learningHistory(reading.events);
    QHash<quint64, Answers> byWord;
    for (const history::AnswerEntry &entry : learned.answers) {
        Answers &a = byWord[entry.word];
        a.reviews.append({entry.time, entry.outcome == 1});
        if (entry.outcome >= 1 && entry.outcome <= 4)
            ++a.byOutcome[entry.outcome - 1];
    }
    for (const quint64 key : learned.countedBefore) {
        if (auto it = byWord.find(key); it != byWord.end())
            it->countedBefore = true;
    }

    DueToday result;
    result.tests = testDatesOf(reading.events);
    QVector<TWort> words;
    QList<PlanWord> plan;
    QSet<quint64> taken;
    forEachWordIn(wordFilePath, {}, [&](const TWort &w) {
        const quint64 key = wordkey::keyOf(w);
        // Words that share a stamp (old files): the first has the answers.
        const auto it = byWord.constFind(key);
        const bool first = it != byWord.cend() && !taken.contains(key);
        if (first)
            taken.insert(key);
        plan.append({quint64(words.size()), w.Lektion, stateOf(w, first ? &*it : nullptr)});
        result.pages.append(w.Lektion);
        words.append(w);
    });
    result.due = dueWords(plan, result.tests, today, cap);
    result.records.reserve(result.due.size());
    for (const DueWord &d : result.due)
        result.records.append(words.at(qsizetype(d.key)));
    return result;
}

} // namespace schedule
