/*
 * Reads a set of history files, checking that each file's entry numbers grow and that no computer
 * has two files, and either hands each answer on as an Event or folds the answers word by word
 * into counts and latest times, keeping every other entry in replay order. readEach is the pass
 * both readers share. FoldTable gathers, per computer, the latest answer of each word and merges
 * it into that word's fold when the computer changes or when the result is taken. readFolded over
 * a folder first loads the folder's files with filesIn.
 */
#include "answerfold.h"

#include "historyrecord.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <bit>
#include <set>
#include <tuple>

namespace history {
namespace {

using AnswerTo = std::function<void(const AnswerSeen &, ComputerId)>;

// The files read apart, each answer handed to `answer` with its computer.
bool readEach(const std::vector<NamedBytes> &files, const AnswerTo &answer, Reading &others)
{
    // Computers whose files were already taken; a second file of one of them makes the whole
    // reading fail.
    std::set<ComputerId> seen;
    for (const NamedBytes &file : files) {
        // The name's first 16 characters give the computer where the file's own record names none;
        // fromText takes only exactly 16 lowercase hexadecimal digits, so any other name gives
        // nothing.
        const std::optional<ComputerId> named = computerid::fromText(QStringView(file.name).left(16));
        FileReading one;
        quint32 previous = 0;
        bool inOrder = true;
        // Every entry, answer or not, must carry a larger number than the one before it in the
        // file: numbers 1, 2, 2 or 3, 1 put the file out of order. Because previous starts at 0, a
        // first number of 0 does too.
        const auto next = [&](quint32 sequence) {
            inOrder = inOrder && sequence > previous;
            previous = sequence;
        };
        decodeInto(
            file.bytes, one,
            [&](const Event &e) {
                next(e.sequence);
                return true;
            },
            [&](const AnswerSeen &a) {
                next(a.sequence);
                // An answer is handed on at once, with the computer known by then, so the answers
                // of a file reach `answer` before the checks below run on that file.
                if (const std::optional<ComputerId> computer = one.computer ? one.computer : named)
                    answer(a, *computer);
            });
        const std::optional<ComputerId> computer = one.computer ? one.computer : named;
        if (!computer)
            continue;  // `read` names it; nothing in it can be told apart
        // A file of one computer read twice, or an id two files share, and
        // a file whose numbers do not grow: only the whole reading tells.
        if (!inOrder || !seen.insert(*computer).second)
            return false;
        // Only files that pass add their damaged and unknown counts; their other entries get the
        // file's computer here.
        others.damaged += one.damaged;
        others.unknown += one.unknown;
        for (Event &e : one.events) {
            e.computer = *computer;
            others.events.push_back(std::move(e));
        }
    }
    // Sorted once all files are in, so the entries of different computers interleave by time.
    putInReplayOrder(others);
    return true;
}

// A lifetime's answers folded word by word. A word's fold is found in a
// table of open addressing in a step or two; each computer's latest answer
// is noted per word while its file is read and folded in once it changes.
class FoldTable
{
public:
    // Answers must come grouped by computer: when the computer changes, the previous one's latest
    // answers are folded in while m_computer still names it, which is why endComputer runs before
    // the assignment.
    void take(const AnswerSeen &a, ComputerId computer)
    {
        if (computer != m_computer)
            endComputer();
        m_computer = computer;
        Slot &slot = slotFor(a.key);
        AnswerFold &fold = slot.fold;
        // Outcomes 1 to 4 count at index 0 to 3, so an outcome must lie in that range.
        ++fold.answered[a.outcome - 1];
        const quint64 time = timeOrder(a.time);
        // Times compare by timeOrder, where 0.0 maps to 2^63 and every negative time lies below
        // it, so an answer at a negative time never replaces a fold's initial lastAnswer of 0.
        if (time > timeOrder(fold.lastAnswer))
            fold.lastAnswer = a.time;
        if (a.outcome != 1 && time > timeOrder(fold.lastMiss))
            fold.lastMiss = a.time;
        // A word's first answer from this computer starts its latest and queues the slot for
        // endComputer; later answers replace it only when later by time, then by sequence.
        if (!slot.touched) {
            slot.touched = true;
            slot.latest = {computer, time, a.sequence};
            m_touched.push_back(&slot - m_slots.data());
        } else if (std::tie(time, a.sequence) > std::tie(slot.latest.time, slot.latest.sequence)) {
            slot.latest = {computer, time, a.sequence};
        }
    }

    // Folds the last computer in, then moves each fold into the hash; each key has one slot, so no
    // insert overwrites another, and the table is spent afterwards.
    QHash<WordKey, AnswerFold> result()
    {
        endComputer();
        QHash<WordKey, AnswerFold> folds;
        folds.reserve(qsizetype(m_slots.size()));
        for (Slot &slot : m_slots)
            folds.insert(slot.key, std::move(slot.fold));
        return folds;
    }

private:
    struct Slot
    {
        WordKey key = 0;
        AnswerFold fold;
        AnswerFold::Latest latest;  // of the computer read now
        // True while the slot's index is queued in m_touched.
        bool touched = false;
    };

