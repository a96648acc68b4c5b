#include "wordmerge.h"

#include "ansitext.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <tuple>
#include <vector>

namespace wordmerge {
namespace {

// A total order of moments that also places damaged stamps (not a number),
// so that "the later of two" is always one of the two, whichever comes first.
quint64 orderOf(double moment)
{
    const quint64 bits = moment == 0.0 ? 0 : std::bit_cast<quint64>(moment);
    return (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
}

void takeLater(double &mine, double other)
{
    if (orderOf(other) > orderOf(mine))
        mine = other;
}

void takeLarger(quint16 &mine, quint16 other)
{
    mine = std::max(mine, other);
}

void appendText(QByteArray &key, const ShortString &text)
{
    key.append(char(text.used()));
    key.append(text.chars, text.used());
}

QByteArray pageAndEntry(const TWort &word)
{
    const quint64 entered = orderOf(word.Eingegeben);
    QByteArray key(reinterpret_cast<const char *>(&word.Lektion), sizeof word.Lektion);
    key.append(reinterpret_cast<const char *>(&entered), sizeof entered);
    return key;
}

// What makes two records the same word.
QByteArray identityOf(const TWort &word)
{
    QByteArray key = pageAndEntry(word);
    appendText(key, word.Latein);
    appendText(key, word.Deutsch);
    appendText(key, word.Zusatz);
    return key;
}

QByteArray bytesOf(const TWort &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), kRecordSize);
}

const TWort &recordAt(const QByteArray &bytes, qsizetype index)
{
    return *reinterpret_cast<const TWort *>(bytes.constData() + index * kRecordSize);
}

qsizetype recordCount(const QByteArray &bytes)
{
    return bytes.size() / kRecordSize;
}

TwoForms formsOf(const TWort &inFile, const TWort &inCopy)
{
    QString latin = ansi::toUnicode(inFile.Latein.text());
    if (!inFile.Latein.sameText(inCopy.Latein))
        latin += u'/' + ansi::toUnicode(inCopy.Latein.text());
    return {latin, inFile.Lektion};
}

auto askedLast(const TWort &word)
{
    return std::make_tuple(orderOf(word.Gefragt), word.Status, word.Ergebnis, word.Durchgaenge);
}

bool laterOrSame(double kept, double other)
{
    return orderOf(kept) >= orderOf(other);
}

bool atLeastAsPractised(const TWort &kept, const TWort &other)
{
    return kept.Richtig1 >= other.Richtig1 && kept.Richtig2 >= other.Richtig2 && kept.Richtig3 >= other.Richtig3
        && kept.Falsch >= other.Falsch && laterOrSame(kept.Geuebt, other.Geuebt)
        && laterOrSame(kept.Gefragt, other.Gefragt) && laterOrSame(kept.RichtigAm, other.RichtigAm)
        && laterOrSame(kept.FehlerAm, other.FehlerAm) && laterOrSame(kept.TagMarke, other.TagMarke)
        && laterOrSame(kept.WocheMarke, other.WocheMarke) && laterOrSame(kept.MonatMarke, other.MonatMarke);
}

} // namespace

bool isWordFile(const QByteArray &bytes)
{
    if (bytes.size() % kRecordSize != 0)
        return false;
    for (qsizetype i = 0; i < recordCount(bytes); ++i) {
        if (recordAt(bytes, i).isWord())
            return true;
    }
    return false;
}

TWort join(const TWort &file, const TWort &copy)
{
    TWort joined = file;
    takeLarger(joined.Richtig1, copy.Richtig1);
    takeLarger(joined.Richtig2, copy.Richtig2);
    takeLarger(joined.Richtig3, copy.Richtig3);
    takeLarger(joined.Falsch, copy.Falsch);
    takeLater(joined.Geuebt, copy.Geuebt);
    takeLater(joined.Gefragt, copy.Gefragt);
    takeLater(joined.RichtigAm, copy.RichtigAm);
    takeLater(joined.FehlerAm, copy.FehlerAm);
    takeLater(joined.TagMarke, copy.TagMarke);
    takeLater(joined.WocheMarke, copy.WocheMarke);
    takeLater(joined.MonatMarke, copy.MonatMarke);
    if (askedLast(copy) > askedLast(file)) {
        joined.Status = copy.Status;
        joined.Ergebnis = copy.Ergebnis;
        joined.Durchgaenge = copy.Durchgaenge;
    }
    return joined;
}

