/*
 * Edits the working set in place. Lookups compare the Latin bytes exactly, new words are appended
 * with a fresh stamp, and removal shifts the later words down.
 */
#include "wordentry.h"

#include "computerid.h"
#include "wordkey.h"

#include <algorithm>

int findWord(const WordStore &store, const QByteArray &latin)
{
    for (int i = 0; i < store.Anzahl; ++i) {
        if (store.Woerter[i].Latein.text() == latin)
            return i;
    }
    return -1;
}

EntryResult TrageWortEin(WordStore &store, qint32 page, const QByteArray &latin,
                         const QByteArray &german, const QByteArray &extra)
{
    const int found = findWord(store, latin);
    if (found >= 0) {
        // An existing word keeps its page and stamp; only the German and the third text are
        // replaced.
        TWort &word = store.Woerter[found];
        word.Deutsch.setText(german);
        word.Zusatz.setText(extra);
        return EntryResult::Updated;
    }
    // The capacity check comes before any stamp is drawn.
    if (store.Anzahl >= WordStore::kCapacity)
        return EntryResult::Refused;
    // Its stamp is its identity on every computer: never one of the page's.
    QSet<wordkey::WordKey> taken;
    for (int i = 0; i < store.Anzahl; ++i)
        taken.insert(wordkey::keyOf(store.Woerter[i]));
    // The loaded words count as well, so the stamp of a word deleted since loading is not given
    // out again.
    for (int i = 0; i < store.AlteAnzahl; ++i)
        taken.insert(wordkey::keyOf(store.AlteWoerter[i]));
    store.Woerter[store.Anzahl] = newWord(page, latin, german, extra, computerid::newWordStamp(taken));
    ++store.Anzahl;
    return EntryResult::Inserted;
}

void removeWord(WordStore &store, int index)
{
    if (index < 0 || index >= store.Anzahl)
        return;
    // The last slot keeps its old contents, but it now lies past Anzahl.
    std::copy(store.Woerter + index + 1, store.Woerter + store.Anzahl, store.Woerter + index);
    --store.Anzahl;
}
