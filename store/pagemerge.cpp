#include "pagemerge.h"

#include "wordkey.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace pagemerge {
namespace {

using wordkey::WordKey;

const TWort &recordAt(const QByteArray &records, qsizetype i)
{
    return *reinterpret_cast<const TWort *>(records.constData() + i * kRecordSize);
}

// The learning record's numbers, reached by their offsets: the record is
// packed, so no reference to a misaligned double is ever made.
constexpr std::size_t kCounters[] = {offsetof(TWort, Richtig1), offsetof(TWort, Richtig2),
                                     offsetof(TWort, Richtig3), offsetof(TWort, Falsch)};
constexpr std::size_t kMoments[] = {offsetof(TWort, Geuebt),     offsetof(TWort, Gefragt),
                                    offsetof(TWort, RichtigAm),  offsetof(TWort, FehlerAm),
                                    offsetof(TWort, TagMarke),   offsetof(TWort, WocheMarke),
                                    offsetof(TWort, MonatMarke)};
// Set by every answer, and by nothing else.
constexpr std::size_t kAnswerMoments[] = {offsetof(TWort, Geuebt), offsetof(TWort, Gefragt)};

template <typename T>
T field(const TWort &w, std::size_t at)
{
    T value;
    std::memcpy(&value, reinterpret_cast<const char *>(&w) + at, sizeof value);
    return value;
}

template <typename T>
void setField(TWort &w, std::size_t at, T value)
{
    std::memcpy(reinterpret_cast<char *>(&w) + at, &value, sizeof value);
}

template <typename T>
bool same(const TWort &a, const TWort &b, std::size_t at)
{
    return std::memcmp(reinterpret_cast<const char *>(&a) + at, reinterpret_cast<const char *>(&b) + at,
                       sizeof(T)) == 0;
}

bool sameTexts(const TWort &a, const TWort &b)
{
    return a.Latein.sameText(b.Latein) && a.Deutsch.sameText(b.Deutsch) && a.Zusatz.sameText(b.Zusatz);
}

bool sameLatinOnPage(const TWort &a, const TWort &b)
{
    return a.Lektion == b.Lektion && a.Latein.sameText(b.Latein);
}

// More than a new run setting `Status` and `Durchgaenge`: texts or page
// changed, or answered.
bool changedOrPractised(const TWort &base, const TWort &mine)
{
    if (!sameTexts(base, mine) || base.Lektion != mine.Lektion)
        return true;
    return std::any_of(std::begin(kCounters), std::end(kCounters),
                       [&](std::size_t at) { return !same<quint16>(base, mine, at); })
        || std::any_of(std::begin(kAnswerMoments), std::end(kAnswerMoments),
                       [&](std::size_t at) { return !same<double>(base, mine, at); });
}

// One word changed on both sides since `base`.
TWort threeWay(const TWort &base, const TWort &mine, const TWort &theirs)
{
    TWort joined = mine;
    if (sameTexts(mine, base)) {
        joined.Latein = theirs.Latein;
        joined.Deutsch = theirs.Deutsch;
        joined.Zusatz = theirs.Zusatz;
    }
    if (mine.Lektion == base.Lektion)
        joined.Lektion = theirs.Lektion;
    // Counters run round at 65535 as the practice counts them.
    for (std::size_t at : kCounters)
        setField(joined, at,
                 quint16(field<quint16>(theirs, at) + field<quint16>(mine, at) - field<quint16>(base, at)));
    for (std::size_t at : kMoments) {
        if (same<double>(mine, base, at))
            setField(joined, at, field<double>(theirs, at));
        else if (!same<double>(theirs, base, at))
            setField(joined, at, std::max(field<double>(mine, at), field<double>(theirs, at)));
    }
    if (mine.Status == base.Status && mine.Ergebnis == base.Ergebnis && mine.Durchgaenge == base.Durchgaenge) {
        joined.Status = theirs.Status;
        joined.Ergebnis = theirs.Ergebnis;
        joined.Durchgaenge = theirs.Durchgaenge;
    }
    return joined;
}

// Two words found to be one: the other's answers count too.
void addPractice(TWort &into, const TWort &other)
{
    for (std::size_t at : kCounters)
        setField(into, at, quint16(field<quint16>(into, at) + field<quint16>(other, at)));
    for (std::size_t at : kMoments)
        setField(into, at, std::max(field<double>(into, at), field<double>(other, at)));
}

// The file now, in one pass: the words that hold a loaded word's stamp,
// found by the identity rule of wordkey (each file record stands for one
// loaded word at most), and the words of the whole page that equal no loaded
// word (added or changed since the load).
class FileNow
{
public:
    FileNow(const QByteArray &file, const std::vector<TWort> &loaded, std::optional<qint32> wholePage)
    {
        for (const TWort &o : loaded) {
            ++m_loadedHolders[wordkey::keyOf(o)];
            m_keys.push_back(wordkey::keyOf(o));
        }
        std::sort(m_keys.begin(), m_keys.end());
        const qsizetype records = file.size() / kRecordSize;
        for (qsizetype i = 0; i < records; ++i) {
            const TWort &r = recordAt(file, i);
            if (!r.isWord())
                continue;
            if (wholePage && r.Lektion == *wholePage
                && std::none_of(loaded.begin(), loaded.end(), [&](const TWort &o) { return GleicheWoerter(o, r); }))
                m_arrived.push_back(i);
            if (!std::binary_search(m_keys.begin(), m_keys.end(), wordkey::keyOf(r)))
                continue;
            Group &group = m_groups[wordkey::keyOf(r)];
            group.at.append(i);
            group.records.append(reinterpret_cast<const char *>(&r), kRecordSize);
        }
    }

