// Export and import of 100,000 words as a list, each against a plain read of
// its input plus a plain write of the same output bytes.
#include "benchtiming.h"
#include "listreader.h"
#include "listwords.h"
#include "listwriter.h"
#include "twort.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr int kWords = 100000;
constexpr int kRuns = 9;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the baseline's output. With sync it also forces the bytes to disk, matching the synced
// save the real export and import are charged for.
void plainWrite(const QString &path, const QByteArray &bytes, bool sync = false)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
        // Flushing first moves QFile's buffered bytes into the file descriptor; without it, fsync
        // could finish before all bytes reached the kernel.
        file.flush();
        if (sync)
            ::fsync(file.handle());
    }
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString words = dir.filePath("vokabix2.dat"), list = dir.filePath("liste.csv"),
                  newFile = dir.filePath("neu.dat"), copy = dir.filePath("kopie");
    {
        QByteArray bytes;
        for (int i = 0; i < kWords; ++i) {
            // Lesson i / 100 gives 1,000 lessons of 100 words. The meaning holds commas, a
            // semicolon, quotes and non-ASCII bytes, so the ';'-separated list has to quote and
            // convert every row. Times step by 0.01, so no two words share one.
            const TWort w = newWord(i / 100, "verbum \xE4" + QByteArray::number(i),
                                    "Wort, Ausdruck; \"Rede\" \x80", "", 45000 + i * 0.01);
            // Each record's raw bytes are appended, so the word file is just the records one after
            // another.
            bytes.append(reinterpret_cast<const char *>(&w), sizeof w);
        }
        plainWrite(words, bytes);
    }

    long long sink = 0;
    // Each lambda adds a result to sink, and the exit code at the end depends on sink, so the
    // timed work counts as used.
    const auto exportWork = [&] { sink += lists::exportListTo(list, words, {}, u';', false, true); };
    // One export before any timing leaves the exact list bytes on disk, so the baseline writes the
    // same amount the export writes.
    exportWork();
    const QByteArray listBytes = readAll(list);
    const Paired exportPlain = pairedMedians(kRuns, exportWork, [&] {
        sink += plainRead(words);
        plainWrite(copy, listBytes);
    });
    // Every output is synced before it takes its name; this is the least
    // such a save costs.
    const Paired exportSynced = pairedMedians(kRuns, exportWork, [&] {
        sink += plainRead(words);
        plainWrite(copy, listBytes, true);
    });
    // Where the time goes: the list made in memory, without the save.
    const double exportMade = medianMs(kRuns, [&] {
        int count = 0;
        sink += lists::exportList(words, {}, u';', false, count).size() + count;
    });

    int imported = 0;
    const auto importWork = [&] {
        const ListReading reading = lists::readList(readAll(list));
        // Rows minus refused rows. For example, 100,000 rows with none refused gives 100,000, the
        // count the check below requires.
        imported = int(reading.rows.size()) - reading.refusedRows();
        lists::writeNewWordFile(newFile, reading);
    };
    importWork();
    const QByteArray newBytes = readAll(newFile);
    const Paired importPlain = pairedMedians(kRuns, importWork, [&] {
        sink += plainRead(list);
        plainWrite(copy, newBytes);
    });
    const Paired importSynced = pairedMedians(kRuns, importWork, [&] {
        sink += plainRead(list);
        plainWrite(copy, newBytes, true);
    });
    // The same split for the import: the list read and checked, then saved.
    ListReading read;
    // The reading is kept, so each timed save below writes the same checked list without reading
    // it again; this line must run first.
    const double importRead = medianMs(kRuns, [&] { read = lists::readList(readAll(list)); });
    const double importSaved = medianMs(kRuns, [&] { lists::writeNewWordFile(newFile, read); });

    std::printf("word lists, %d words (word file %.1f MB, list %.1f MB), median of %d runs in turns\n",
                kWords, kWords * double(kRecordSize) / 1e6, listBytes.size() / 1e6, kRuns);
    std::printf("  export:  %8.2f ms, plain read + write %8.2f ms, ratio %.2f (target <= 3)\n",
                exportPlain.work, exportPlain.base, exportPlain.ratio);
    std::printf("  import:  %8.2f ms, plain read + write %8.2f ms, ratio %.2f (target <= 3)\n",
                importPlain.work, importPlain.base, importPlain.ratio);
    std::printf("  with the sync in the baseline: export ratio %.2f (%.2f ms), import ratio %.2f (%.2f ms)\n",
                exportSynced.ratio, exportSynced.base, importSynced.ratio, importSynced.base);
    // The rest is the difference of two medians taken in separate runs, so it is only an estimate
    // of the save's share.
    std::printf("  export split: list made in memory %.2f ms, the rest (save, sync) %.2f ms\n", exportMade,
                exportPlain.work - exportMade);
    std::printf("  import split: list read and checked %.2f ms, words made and saved %.2f ms\n", importRead,
                importSaved);
    // Every word must come back and the new file must hold exactly kWords records; otherwise the
    // timings measured a broken round trip.
    if (imported != kWords || newBytes.size() != kWords * kRecordSize) {
        std::printf("  FAILED: %d of %d words read back\n", imported, kWords);
        return 1;
    }
    return sink == 42 ? 2 : 0;
}
