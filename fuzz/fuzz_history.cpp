// The history reader and the replay from arbitrary bytes. Byte 0, odd: the
// rest is a history file; every entry read from it is written and read again
// unchanged. Even: the rest describes entries of two computers, 6 bytes each
// (computer and kind, word, outcome or text, time, page, counter), written to
// one file per computer, of which byte 1 damages one byte; the word file's
// two versions hold the words the entries made, with counters from the
// entries' bytes. Nothing may crash or hang, and:
// - the two files the other way round are read the same;
// - the two versions the other way round give the same records;
// - no page holds more than 101 words, no page two words with one Latin text;
// - the result replayed with what a writer records with it stays the same;
// - with the answers folded as the files are read, the same records, and the
//   same answers for the charts.
#include "answerfold.h"
#include "historyevents.h"
#include "historyfolder.h"
#include "historyrecord.h"
#include "replay.h"
#include "twort.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace {

using history::Event;
using history::Kind;

constexpr qsizetype kMostEntries = 400;
constexpr computerid::ComputerId kComputers[] = {0x1111aaaa2222bbbbULL, 0x3333cccc4444ddddULL};
constexpr computerid::ComputerId kWriter = 0x7777000088889999ULL;

// A failed check names itself and ends the run, so that the fuzzer keeps
// the input.
void require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::abort();
    }
}

const char *const kLatin[] = {"amicus", "amica", "bellum", "corpus", "domus", "", "x", "amicus "};
const char *const kGerman[] = {"Freund", "Freundin", "Krieg", "Leib", "Haus", "", "y", "Kamerad"};

double stampOf(quint8 word)
{
    return 46000.0 + (word % 16) / 1000.0;
}

std::vector<Event> entriesOf(const uint8_t *data, size_t size)
{
    std::vector<Event> events;
    std::map<computerid::ComputerId, quint32> next;
    for (size_t at = 0; at + 6 <= size && events.size() < size_t(kMostEntries); at += 6) {
        Event e;
        e.computer = kComputers[data[at] & 1];
        e.kind = Kind(2 + (data[at] >> 1) % 5);  // Answer to Joined
        e.key = wordkey::keyOf(stampOf(data[at + 1]));
        e.otherKey = wordkey::keyOf(stampOf(data[at + 1] >> 4));
        e.time = 46000.0 + data[at + 3] / 100.0;
        e.page = qint8(data[at + 4]) % 4;
        e.outcome = quint8(1 + data[at + 2] % 4);
        if (e.kind != Kind::Answer)
            e.outcome = 0;
        if (e.kind == Kind::Created || e.kind == Kind::Changed) {
            e.latin = kLatin[data[at + 2] % 8];
            e.german = kGerman[(data[at + 2] >> 3) % 8];
        }
        if (e.kind == Kind::Created) {
            e.beforeHistory = data[at + 5] & 1;
            e.counters = {quint16(data[at + 5] % 7), 0, quint16(data[at + 5] % 3), 1};
        }
        if (e.kind != Kind::Joined)
            e.otherKey = 0;
        quint32 &sequence = next.try_emplace(e.computer, 1).first->second;
        e.sequence = sequence;
        sequence += quint32(history::encode({e}, 0).size() / history::kHistoryRecordSize);
        events.push_back(e);
    }
    return events;
}

std::vector<history::NamedBytes> filesOf(const std::vector<Event> &events, size_t damageAt)
{
    std::vector<history::NamedBytes> files;
    for (computerid::ComputerId computer : kComputers) {
        QByteArray bytes = history::encodeHeader(computer, 46000.0);
        for (const Event &e : events) {
            if (e.computer == computer)
                bytes += history::encode({e}, e.sequence);
        }
        files.push_back({computerid::toText(computer) + QStringLiteral(".verlauf"), bytes});
    }
    QByteArray &damaged = files[damageAt & 1].bytes;
    if (damageAt / 2 < size_t(damaged.size()))
        damaged[qsizetype(damageAt / 2)] = char(damaged[qsizetype(damageAt / 2)] ^ 0x5a);
    return files;
}

