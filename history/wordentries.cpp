/*
 * Turns word records into history events. For an import, it appends one Created event per record
 * to this computer's history inside an already open file change. entryFor decides which fields
 * each kind carries, and recordImportInChange collects the events and passes them on in one call.
 */
#include "wordentries.h"

#include "computerid.h"
#include "historyfolder.h"

namespace history {

Event entryFor(Kind kind, const TWort &word, double time)
{
    Event event;
    event.kind = kind;
    event.key = wordkey::keyOf(word);
    event.time = time;
    event.page = word.Lektion;
    // Deleted entries keep only key, time and page; their text fields are not filled here.
    if (kind != Kind::Deleted) {
        event.latin = word.Latein.text();
        event.german = word.Deutsch.text();
        event.extra = word.Zusatz.text();
    }
    // Only Created entries get the four counters, in the order Richtig1, Richtig2, Richtig3,
    // Falsch.
    if (kind == Kind::Created)
        event.counters = {word.Richtig1, word.Richtig2, word.Richtig3, word.Falsch};
    return event;
}

void recordImportInChange(FileChange &change, const QString &wordFilePath, const QVector<TWort> &records, double time)
{
    const std::optional<ComputerId> computer = computerid::thisComputerOnce();
    // Without a computer id, or with no records, this call leaves `change` as it was.
    if (!computer || records.isEmpty())
        return;
    std::vector<Event> events;
    events.reserve(size_t(records.size()));
    for (const TWort &word : records)
        events.push_back(entryFor(Kind::Created, word, time));
    appendInChange(change, wordFilePath, *computer, std::move(events), time);
}

} // namespace history