    // The record number of the loaded word in the file now, or -1.
    qsizetype take(const TWort &loadedWord)
    {
        const WordKey key = wordkey::keyOf(loadedWord);
        const Group &group = m_groups[key];
        qsizetype found = wordkey::findWord(group.records, wordkey::identityOf(loadedWord));
        if (found >= 0 && m_loadedHolders.value(key) > 1
            && !sameLatinOnPage(recordAt(group.records, found), loadedWord))
            return -1;  // a stamp several loaded words share names one only with page and Latin text
        // A word loaded twice, record for record, is found twice.
        while (found >= 0 && m_taken.contains(group.at[found]))
            found = nextAlike(group, found);
        if (found < 0)
            return -1;
        m_taken.insert(group.at[found]);
        return group.at[found];
    }
    bool isTaken(qsizetype at) const { return m_taken.contains(at); }
    void releaseAll() { m_taken.clear(); }

    const std::vector<qsizetype> &arrivedOnPage() const { return m_arrived; }

private:
    struct Group
    {
        QList<qsizetype> at;
        QByteArray records;
    };

    static qsizetype nextAlike(const Group &group, qsizetype from)
    {
        for (qsizetype i = from + 1; i < group.at.size(); ++i) {
            if (sameLatinOnPage(recordAt(group.records, i), recordAt(group.records, from)))
                return i;
        }
        return -1;
    }

    std::vector<WordKey> m_keys;  // sorted
    QHash<WordKey, int> m_loadedHolders;
    QHash<WordKey, Group> m_groups;
    QSet<qsizetype> m_taken;
    std::vector<qsizetype> m_arrived;
};

bool fileAsLoaded(const QByteArray &file, FileNow &now, const std::vector<TWort> &loaded)
{
    const bool asLoaded = now.arrivedOnPage().empty() && std::all_of(loaded.begin(), loaded.end(), [&](const TWort &o) {
        const qsizetype at = now.take(o);
        return at >= 0 && GleicheWoerter(recordAt(file, at), o);
    });
    now.releaseAll();
    return asLoaded;
}

// For each changed word of the pupil its loaded form (an index into
// `pupil.loaded`), or -1 for a new word: the loaded word with its stamp, page
// and Latin text; else, for a corrected Latin text, the one loaded word left
// with its stamp when the pupil has one word left with it too.
std::vector<int> partners(const writeback::Changes &pupil)
{
    const auto &work = pupil.working;
    const auto &old = pupil.loaded;
    std::vector<int> partner(work.size(), -1);
    std::vector<bool> taken(old.size());
    for (size_t i = 0; i < work.size(); ++i) {
        for (size_t j = 0; j < old.size(); ++j) {
            if (!taken[j] && wordkey::keyOf(old[j]) == wordkey::keyOf(work[i]) && sameLatinOnPage(old[j], work[i])) {
                partner[i] = int(j);
                taken[j] = true;
                break;
            }
        }
    }
    for (size_t i = 0; i < work.size(); ++i) {
        const WordKey key = wordkey::keyOf(work[i]);
        const auto unpairedWork = std::count_if(work.begin(), work.end(), [&](const TWort &w) {
            return partner[&w - work.data()] < 0 && wordkey::keyOf(w) == key;
        });
        std::vector<size_t> left;
        for (size_t j = 0; j < old.size(); ++j) {
            if (!taken[j] && wordkey::keyOf(old[j]) == key)
                left.push_back(j);
        }
        if (partner[i] < 0 && unpairedWork == 1 && left.size() == 1) {
            partner[i] = int(left.front());
            taken[left.front()] = true;
        }
    }
    return partner;
}

qint32 nextPage(qint32 page)
{
    return page == std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::min() : page + 1;
}

// No page above 101 words: the pupil's words that would be appended last go to
// the first pages above that hold no word, 101 to a page.
void makeRoom(const QByteArray &file, const std::vector<TWort> &removed, std::vector<TWort> &written,
              QList<Moved> &moved)
{
    QHash<qint32, int> words;
    const qsizetype records = file.size() / kRecordSize;
    for (qsizetype i = 0; i < records; ++i) {
        if (recordAt(file, i).isWord())
            ++words[recordAt(file, i).Lektion];
    }
    for (const TWort &r : removed)
        --words[r.Lektion];
    QList<qint32> pages;
    for (const TWort &w : written) {
        if (!w.Latein.isEmpty() && ++words[w.Lektion] == kMostWordsPerPage + 1)
            pages << w.Lektion;
    }
    std::sort(pages.begin(), pages.end());
    for (const qint32 page : pages) {
        const auto appended = [&](const TWort &w) {
            return w.Lektion == page && !w.Latein.isEmpty()
                && std::none_of(removed.begin(), removed.end(),
                                [&](const TWort &r) { return r.Latein.sameText(w.Latein); });
        };
        std::vector<TWort *> last;
        for (auto w = written.rbegin(); w != written.rend() && int(last.size()) < words[page] - kMostWordsPerPage; ++w) {
            if (appended(*w))
                last.push_back(&*w);
        }
        std::reverse(last.begin(), last.end());
        qint32 to = page;
        for (size_t k = 0; k < last.size(); ++k) {
            if (k % kMostWordsPerPage == 0) {
                do
                    to = nextPage(to);
                while (words.value(to) > 0);
                moved << Moved{page, to, {}};
            }
            last[k]->Lektion = to;
            ++words[to];
            --words[page];
            moved.last().latin << last[k]->Latein.text();
        }
    }
}

} // namespace