// Each computer's version: the words its own entries made, with counters
// from the entries' bytes.
QByteArray versionOf(const std::vector<Event> &events, computerid::ComputerId computer)
{
    QByteArray bytes;
    for (const Event &e : events) {
        if (e.computer != computer || e.kind != Kind::Created)
            continue;
        TWort w = newWord(e.page, e.latin, e.german, {}, wordkey::stampOf(e.key));
        w.Richtig1 = quint16(e.sequence % 5);
        w.Falsch = quint16(qint64(e.time * 100) % 3);
        bytes.append(reinterpret_cast<const char *>(&w), kRecordSize);
    }
    return bytes;
}

std::vector<QByteArray> sortedRecords(const QByteArray &words)
{
    std::vector<QByteArray> records;
    for (qsizetype at = 0; at + kRecordSize <= words.size(); at += kRecordSize)
        records.push_back(words.mid(at, kRecordSize));
    std::sort(records.begin(), records.end());
    return records;
}

void requireReachable(const QByteArray &words)
{
    std::map<qint32, int> perPage;
    std::set<std::pair<qint32, QByteArray>> texts;
    for (qsizetype at = 0; at + kRecordSize <= words.size(); at += kRecordSize) {
        const auto &w = *reinterpret_cast<const TWort *>(words.constData() + at);
        if (!w.isWord())
            continue;
        require(++perPage[w.Lektion] <= replay::kMostWordsPerPage, "at most 101 words a page");
        require(texts.insert({w.Lektion, w.Latein.text()}).second, "one Latin text once a page");
    }
}

std::vector<Event> withWriter(std::vector<Event> events, const replay::Result &result)
{
    quint32 sequence = 1;
    for (Event e : replay::entriesFor(result, 46100.0)) {
        e.computer = kWriter;
        e.sequence = sequence;
        sequence += quint32(history::encode({e}, 0).size() / history::kHistoryRecordSize);
        events.push_back(e);
    }
    std::stable_sort(events.begin(), events.end(), history::earlier);
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    if (data[0] & 1) {
        const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
        const history::FileReading reading = history::decode(bytes);
        for (const Event &e : reading.events) {
            const history::FileReading again = history::decode(history::encode({e}, e.sequence));
            require(again.damaged == 0 && again.events.size() == 1 && again.events.front() == e, "entry read again");
        }
        return 0;
    }

    const std::vector<Event> entries = entriesOf(data + 2, size - 2);
    std::vector<history::NamedBytes> files = filesOf(entries, data[1] * 7);
    const history::Reading reading = history::read(files);
    std::reverse(files.begin(), files.end());
    require(history::read(files).events == reading.events, "files read in any order");

    const std::vector<QByteArray> versions{versionOf(entries, kComputers[0]), versionOf(entries, kComputers[1])};
    const replay::Result result = replay::replay(versions, reading.events);
    require(result.words.size() % kRecordSize == 0, "whole records");
    if (const std::optional<history::FoldedReading> folded = history::readFolded(files))
        require(replay::replay(versions, folded->entries, &folded->answers).words == result.words, "answers folded");
    const history::LearningHistory charts = history::learningHistory(files), whole = history::learningHistory(reading.events);
    require(charts.answers == whole.answers && charts.countedBefore == whole.countedBefore, "answers for the charts");
    requireReachable(result.words);
    const replay::Result swapped = replay::replay({versions[1], versions[0]}, reading.events);
    require(sortedRecords(swapped.words) == sortedRecords(result.words), "versions in any order");

    const replay::Result again = replay::replay({result.words}, withWriter(reading.events, result));
    require(sortedRecords(again.words) == sortedRecords(result.words), "replayed again");
    return 0;
}
