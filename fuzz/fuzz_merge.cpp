// Two word files merged, from arbitrary bytes: byte 0 says how many of the
// whole records that follow form the file, byte 1 how many of the file's
// first records the copy starts with (so that the two share words); the
// copy goes on with the records after the file's. Nothing may crash or hang,
// and:
// - the result holds every word of both with at least its practice, and
//   every other record;
// - merging the copy once more changes nothing;
// - merging the two the other way round gives the same records;
// - the result fitted for the editor has no page with two words of one Latin
//   text or above 101 words, and fitting it again changes nothing.
#include "pagefit.h"
#include "twort.h"
#include "wordmerge.h"

#include <QHash>
#include <QSet>

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr qsizetype kMostRecords = 512;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A word as the merge sees it: padding, bytes behind a text's length and the
// sign of a zero moment do not count.
QByteArray normalised(const char *bytes)
{
    TWort record;
    std::memcpy(&record, bytes, sizeof record);
    if (!record.isWord())
        return QByteArray(bytes, kRecordSize);
    TWort clean = emptyRecord();
    clean.Art = record.Art;
    clean.Lektion = record.Lektion;
    clean.Latein.setText(record.Latein.text());
    clean.Deutsch.setText(record.Deutsch.text());
    clean.Zusatz.setText(record.Zusatz.text());
    clean.Status = record.Status;
    clean.Ergebnis = record.Ergebnis;
    clean.Richtig1 = record.Richtig1;
    clean.Richtig2 = record.Richtig2;
    clean.Richtig3 = record.Richtig3;
    clean.Falsch = record.Falsch;
    const auto moment = [](double d) { return d == 0.0 ? 0.0 : d; };
    clean.Eingegeben = moment(record.Eingegeben);
    clean.Geuebt = moment(record.Geuebt);
    clean.Gefragt = moment(record.Gefragt);
    clean.RichtigAm = moment(record.RichtigAm);
    clean.TagMarke = moment(record.TagMarke);
    clean.WocheMarke = moment(record.WocheMarke);
    clean.MonatMarke = moment(record.MonatMarke);
    clean.FehlerAm = moment(record.FehlerAm);
    clean.Durchgaenge = record.Durchgaenge;
    return QByteArray(reinterpret_cast<const char *>(&clean), kRecordSize);
}

std::vector<QByteArray> sortedRecords(const QByteArray &file)
{
    std::vector<QByteArray> records;
    for (qsizetype at = 0; at + kRecordSize <= file.size(); at += kRecordSize)
        records.push_back(normalised(file.constData() + at));
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray all(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    const qsizetype count = std::min(all.size() / kRecordSize, kMostRecords);
    const qsizetype inFile = std::min<qsizetype>(data[0], count);
    const qsizetype shared = std::min<qsizetype>(data[1], inFile);
    const QByteArray file = all.left(inFile * kRecordSize);
    const QByteArray copy = all.left(shared * kRecordSize) + all.mid(inFile * kRecordSize, (count - inFile) * kRecordSize);

    QByteArray merged = file;
    wordmerge::merge(merged, copy);
    require(merged.size() % kRecordSize == 0);
    require(wordmerge::holdsAllOf(merged, file));
    require(wordmerge::holdsAllOf(merged, copy));

    QByteArray again = merged;
    require(!wordmerge::merge(again, copy).changesFile());
    require(again == merged);

    QByteArray swapped = copy;
    wordmerge::merge(swapped, file);
    require(sortedRecords(swapped) == sortedRecords(merged));

    QByteArray fitted = merged;
    pagefit::fit(fitted, file.size() / kRecordSize);
    QHash<qint32, int> perPage;
    QSet<QByteArray> places;
    for (qsizetype at = 0; at + kRecordSize <= fitted.size(); at += kRecordSize) {
        const auto &w = *reinterpret_cast<const TWort *>(fitted.constData() + at);
        if (!w.isWord())
            continue;
        require(++perPage[w.Lektion] <= pagefit::kWordsPerPage);
        const QByteArray place = QByteArray::number(w.Lektion) + ':' + w.Latein.text();
        require(!places.contains(place));
        places.insert(place);
    }
    QByteArray fittedAgain = fitted;
    const pagefit::Report refit = pagefit::fit(fittedAgain, fittedAgain.size() / kRecordSize);
    require(fittedAgain == fitted && refit.joined.isEmpty() && refit.moved.isEmpty());
    return 0;
}