writeback::Changes rebase(const QByteArray &file, const std::vector<TWort> &loaded,
                          const std::vector<TWort> &working, std::optional<qint32> wholePage,
                          Report &report)
{
    writeback::Changes pupil = writeback::changesOf(working, loaded);
    if (pupil.empty())
        return pupil;
    FileNow now(file, loaded, wholePage);
    if (fileAsLoaded(file, now, loaded))
        return pupil;

    struct Word
    {
        TWort record;
        bool latinFromFile = false;  // the file's newer Latin text, taken into a word the pupil practised
        bool gone = false;           // joined into a word of the pupil
    };
    std::vector<Word> written;
    std::vector<TWort> removed;
    QSet<qint32> joinedPages;

    const std::vector<int> partner = partners(pupil);
    for (size_t j = 0; j < pupil.loaded.size(); ++j) {
        // Deleted by the pupil: deleted, whatever the file holds of it now.
        if (std::find(partner.begin(), partner.end(), int(j)) == partner.end()) {
            if (const qsizetype at = now.take(pupil.loaded[j]); at >= 0)
                removed.push_back(recordAt(file, at));
        }
    }
    for (size_t i = 0; i < pupil.working.size(); ++i) {
        const TWort &mine = pupil.working[i];
        if (partner[i] < 0) {
            written.push_back({mine});
            continue;
        }
        const TWort &base = pupil.loaded[partner[i]];
        const qsizetype at = now.take(base);
        if (at < 0) {
            // Deleted in the file meanwhile.
            joinedPages.insert(base.Lektion);
            if (changedOrPractised(base, mine))
                written.push_back({mine});
            continue;
        }
        const TWort &theirs = recordAt(file, at);
        removed.push_back(theirs);
        if (GleicheWoerter(theirs, base)) {
            written.push_back({mine});
            continue;
        }
        joinedPages.insert(base.Lektion);
        written.push_back({threeWay(base, mine, theirs), sameTexts(mine, base) && !theirs.Latein.sameText(base.Latein)});
    }

    // A Latin text that came into a page from the file, held by a word of the
    // pupil too: one word, the pupil's, with the other's practice.
    const auto joinedWord = [&report](const TWort &stays, const TWort &joined) {
        const std::pair<quint64, quint64> keys{wordkey::keyOf(stays), wordkey::keyOf(joined)};
        if (keys.first != keys.second && !report.joinedWords.contains(keys))
            report.joinedWords.append(keys);
    };
    const auto loadedOnPage = [&](const TWort &r) {
        return std::any_of(loaded.begin(), loaded.end(), [&](const TWort &o) { return sameLatinOnPage(o, r); });
    };
    const auto pupilsWord = [&](const TWort &r) -> Word * {
        const auto it = std::find_if(written.begin(), written.end(), [&](const Word &w) {
            return !w.gone && !w.latinFromFile && sameLatinOnPage(w.record, r);
        });
        return it == written.end() ? nullptr : &*it;
    };
    for (Word &w : written) {
        if (!w.latinFromFile || loadedOnPage(w.record))
            continue;
        if (Word *into = pupilsWord(w.record)) {
            addPractice(into->record, w.record);
            w.gone = true;
            joinedPages.insert(w.record.Lektion);
            joinedWord(into->record, w.record);
        }
    }
    for (const qsizetype at : now.arrivedOnPage()) {
        const TWort &other = recordAt(file, at);
        if (now.isTaken(at) || loadedOnPage(other))
            continue;
        if (Word *into = pupilsWord(other)) {
            addPractice(into->record, other);
            removed.push_back(other);
            joinedPages.insert(other.Lektion);
            joinedWord(into->record, other);
        }
    }

    std::vector<TWort> result;
    for (const Word &w : written) {
        if (!w.gone)
            result.push_back(w.record);
    }
    makeRoom(file, removed, result, report.moved);
    report.joinedPages = QList<qint32>(joinedPages.begin(), joinedPages.end());
    std::sort(report.joinedPages.begin(), report.joinedPages.end());
    // A word that came out as the file holds it needs no writing.
    return writeback::changesOf(std::move(result), std::move(removed));
}

} // namespace pagemerge
