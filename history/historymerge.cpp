/*
 * Joins conflict copies of the word file by replaying the learning history. `joinByHistory`
 * returns a closure that reads every computer's history, folded where possible. It replays that
 * history over the word file and its copies. It returns the replayed words, a report, and a
 * callback that appends the replay's entries and one `CopyMerged` entry per copy within the same
 * file change. The closure declines with nullopt when no entry read is a `Created` one. `countsOf`
 * builds the report by comparing the result's records with the word file's, key by key. It also
 * searches every version for the forms the result made one.
 */
#include "historymerge.h"

#include "ansitext.h"
#include "answerfold.h"
#include "computerid.h"
#include "contenthash.h"
#include "datetime.h"
#include "historyfolder.h"
#include "replay.h"
#include "storemessages.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace history {
namespace {

const TWort &recordAt(const QByteArray &records, qsizetype i)
{
    // Reads a record in place at a fixed kRecordSize offset; i must be below size / kRecordSize.
    return *reinterpret_cast<const TWort *>(records.constData() + i * kRecordSize);
}

bool holdsAWordsHistory(const std::vector<Event> &events)
{
    // Without any `Created` entry no word has a history to replay, and the caller declines.
    return std::any_of(events.begin(), events.end(), [](const Event &e) { return e.kind == Kind::Created; });
}

int practiceOf(const TWort &w)
{
    // The tries a word's counters hold; a rise from the file to the result counts as practice.
    return w.Richtig1 + w.Richtig2 + w.Richtig3 + w.Falsch;
}

// What the result holds that the word file did not, word by word.
storemessages::ReplayCounts countsOf(const std::vector<QByteArray> &versions, const replay::Result &result,
                                     const std::vector<Event> &events)
{
    // versions.front() is the word file itself; the copies follow it.
    const QByteArray &file = versions.front();
    storemessages::ReplayCounts counts;
    // Sorted keys in place of sets: a lifetime's words are looked up once each.
    std::vector<WordKey> deletedOnce, withHistory;
    // A word missing from the file but present in the result counts as back when some history
    // deleted it, otherwise as added.
    for (const Event &e : events) {
        if (e.kind == Kind::Deleted)
            deletedOnce.push_back(e.key);
        else if (e.kind == Kind::Created)
            withHistory.push_back(e.key);
    }
    std::sort(deletedOnce.begin(), deletedOnce.end());
    std::sort(withHistory.begin(), withHistory.end());
    const auto holds = [](const std::vector<WordKey> &keys, WordKey key) {
        return std::binary_search(keys.begin(), keys.end(), key);
    };
    // The word file's words by key, each key's forms in the file's order.
    std::vector<std::pair<WordKey, const TWort *>> before;
    before.reserve(size_t(file.size() / kRecordSize));
    for (qsizetype i = 0; i < file.size() / kRecordSize; ++i) {
        if (recordAt(file, i).isWord())
            before.push_back({wordkey::keyOf(recordAt(file, i)), &recordAt(file, i)});
    }
    // A stable sort keeps each key's forms in file order, so *first is the file's first form, used
    // when no form matches.
    std::stable_sort(before.begin(), before.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const auto formsOf = [&before](WordKey key) {
        // The probe's pointer is never read, because the comparison looks only at the key.
        return std::equal_range(before.begin(), before.end(), std::pair<WordKey, const TWort *>{key, nullptr},
                                [](const auto &a, const auto &b) { return a.first < b.first; });
    };
    std::vector<WordKey> after;
    after.reserve(size_t(result.words.size() / kRecordSize));
    for (qsizetype i = 0; i < result.words.size() / kRecordSize; ++i) {
        const TWort &w = recordAt(result.words, i);
        if (!w.isWord())
            continue;
        const WordKey key = wordkey::keyOf(w);
        after.push_back(key);
        const auto [first, last] = formsOf(key);
        if (first == last) {
            ++(holds(deletedOnce, key) ? counts.back : counts.added);
            continue;
        }
        const auto same = std::find_if(first, last, [&w](const auto &f) {
            return f.second->Lektion == w.Lektion && f.second->Latein.sameText(w.Latein);
        });
        // A form on the same page with the same Latin text is preferred, since a key can stand in
        // the file more than once.
        const TWort &was = same != last ? *same->second : *first->second;
        if (practiceOf(w) > practiceOf(was)) {
            ++counts.practised;
            // Once one practised word has a `Created` entry, exact stays true.
            counts.exact = counts.exact || holds(withHistory, key);
        }
        // Changes of page or text are counted whether or not the word was practised.
        if (was.Lektion != w.Lektion || !was.Latein.sameText(w.Latein) || !was.Deutsch.sameText(w.Deutsch)
            || !was.Zusatz.sameText(w.Zusatz))
            ++counts.changed;
    }
    std::sort(after.begin(), after.end());
    // Keys merged into another vanish by the join, not by deletion, so they are not counted as
    // deleted.
    QSet<WordKey> joinedAway;
    for (const auto &pair : result.joined)
        joinedAway.insert(pair.second);
    // before has one item per record, so a key with two forms in the file that the result lacks
    // counts twice.
    for (const auto &[key, w] : before) {
        if (!holds(after, key) && !joinedAway.contains(key))
            ++counts.deleted;
    }
    counts.ahead = result.aheadOfHistory;
    counts.withoutHistory = result.joinedWithoutHistory && result.withoutHistory.changesFile();
    counts.twoForms = result.withoutHistory.twoForms;
    // Words of one page and Latin text made one are named where the files
    // held them as several words; forms that only the histories knew as
    // several (made one by a write-back before) are joined without a word.
    // Only the few texts the result made one are looked for in the files.
    QHash<std::pair<qint32, QString>, QSet<WordKey>> forms;
    // Each (page, Latin) the result replaced starts with an empty key set, filled from the
    // versions below.
    for (const replay::Replaced &r : result.replaced)
        forms.insert({r.page, r.latin}, {});
    struct JoinedWord
    {
        qint32 page;
        QString latin;
        QString german;
    };
    std::vector<JoinedWord> joinedWords;
    for (const auto &[stays, other] : result.joined) {
        const qsizetype at = wordkey::findWord(result.words, {stays, 0, {}});
        // A staying key the result no longer holds is skipped.
        if (at < 0)
            continue;
        const TWort &w = recordAt(result.words, at);
        joinedWords.push_back({w.Lektion, ansi::toUnicode(w.Latein.text()), ansi::toUnicode(w.Deutsch.text())});
        forms.insert({w.Lektion, joinedWords.back().latin}, {});
    }
    // Only these pages are converted and looked up, so records on other pages cost one set check.
    QSet<qint32> pages;
    for (auto it = forms.cbegin(); it != forms.cend(); ++it)
        pages.insert(it.key().first);
    // The file and every copy add their keys, so a (page, Latin) that carries two distinct keys
    // across the versions was several words there.
    for (const QByteArray &version : versions) {
        for (qsizetype i = 0; !pages.isEmpty() && i < version.size() / kRecordSize; ++i) {
            const TWort &w = recordAt(version, i);
            if (!w.isWord() || !pages.contains(w.Lektion))
                continue;
            const auto form = forms.find({w.Lektion, ansi::toUnicode(w.Latein.text())});
            if (form != forms.end())
                form->insert(wordkey::keyOf(w));
        }
    }
    const auto several = [&forms](qint32 page, const QString &latin) { return forms.value({page, latin}).size() > 1; };
    for (const replay::Replaced &r : result.replaced) {
        if (several(r.page, r.latin))
            counts.oneWord << pagefit::OneWord{r.latin, r.page, r.kept, r.dropped};
    }
    // Forms of one meaning made one word are named too.
    for (const JoinedWord &w : joinedWords) {
        // A joined word is named with its German text unless a replaced entry already named the
        // same page and Latin text.
        if (several(w.page, w.latin) && std::none_of(counts.oneWord.begin(), counts.oneWord.end(), [&](const pagefit::OneWord &one) {
                return one.latin == w.latin && one.page == w.page;
            }))
            counts.oneWord << pagefit::OneWord{w.latin, w.page, w.german, {}};
    }
    for (const replay::Moved &m : result.moved)
        counts.moved << pagefit::Move{m.from, m.to, m.latin};
    return counts;
}

// A copy in the history: its fingerprint (contenthash) and its name.
Event copyMerged(const QByteArray &bytes, const QString &path, double now)
{
    Event e;
    e.kind = Kind::CopyMerged;
    e.time = now;
    // The key field holds the copy's content fingerprint.
    e.key = contenthash::of(bytes.constData(), bytes.size());
    QString name = QFileInfo(path).fileName();
    // Trimmed until its UTF-8 form fits the 255 bytes the record codec keeps for a name.
    while (name.toUtf8().size() > 255)
        name.chop(1);
    e.latin = name.toUtf8();
    return e;
}

} // namespace

conflictmerge::HistoryJoin joinByHistory(const QString &wordFilePath)
{
    return [wordFilePath](const QByteArray &file, const std::vector<QByteArray> &copies,
                          const QStringList &paths) -> std::optional<conflictmerge::HistoryJoined> {
        // Read under the word file's lock, which every writer of this
        // computer's history holds. A lifetime's answers are folded as they
        // are read, unless only the whole reading can tell repeated entries.
        std::optional<FoldedReading> folded = readFolded(folderFor(wordFilePath));
        // Stays empty when the folded reading succeeded; entriesRead refers to whichever reading
        // holds the entries.
        Reading whole;
        if (!folded)
            whole = read(folderFor(wordFilePath));
        const std::vector<Event> &entriesRead = folded ? folded->entries : whole.events;
        if (!holdsAWordsHistory(entriesRead))
            return std::nullopt;
        std::vector<QByteArray> versions{file};
        versions.insert(versions.end(), copies.begin(), copies.end());
        // A null pointer tells the replay to take the answers from the entries themselves.
        const replay::Result result = replay::replay(versions, entriesRead, folded ? &folded->answers : nullptr);

        // One timestamp is shared by the replay's entries and the copy entries.
        const double now = datetime::now();
        std::vector<Event> entries = replay::entriesFor(result, now);
        for (size_t i = 0; i < copies.size(); ++i)
            entries.push_back(copyMerged(copies[i], paths.value(qsizetype(i)), now));
        conflictmerge::HistoryJoined joined;
        joined.words = result.words;
        joined.report = storemessages::replayReport(countsOf(versions, result, entriesRead));
        // The callback owns copies of the entries and the time. When this computer has no id,
        // nothing is appended and the change goes on without history entries.
        joined.record = [wordFilePath, entries, now](FileChange &change) {
            if (const std::optional<ComputerId> computer = computerid::thisComputerOnce())
                appendInChange(change, wordFilePath, *computer, entries, now);
        };
        return joined;
    };
}

} // namespace history
