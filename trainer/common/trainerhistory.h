#pragma once

#include "historyevent.h"
#include "historyfolder.h"
#include "twort.h"

#include <QByteArray>
#include <QSet>

#include <vector>

class WordStore;

// What the trainer puts into this computer's learning history
// ("Verlauf/<id>.verlauf"): the answers of the practice, kept until the
// write-back that carries their counters into the word file, and the words
// the pupil entered, corrected or deleted in that write-back; all in the same
// change as the word file.
class TrainerHistory
{
public:
    explicit TrainerHistory(WordStore &store);
    TrainerHistory(const TrainerHistory &) = delete;
    TrainerHistory &operator=(const TrainerHistory &) = delete;

    // A question ended: right at try `wrongBefore + 1`, or failed.
    void answered(const TWort &word, int wrongBefore, bool accepted, double time);
    const std::vector<history::Event> &pending() const { return m_pending; }

private:
    WordStore &m_store;
    std::vector<history::Event> m_pending;
    size_t m_inChange = 0;  // answers handed to the write-back under way
    history::WordsWithHistory m_begun;
};

// A `Created` entry, marked as from before the history, for each word the
// entries name that no history began yet, as `fileBefore` (the word file
// before the change) holds it.
std::vector<history::Event> beginningsFor(const std::vector<history::Event> &events, const QByteArray &fileBefore,
                                          const QSet<wordkey::WordKey> &withHistory);

// The words entered, corrected (texts or page) and deleted between the page
// as loaded and as it is now, as history entries at `time`. A word is known
// by its stamp; where several share one (older files), by stamp and Latin.
std::vector<history::Event> editsOf(const TWort *loaded, int loadedCount, const TWort *now, int nowCount,
                                    double time);
