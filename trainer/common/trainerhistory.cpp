/*
 * Turns the practice's answers and the editor's edits into history entries written in the same
 * change as the word file. The constructor hooks two callbacks into the WordStore. `growWith` runs
 * during the write-back: it compares the page as loaded with the page as it is now, adds the
 * answers still pending and the words joined in that write-back, puts a beginning in front for
 * each word without history, and appends everything to the change. `saved` runs after the write
 * and drops only the answers that change carried. `answered` just queues an answer until the next
 * write-back.
 */
#include "trainerhistory.h"

#include "computerid.h"
#include "datetime.h"
#include "historyfolder.h"
#include "wordentries.h"
#include "wordkey.h"
#include "wordstore.h"

#include <QHash>

#include <optional>

namespace {

// Stamps are not compared here because the caller has already paired the two words by stamp; only
// the page and the three texts decide whether an entry counts as changed.
bool sameEntry(const TWort &a, const TWort &b)
{
    return a.Lektion == b.Lektion && a.Latein.sameText(b.Latein) && a.Deutsch.sameText(b.Deutsch)
        && a.Zusatz.sameText(b.Zusatz);
}

} // namespace

// A key gets at most one beginning per call. Example: two answers to key K, with K neither in
// `withHistory` nor created in this batch, give one beginning; the second answer finds K already
// in `begun`.
std::vector<history::Event> beginningsFor(const std::vector<history::Event> &events, const QByteArray &fileBefore,
                                          const QSet<wordkey::WordKey> &withHistory)
{
    std::vector<history::Event> beginnings;
    QSet<wordkey::WordKey> begun = withHistory;
    // A word created in this batch starts its history with that entry and needs no beginning from
    // the file.
    for (const history::Event &e : events) {
        if (e.kind == history::Kind::Created)
            begun.insert(e.key);
    }
    for (const history::Event &e : events) {
        if (begun.contains(e.key))
            continue;
        // The key goes into `begun` before the lookup, so a key that is not found in the file is
        // not searched for again.
        begun.insert(e.key);
        // A stamp several old words share needs the Latin text too, which an
        // answer does not carry: such a word stays without history.
        const qsizetype at = wordkey::findWord(fileBefore, {e.key, e.page, e.latin});
        if (at < 0)
            continue;
        // `at` counts records, so the word sits `at * kRecordSize` bytes into the old file.
        const TWort &word = *reinterpret_cast<const TWort *>(fileBefore.constData() + at * kRecordSize);
        // The beginning carries the word's own entry time, not the time of this change.
        history::Event beginning = history::entryFor(history::Kind::Created, word, word.Eingegeben);
        beginning.beforeHistory = true;
        beginnings.push_back(beginning);
    }
    return beginnings;
}

// Pairs each word now with an unpaired loaded word of the same stamp; unpaired words now become
// Created, and unpaired loaded words become Deleted.
std::vector<history::Event> editsOf(const TWort *loaded, int loadedCount, const TWort *now, int nowCount,
                                    double time)
{
    QHash<wordkey::WordKey, int> holders;
    for (int i = 0; i < loadedCount; ++i)
        ++holders[wordkey::keyOf(loaded[i])];
    for (int i = 0; i < nowCount; ++i)
        ++holders[wordkey::keyOf(now[i])];
    // A negative count gives an empty list rather than a huge size.
    std::vector<bool> matched(size_t(qMax(loadedCount, 0)), false);
    std::vector<history::Event> events;
    for (int i = 0; i < nowCount; ++i) {
        const TWort &word = now[i];
        // Slots that hold no word are neither paired nor reported.
        if (!word.isWord())
            continue;
        const wordkey::WordKey key = wordkey::keyOf(word);
        // `holders` counts the stamp in both lists together, so a word present once before and
        // once now gives 2 and is paired by stamp alone, even if its Latin changed. Two old words
        // sharing a stamp give 4, and then the Latin must match as well.
        const bool shared = holders.value(key) > 2;
        int found = -1;
        // The `matched` flag stops one loaded word from pairing with two present words.
        for (int j = 0; j < loadedCount && found < 0; ++j) {
            if (!matched[size_t(j)] && wordkey::keyOf(loaded[j]) == key
                && (!shared || loaded[j].Latein.sameText(word.Latein)))
                found = j;
        }
        if (found < 0) {
            events.push_back(history::entryFor(history::Kind::Created, word, time));
            continue;
        }
        matched[size_t(found)] = true;
        if (!sameEntry(loaded[found], word))
            events.push_back(history::entryFor(history::Kind::Changed, word, time));
    }
    // Loaded words that no present word took were deleted during the session.
    for (int j = 0; j < loadedCount; ++j) {
        if (!matched[size_t(j)] && loaded[j].isWord())
            events.push_back(history::entryFor(history::Kind::Deleted, loaded[j], time));
    }
    return events;
}

// Both callbacks capture `this`; copying is deleted because a copy would leave the store calling
// the original object.
TrainerHistory::TrainerHistory(WordStore &store) : m_store(store)
{
    m_store.growWith = [this](FileChange &change) {
        const double now = datetime::now();
        std::vector<history::Event> events =
            editsOf(m_store.AlteWoerter, m_store.AlteAnzahl, m_store.Woerter, m_store.Anzahl, now);
        // This is set before either early return, so answers counted here are dropped after saving
        // even when no history is written.
        m_inChange = m_pending.size();
        // The answers follow the edits, in the order they were given.
        events.insert(events.end(), m_pending.begin(), m_pending.end());
        // Words the write-back makes one with words another computer gave the
        // page meanwhile: their answers are one word's from now on.
        for (const auto &[stays, joinedInto] : m_store.joinedInWriteBack()) {
            history::Event joined;
            joined.kind = history::Kind::Joined;
            joined.key = stays;
            joined.otherKey = joinedInto;
            joined.time = now;
            events.push_back(joined);
        }
        // Where the user's settings folder takes no id, the trainer works on without a history.
        const std::optional<history::ComputerId> computer = computerid::thisComputerOnce();
        // With no id or nothing to record, the change carries no history part.
        if (events.empty() || !computer)
            return;
        // Words from before the history begin it first, with the counters the
        // file holds before this change: every computer's answers add to them.
        const QString path = m_store.Wortdatei.path();
        // Passes the words that m_begun reports as having history in the folder for this word
        // file, so only the others get a beginning.
        std::vector<history::Event> all = beginningsFor(events, m_store.fileBeforeWriteBack(),
                                                        m_begun.in(history::folderFor(path)));
        // The beginnings come first, so each word's history opens before its answers and edits.
        all.insert(all.end(), events.begin(), events.end());
        history::appendInChange(change, path, *computer, std::move(all), now);
    };
    m_store.saved = [this] {
        // Only what this change carried: answers given since wait for the next one.
        m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(qMin(m_inChange, m_pending.size())));
        m_inChange = 0;
    };
}

void TrainerHistory::answered(const TWort &word, int wrongBefore, bool accepted, double time)
{
    history::Event event;
    event.kind = history::Kind::Answer;
    event.key = wordkey::keyOf(word);
    event.time = time;
    event.page = word.Lektion;
    // The tries are clamped to 1..3: with no earlier wrong answer the outcome is 1, with one it is
    // 2, and with five it is 3. A failed question stores kFailed.
    event.outcome = accepted ? quint8(qBound(1, wrongBefore + 1, 3)) : history::kFailed;
    event.direction = history::Direction::LatinToGerman;
    m_pending.push_back(event);
}
