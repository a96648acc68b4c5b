#include "listwords.h"

#include "ansitext.h"
#include "datetime.h"
#include "fileerror.h"
#include "wordstore.h"

#include <QFile>
#include <QMap>
#include <QSaveFile>

#include <algorithm>

namespace lists {

QVector<TWort> wordsOfPages(const QString &wordFilePath, const QList<qint32> &pages)
{
    QFile file(wordFilePath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ lässt sich nicht öffnen: %2")
                            .arg(wordFilePath, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ lässt sich nicht lesen: %2")
                            .arg(wordFilePath, file.errorString()));
    QVector<TWort> words;
    const qsizetype whole = bytes.size() / kRecordSize * kRecordSize;
    for (qsizetype at = 0; at < whole; at += kRecordSize) {
        TWort word;
        std::memcpy(&word, bytes.constData() + at, sizeof word);
        if (word.isWord() && (pages.isEmpty() || pages.contains(word.Lektion)))
            words.append(word);
    }
    return words;
}

QList<qint32> pagesOf(const QVector<TWort> &words)
{
    QList<qint32> pages;
    for (const TWort &w : words)
        pages.append(w.Lektion);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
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

QVector<TWort> newWords(const ListReading &reading, double now)
{
    QVector<TWort> records;
    records.reserve(reading.rows.size());
    for (const ListRow &row : reading.rows) {
        if (row.problems.isEmpty())
            records.append(newWord(row.page, ansi::fromUnicode(row.latin),
                                   ansi::fromUnicode(row.german), QByteArray(), now));
    }
    return records;
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileError(QStringLiteral("„%1“ lässt sich nicht speichern: %2").arg(path, file.errorString()));
}

void writeNewWordFile(const QString &path, const ListReading &reading)
{
    const QVector<TWort> records = newWords(reading, datetime::now());
    saveFile(path, QByteArray(reinterpret_cast<const char *>(records.constData()),
                              records.size() * kRecordSize));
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
