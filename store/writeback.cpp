/*
 * Finds what the pupil changed and carries it onto the file's records. changesOf pairs each
 * working record with an equal loaded record and strikes both out, leaving only new or changed
 * records and replaced or removed ones. apply then walks the file once and reports, through
 * Output, whether each record is kept, overwritten or dropped, and finally appends the working
 * records left over. Both steps mark a record as dealt with by emptying its Latin text, and they
 * use that mark instead of removing it from its list.
 */
#include "writeback.h"

#include <algorithm>

namespace writeback {
namespace {

// A record whose Latin text is emptied counts as dealt with.
bool isConsumed(const TWort &word)
{
    return word.Latein.isEmpty();
}

void consume(TWort &word)
{
    word.Latein.length = 0;
}

} // namespace

Changes changesOf(std::vector<TWort> working, std::vector<TWort> loaded)
{
    for (TWort &w : working) {
        for (TWort &o : loaded) {
            // The break lets one working record pair with at most one loaded record.
            if (GleicheWoerter(w, o)) {
                consume(w);
                consume(o);
                break;
            }
        }
    }
    // Records are removed only after both loops, since erasing inside them would invalidate the
    // iterators the loops still use.
    std::erase_if(working, isConsumed);
    std::erase_if(loaded, isConsumed);
    return {std::move(working), std::move(loaded)};
}

int apply(const QByteArray &file, Changes changes, Output &out)
{
    std::vector<TWort> &work = changes.working;
    std::vector<TWort> &old = changes.loaded;
    int consistencyFaults = 0;
    const qsizetype records = file.size() / kRecordSize;
    for (qsizetype i = 0; i < records; ++i) {
        const TWort &record = *reinterpret_cast<const TWort *>(file.constData() + i * kRecordSize);
        if (!record.isWord()) {
            out.keep(record);
            continue;
        }
        // A loaded record stays in `old` after it is consumed, so a later file record equal to it
        // finds the spent entry and takes the branch below.
        const auto loaded = std::find_if(old.begin(), old.end(), [&](const TWort &o) {
            return GleicheWoerter(o, record);
        });
        if (loaded == old.end()) {
            out.keep(record);
            continue;
        }
        if (isConsumed(*loaded)) {
            // Only a record without Latin text matches a word already dealt
            // with: it is a word of its own and stays.
            if (std::any_of(work.begin(), work.end(), [&](const TWort &w) { return GleicheWoerter(record, w); }))
                ++consistencyFaults;
            out.keep(record);
            continue;
        }
        // The first working record that equals the file record is a fault, and the record is kept.
        // The first one with the same Latin text is written in its place. Both entries are
        // consumed, so neither matches again or is appended at the end.
        auto w = work.begin();
        for (; w != work.end(); ++w) {
            if (GleicheWoerter(record, *w)) {
                ++consistencyFaults;
                out.keep(record);
                break;
            }
            if (record.Latein.sameText(w->Latein)) {
                out.put(*w);
                consume(*w);
                consume(*loaded);
                break;
            }
        }
        if (w == work.end()) {
            // Removed from the working set, or its Latin text changed.
            consume(*loaded);
            out.drop();
        }
    }
    // Working records not matched by Latin text are new words, appended in their list order.
    for (const TWort &w : work) {
        if (!isConsumed(w))
            out.put(w);
    }
    return consistencyFaults;
}

} // namespace writeback
