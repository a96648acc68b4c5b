#pragma once

#include "twort.h"

#include <QByteArray>

#include <functional>

// What the programs of this system put into a record, so that a file of other
// bytes (a damaged stick, a file that only bears the name) is told from a
// word file before any of it is merged. The same rules hold for records that
// are not words, as the page importer copies those from its import file.
//
// - Page: what the editor's page field gives, -10000 to 10000; another page
//   only where the word file already holds words of it (a list import takes
//   any page, and such a page is then on both computers).
// - Texts: a length byte of at most 80, and no control character in the text.
// - Practice: `Status` and `Ergebnis` 0 to 4, at most 65535 answers in all,
//   `Durchgaenge` 0 to 65535.
// - Moments: a day from 1899-12-30 (0) to the year 9999, no other number.
namespace wordcheck {

constexpr qint32 kLowestPage = -10000;
constexpr qint32 kHighestPage = 10000;

enum class Fault { None, Page, Text, Practice, Moment };

// The first rule `record` breaks; a page outside the editor's range counts
// only when `pageKnown` (none: no page) says the word file holds none of it.
Fault faultOf(const TWort &record, const std::function<bool(qint32)> &pageKnown = {});

struct Finding
{
    Fault fault = Fault::None;
    qsizetype record = -1;  // counted from 0
    qint32 page = 0;
};

// The first record of `copy` (whole records) that no program of this system
// makes; pages are known when `wordFile` holds a word of them.
Finding firstFault(const QByteArray &copy, const QByteArray &wordFile);

} // namespace wordcheck