    // The product's top bits: every bit of the key counts there.
    size_t placeOf(WordKey key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> m_shift); }

    // Linear probing. The table grows before more than half its places are used, so a free place
    // is always met and the loop ends. The first call grows as well, since 0 >= 0, which sets
    // m_shift before placeOf ever shifts by it.
    Slot &slotFor(WordKey key)
    {
        if (m_slots.size() * 2 >= m_places.size())
            grow();
        const size_t mask = m_places.size() - 1;
        for (size_t at = placeOf(key);; at = (at + 1) & mask) {
            const qint32 index = m_places[at];
            if (index < 0) {
                m_places[at] = qint32(m_slots.size());
                // The push can move every slot, which is why m_touched keeps indices rather than
                // pointers.
                m_slots.push_back({key, {}, {}, false});
                return m_slots.back();
            }
            if (m_slots[size_t(index)].key == key)
                return m_slots[size_t(index)];
        }
    }

    void grow()
    {
        // Places start at 1024 and double, always a power of two, so countr_zero gives the power:
        // 1024 places give a shift of 54, taking the product's top 10 bits.
        m_places.assign(std::max<size_t>(1024, m_places.size() * 2), -1);
        m_shift = 64 - std::countr_zero(m_places.size());
        const size_t mask = m_places.size() - 1;
        // Every slot is placed again; keys are distinct, so only a free place is looked for.
        for (size_t i = 0; i < m_slots.size(); ++i) {
            size_t at = placeOf(m_slots[i].key);
            while (m_places[at] >= 0)
                at = (at + 1) & mask;
            m_places[at] = qint32(i);
        }
    }

    // The latest answer of each word the computer read now answered.
    void endComputer()
    {
        // For each word the current computer answered, that computer's entry in the word's list is
        // added, or replaced when the new one is later, so the list holds one entry per computer
        // even if its answers came in more than one run.
        for (const qsizetype index : m_touched) {
            Slot &slot = m_slots[size_t(index)];
            std::vector<AnswerFold::Latest> &latest = slot.fold.latest;
            const auto of = std::find_if(latest.begin(), latest.end(),
                                         [&](const AnswerFold::Latest &l) { return l.computer == m_computer; });
            if (of == latest.end())
                latest.push_back(slot.latest);
            else if (std::tie(slot.latest.time, slot.latest.sequence) > std::tie(of->time, of->sequence))
                *of = slot.latest;
            // Cleared so the next computer starts the word's latest afresh.
            slot.touched = false;
        }
        m_touched.clear();
    }

    std::vector<qint32> m_places;  // index into m_slots, -1: free
    int m_shift = 64;
    std::vector<Slot> m_slots;
    // Indices of the slots the current computer touched, each once.
    std::vector<qsizetype> m_touched;
    // 0 at first; the first take then calls endComputer with nothing touched.
    ComputerId m_computer = 0;
};

} // namespace

bool readApart(const std::vector<NamedBytes> &files, const std::function<void(const Event &)> &answer,
               Reading &others)
{
    // Each answer becomes an Event whose kind stays the default Kind::Answer; fields an answer
    // lacks keep their defaults.
    return readEach(files, [&](const AnswerSeen &a, ComputerId computer) {
        Event e;
        e.computer = computer;
        e.sequence = a.sequence;
        e.key = a.key;
        e.time = a.time;
        e.page = a.page;
        e.outcome = a.outcome;
        e.direction = a.direction;
        answer(e);
    }, others);
}

std::optional<FoldedReading> readFolded(const std::vector<NamedBytes> &files)
{
    FoldTable table;
    Reading others;
    // When a check fails, the partly filled table is dropped and nothing is returned.
    if (!readEach(files, [&](const AnswerSeen &a, ComputerId computer) { table.take(a, computer); }, others))
        return std::nullopt;
    FoldedReading folded;
    folded.answers = table.result();
    folded.entries = std::move(others.events);
    folded.damaged = others.damaged;
    folded.unknown = others.unknown;
    return folded;
}

std::optional<std::vector<NamedBytes>> filesIn(const QString &folder)
{
    std::vector<NamedBytes> files;
    const QDir dir(folder);
    // Only regular files ending in .verlauf, sorted by name, so every reading takes them in one
    // order; a folder without any gives an empty list, not nothing.
    for (const QString &name : dir.entryList({QStringLiteral("*.verlauf")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;  // read() says why
        files.push_back({name, file.readAll()});
    }
    return files;
}

std::optional<FoldedReading> readFolded(const QString &folder)
{
    const std::optional<std::vector<NamedBytes>> files = filesIn(folder);
    return files ? readFolded(*files) : std::nullopt;
}

} // namespace history
