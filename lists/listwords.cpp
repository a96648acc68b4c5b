#include "listwords.h"

#include "ansitext.h"
#include "datetime.h"
#include "fileerror.h"
#include "listwriter.h"
#include "replacementfile.h"
#include "wordstore.h"

#include <QFile>
#include <QMap>

#include <algorithm>
#include <cstring>

namespace lists {

void forEachWord(const QString &wordFilePath, const QList<qint32> &pages,
                 const std::function<void(const TWort &)> &take)
{
    QFile file(wordFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ lässt sich nicht öffnen: %2")
                            .arg(wordFilePath, file.errorString()));
    constexpr qint64 kBlock = 4096 * kRecordSize;
    QByteArray block(kBlock, Qt::Uninitialized);
    for (;;) {
        qint64 filled = 0;
        while (filled < kBlock) {
            const qint64 n = file.read(block.data() + filled, kBlock - filled);
            if (n < 0)
                throw FileError(QStringLiteral("Die Wörterdatei „%1“ lässt sich nicht lesen: %2")
                                    .arg(wordFilePath, file.errorString()));
            if (n == 0)
                break;
            filled += n;
        }
        // The block's records are read where they lie; 332 keeps them aligned.
        static_assert(kRecordSize % alignof(TWort) == 0);
        for (qint64 at = 0; at + kRecordSize <= filled; at += kRecordSize) {
            const TWort &word = *reinterpret_cast<const TWort *>(block.constData() + at);
            if (word.isWord() && (pages.isEmpty() || pages.contains(word.Lektion)))
                take(word);
        }
        if (filled < kBlock)
            return;
    }
}

QVector<TWort> wordsOfPages(const QString &wordFilePath, const QList<qint32> &pages)
{
    QVector<TWort> words;
    forEachWord(wordFilePath, pages, [&words](const TWort &w) { words.append(w); });
    return words;
}

QByteArray exportList(const QString &wordFilePath, const QList<qint32> &pages, QChar separator,
                      bool progress, int &count)
{
    ListWriter writer(separator, progress);
    count = 0;
    forEachWord(wordFilePath, pages, [&](const TWort &w) {
        writer.add(w);
        ++count;
    });
    return writer.bytes();
}

namespace {
QList<qint32> ascendingOnce(QList<qint32> pages)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}
} // namespace

QList<qint32> pagesOf(const QVector<TWort> &words)
{
    QList<qint32> pages;
    for (const TWort &w : words)
        pages.append(w.Lektion);
    return ascendingOnce(pages);
}

QList<qint32> pagesIn(const QString &wordFilePath, const QList<qint32> &pages)
{
    QList<qint32> found;
    forEachWord(wordFilePath, pages, [&found](const TWort &w) { found.append(w.Lektion); });
    return ascendingOnce(found);
}

QVector<TWort> groupedByPage(const QVector<TWort> &words, const QList<qint32> &pages)
{
    QVector<TWort> grouped;
    grouped.reserve(words.size());
    QList<qint32> order;
    for (qint32 page : pages.isEmpty() ? pagesOf(words) : pages) {
        if (!order.contains(page))
            order.append(page);
    }
    QMap<qint32, QVector<TWort>> byPage;
    for (const TWort &w : words)
        byPage[w.Lektion].append(w);
    for (qint32 page : order)
        grouped += byPage.value(page);
    return grouped;
}

namespace {

// As ShortString::setText of the Windows-1252 bytes, without a copy.
void setText(ShortString &target, QStringView text)
{
    const int n = int(qMin<qsizetype>(text.size(), ShortString::kCapacity));
    const char16_t *chars = text.utf16();
    for (int i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            target.chars[i] = char(c);
        } else {
            // A row with a character that has no byte was refused before.
            const int b = ansi::byteOf(c);
            target.chars[i] = b >= 0 ? char(b) : '?';
        }
    }
    std::memset(target.chars + n, 0, size_t(ShortString::kCapacity - n));
    target.length = quint8(n);
}

