#pragma once

#include "writeback.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

// The write-back joined with what the word file holds when it is written, so
// that a change that landed while a page was loaded (a sync tool, the page
// importer, a list import, another user) is never undone. Three sides: the
// page as loaded, the pupil's working set, the file now. A word is its
// `Eingegeben` stamp (wordkey; for stamps that several words share, with page
// and Latin text).
//
// - A word the pupil did not touch: what the file holds now stands.
// - A word the pupil changed or practised, changed in the file too: the
//   pupil's texts where the pupil changed them, else the file's; each counter
//   the file's plus what the pupil added; each moment the side that moved it,
//   the later where both did; `Status`, `Ergebnis`, `Durchgaenge` the pupil's
//   where the pupil's run changed them.
// - Deleted in the file: stays deleted, unless the pupil changed its texts or
//   practised it (a new run setting `Status` is no practice); then it stays
//   with the pupil's values.
// - Deleted by the pupil: deleted, whatever the file holds of it now.
// - Added in the file: stays. Added by the pupil: added.
// - A Latin text that came into the page from the file and that a word of the
//   pupil has too: one word, the pupil's, with the other's practice added.
// - A page that would hold more than 101 words: the pupil's words that would be
//   appended last go to the first page above it that holds no word.
// When the file holds exactly what was loaded, nothing differs from the
// write-back by the working set alone.
namespace pagemerge {

constexpr int kMostWordsPerPage = 101;

struct Moved
{
    qint32 from = 0;
    qint32 to = 0;
    QList<QByteArray> latin;
    bool operator==(const Moved &) const = default;
};

struct Report
{
    QList<qint32> joinedPages;  // pages where the file's newer state met the pupil's changes, ascending
    QList<Moved> moved;
    // Words made one: the key of the pupil's word, which stays, and of the
    // word joined into it (wordkey).
    QList<std::pair<quint64, quint64>> joinedWords;
};

// The pupil's changes from `loaded` (the snapshot) to `working`, set onto the
// whole records of `file` as it is now, for writeback::apply. `wholePage`:
// the page of which `loaded` holds every word (not so for a review portion).
writeback::Changes rebase(const QByteArray &file, const std::vector<TWort> &loaded,
                          const std::vector<TWort> &working, std::optional<qint32> wholePage,
                          Report &report);

} // namespace pagemerge