Counts merge(QByteArray &file, const QByteArray &copy)
{
    Counts counts;
    const qsizetype fileCount = recordCount(file);
    const qsizetype copyCount = recordCount(copy);
    file.truncate(fileCount * kRecordSize);

    // The file's words by identity and its other records by their bytes,
    // each list in file order, so pairs form one to one.
    QHash<QByteArray, std::deque<qsizetype>> fileWords;
    QHash<QByteArray, int> fileOthers;
    for (qsizetype i = 0; i < fileCount; ++i) {
        const TWort &record = recordAt(file, i);
        if (record.isWord())
            fileWords[identityOf(record)].push_back(i);
        else
            ++fileOthers[bytesOf(record)];
    }

    std::vector<bool> paired(size_t(fileCount), false);
    std::vector<qsizetype> unpairedCopy;
    std::vector<qsizetype> appended;
    for (qsizetype c = 0; c < copyCount; ++c) {
        const TWort &record = recordAt(copy, c);
        if (!record.isWord()) {
            int &same = fileOthers[bytesOf(record)];
            if (same > 0) {
                --same;
            } else {
                appended.push_back(c);
                ++counts.otherRecords;
            }
            continue;
        }
        const auto found = fileWords.find(identityOf(record));
        if (found == fileWords.end() || found->empty()) {
            unpairedCopy.push_back(c);
            continue;
        }
        const qsizetype f = found->front();
        found->pop_front();
        paired[size_t(f)] = true;
        const TWort joined = join(recordAt(file, f), record);
        if (std::memcmp(&joined, &recordAt(file, f), kRecordSize) != 0) {
            std::memcpy(file.data() + f * kRecordSize, &joined, kRecordSize);
            ++counts.practised;
        }
    }

    // Words left over on either side, by page and moment of entry.
    QHash<QByteArray, std::pair<int, qsizetype>> leftInFile;  // count, last index
    for (qsizetype f = 0; f < fileCount; ++f) {
        const TWort &record = recordAt(file, f);
        if (record.isWord() && !paired[size_t(f)]) {
            auto &entry = leftInFile[pageAndEntry(record)];
            ++entry.first;
            entry.second = f;
        }
    }
    QHash<QByteArray, int> leftInCopy;
    for (qsizetype c : unpairedCopy)
        ++leftInCopy[pageAndEntry(recordAt(copy, c))];
    for (qsizetype c : unpairedCopy) {
        const QByteArray key = pageAndEntry(recordAt(copy, c));
        const auto inFile = leftInFile.constFind(key);
        if (leftInCopy.value(key) == 1 && inFile != leftInFile.constEnd() && inFile->first == 1)
            counts.twoForms << formsOf(recordAt(file, inFile->second), recordAt(copy, c));
        else
            ++counts.added;
    }
    appended.insert(appended.end(), unpairedCopy.begin(), unpairedCopy.end());
    std::sort(appended.begin(), appended.end());

    file.reserve(file.size() + qsizetype(appended.size()) * kRecordSize);
    for (qsizetype c : appended)
        file.append(copy.constData() + c * kRecordSize, kRecordSize);
    return counts;
}

bool holdsAllOf(const QByteArray &merged, const QByteArray &side)
{
    QHash<QByteArray, std::deque<qsizetype>> found;
    for (qsizetype i = 0; i < recordCount(merged); ++i) {
        const TWort &record = recordAt(merged, i);
        found[record.isWord() ? identityOf(record) : bytesOf(record)].push_back(i);
    }
    for (qsizetype i = 0; i < recordCount(side); ++i) {
        const TWort &record = recordAt(side, i);
        auto same = found.find(record.isWord() ? identityOf(record) : bytesOf(record));
        if (same == found.end() || same->empty())
            return false;
        const TWort &kept = recordAt(merged, same->front());
        same->pop_front();
        if (record.isWord() && !atLeastAsPractised(kept, record))
            return false;
    }
    return true;
}

} // namespace wordmerge