// Calls `take` with the new words of the accepted rows, a block at a time,
// so that a large list needs no memory of its own size.
template<typename Take>
void forEachNewWords(const ListReading &reading, double now, qsizetype blockSize, Take take)
{
    // Every word starts as the same new word; only page and texts differ.
    const TWort blank = newWord(0, {}, {}, {}, now);
    QVector<TWort> block;
    block.reserve(qMin(blockSize, reading.rows.size()));
    for (const ListRow &row : reading.rows) {
        if (!row.problems.isEmpty())
            continue;
        TWort &word = block.emplace_back(blank);
        word.Lektion = row.page;
        setText(word.Latein, row.latin);
        setText(word.Deutsch, row.german);
        if (block.size() == blockSize) {
            take(block);
            block.resize(0);
        }
    }
    if (!block.isEmpty())
        take(block);
}

// Saves what `write` writes as a new file renamed over the old one; when
// `write` returns false, the old file stays and the new one is dropped.
template<typename Write>
void saveWith(const QString &path, Write write)
{
    try {
        ReplacementFile file(path);
        if (!write(file))
            return;
        // Writing the same bytes again does no harm, so an unconfirmed folder is an error here.
        if (!file.commit())
            throw FileError(file.syncError());
    } catch (const FileError &error) {
        throw FileError(QStringLiteral("„%1“ lässt sich nicht speichern: %2").arg(path, error.description()));
    }
}

} // namespace

QVector<TWort> newWords(const ListReading &reading, double now)
{
    QVector<TWort> records;
    forEachNewWords(reading, now, reading.rows.size(), [&records](QVector<TWort> &block) {
        records.swap(block);
    });
    return records;
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    saveWith(path, [&bytes](ReplacementFile &file) {
        file.write(bytes);
        return true;
    });
}

int exportListTo(const QString &listPath, const QString &wordFilePath, const QList<qint32> &pages,
                 QChar separator, bool progress, bool evenEmpty)
{
    // Written out in blocks as the list grows: the disk takes the first
    // while the next is made.
    constexpr qsizetype kBlockBytes = 1 << 20;
    int count = 0;
    saveWith(listPath, [&](ReplacementFile &file) {
        ListWriter writer(separator, progress);
        forEachWord(wordFilePath, pages, [&](const TWort &w) {
            writer.add(w);
            ++count;
            if (writer.size() >= kBlockBytes) {
                file.write(writer.data(), writer.size());
                writer.clear();
            }
        });
        file.write(writer.data(), writer.size());
        return count > 0 || evenEmpty;
    });
    return count;
}

void writeNewWordFile(const QString &path, const ListReading &reading)
{
    // Blocks of about a megabyte: the disk takes the first while the next is made.
    constexpr qsizetype kBlockWords = (1 << 20) / kRecordSize;
    saveWith(path, [&](ReplacementFile &file) {
        forEachNewWords(reading, datetime::now(), kBlockWords, [&file](const QVector<TWort> &block) {
            file.write(reinterpret_cast<const char *>(block.constData()), block.size() * kRecordSize);
        });
        return true;
    });
}

bool appendToWordFile(const QString &wordFilePath, ListReading &reading,
                      const std::function<void(const QString &)> &notify)
{
    if (!QFile::exists(wordFilePath))
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ gibt es nicht.").arg(wordFilePath));
    if (!reading.accepted())
        return false;
    const QVector<TWort> records = newWords(reading, datetime::now());
    return appendRecords(wordFilePath, records, notify, [&reading](const QByteArray &content) {
        checkPageSizes(reading, wordsPerPage(content));
        return reading.accepted();
    });
}

QString describeWords(const ListReading &reading)
{
    QMap<qint32, int> perPage;
    int total = 0;
    for (const ListRow &row : reading.rows) {
        if (row.problems.isEmpty()) {
            ++perPage[row.page];
            ++total;
        }
    }
    const auto words = [](int n) {
        return n == 1 ? QStringLiteral("1 Wort") : QStringLiteral("%1 Wörter").arg(n);
    };
    if (perPage.size() == 1)
        return QStringLiteral("%1 auf Seite %2").arg(words(total)).arg(perPage.firstKey());
    QStringList parts;
    for (auto it = perPage.cbegin(); it != perPage.cend(); ++it)
        parts << QStringLiteral("%1 auf Seite %2").arg(it.value()).arg(it.key());
    return QStringLiteral("%1: %2").arg(words(total), parts.join(QStringLiteral(", ")));
}

} // namespace lists
