#pragma once

#include "fsrs.h"

struct TWort;

namespace schedule {

// An estimated memory state for a word whose answers are known only from its
// counters and time stamps (answered before answers were kept one by one),
// marked as seeded; a word never answered has none (a new state):
// - the latest answer: `Gefragt` (else `Geuebt`, else `Eingegeben`);
// - difficulty: from the initial difficulty of a right answer (share of wrong
//   answers 0) up to 10 (share 1), in proportion to the share of questions
//   not right at the first try;
// - stability: the word's right answers at the first try taken as Good, each
//   when the last one's interval had passed, as many as fit between its entry
//   and its latest answer; none right at the first try: the initial stability
//   of Again; a latest question not right at the first try (`FehlerAm` not
//   before `Gefragt`) is a lapse at the target retention, and the word counts
//   as failed on that day.
MemoryState seededState(const TWort &word);

} // namespace schedule
