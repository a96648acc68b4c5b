#pragma once

#include "wordstore.h"

#include <QByteArray>

// The word editor's edits of the working set. Words are found by their Latin
// text, byte for byte: "Amo" and "amo" are two words.

// Index of the first word of the working set whose Latin text is `latin`, or -1.
int findWord(const WordStore &store, const QByteArray &latin);

enum class EntryResult { Updated, Inserted, Refused };

// Gives the first word with this Latin text the German and the third text, or
// appends a new word of `page` when there is none. A full working set refuses
// a new word and stays as it is.
EntryResult TrageWortEin(WordStore &store, qint32 page, const QByteArray &latin,
                         const QByteArray &german, const QByteArray &extra);

// Removes the word at `index`; the later words move one place down.
void removeWord(WordStore &store, int index);
