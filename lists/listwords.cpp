#include "listwords.h"

#include "ansitext.h"
#include "datetime.h"
#include "fileerror.h"
#include "filechange.h"
#include "listwriter.h"
#include "wordentries.h"
#include "wordfile.h"
#include "computerid.h"
#include "wordkey.h"
#include "wordscan.h"
#include "wordstore.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>

namespace lists {

void forEachWord(const QString &wordFilePath, const QList<qint32> &pages,
                 const std::function<void(const TWort &)> &take)
{
    forEachWordIn(wordFilePath, pages, take);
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
    // Every word is a new word with a stamp of its own, its identity on every
    // computer: a millisecond apart in list order, tagged with this computer.
    wordkey::StampClock clock(computerid::thisComputersTag(), [now] { return now; });
    QVector<TWort> block;
    block.reserve(qMin(blockSize, reading.rows.size()));
    for (const ListRow &row : reading.rows) {
        if (!row.problems.isEmpty())
            continue;
        TWort &word = block.emplace_back(newWord(row.page, {}, {}, {}, clock.next()));
        setText(word.Latein, reading.text(row.latin));
        setText(word.Deutsch, reading.text(row.german));
        if (block.size() == blockSize) {
            take(block);
            block.resize(0);
        }
    }
    if (!block.isEmpty())
        take(block);
}

// Writes to a device (a terminal, /dev/full) or a pipe as it is: such an
// output cannot be replaced, and no file stands to be lost.
class DeviceOutput
{
public:
    explicit DeviceOutput(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail();
    }
    void write(const char *data, qint64 size)
    {
        if (m_file.write(data, size) != size)
            fail();
    }
    void write(const QByteArray &bytes) { write(bytes.constData(), bytes.size()); }

private:
    [[noreturn]] void fail() { throw FileError(m_file.errorString()); }
    QFile m_file;
};

bool isDevice(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isFile() && !info.isDir();
}

// Saves what `write` writes as a new file renamed over the old one; when
// `write` returns false, the old file stays and the new one is dropped.
// Only the writing's own errors are told as a failed save.
template<typename Write>
void saveWith(const QString &path, Write write)
{
    try {
        if (QFileInfo(path).isDir())
            throw FileError(FileError::describe(path, EISDIR));
        if (isDevice(path)) {
            DeviceOutput device(path);
            write(device);
            return;
        }
        FileChange change(path, FileChange::kLockWaitMs, {}, FileChange::Kind::OtherFile);
        if (write(change.output()))
            change.commit();
    } catch (const FileError &error) {
        throw FileError(QStringLiteral("„%1“ lässt sich nicht speichern: %2")
                            .arg(path, describeFailure(path, error.description())));
    }
}

// A word file's words, read only when it is one: whole records, the first
// of them a word or an empty place.
template<typename Test>
bool anyWord(const QString &path, Test test)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0 || info.size() % kRecordSize != 0)
        return false;
    bool found = false;
    try {
        forEachWord(path, {}, [&](const TWort &w) { found = found || test(w); });
    } catch (const FileError &) {
        return false;  // not readable: nothing in it can be lost by this program
    }
    return found;
}

bool hasLearningRecord(const TWort &w)
{
    return w.Richtig1 > 0 || w.Richtig2 > 0 || w.Richtig3 > 0 || w.Falsch > 0 || w.Durchgaenge > 0
        || w.Geuebt > w.Eingegeben || w.Gefragt > w.Eingegeben || w.RichtigAm > w.Eingegeben
        || w.FehlerAm > w.Eingegeben;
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

QByteArray readListFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Die Liste lässt sich nicht öffnen: %1")
                            .arg(describeFailure(path, file.errorString())));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(QStringLiteral("Die Liste lässt sich nicht lesen: %1")
                            .arg(describeFailure(path, file.errorString())));
    return bytes;
}

void refuseWordFileAsOutput(const QString &path)
{
    if (anyWord(path, [](const TWort &) { return true; }))
        throw FileError(QStringLiteral("„%1“ ist eine Wörterdatei mit Wörtern und wird nicht überschrieben. "
                                       "Bitte wählen Sie einen anderen Namen; Wörter einer Liste kommen "
                                       "mit „import --append“ hinzu.").arg(path));
}

void refuseReplacingLearnedWords(const QString &path)
{
    const bool wordFileName = QFileInfo(path).fileName().compare(QLatin1StringView(WordFile::kFileName),
                                                                 Qt::CaseInsensitive) == 0;
    const QString append = QStringLiteral(" Um die Wörter der Liste hinzuzufügen, geben Sie „--append %1“ "
                                          "statt „-o“ an.").arg(path);
    if (wordFileName && QFileInfo::exists(path))
        throw FileError(QStringLiteral("„%1“ ist die Wörterdatei des Ordners und wird nicht ersetzt.").arg(path) + append);
    if (anyWord(path, hasLearningRecord))
        throw FileError(QStringLiteral("„%1“ hält gelernte Wörter und wird nicht ersetzt.").arg(path) + append);
}

QString describeFailure(const QString &path, const QString &systemText)
{
    static const int known[] = {ENOSPC,
#ifdef EDQUOT  // Windows has no quota error of its own
                                EDQUOT,
#endif
                                EFBIG, EISDIR, EACCES, EPERM, ENOENT, ENOTDIR,
                                EROFS, ENAMETOOLONG, EIO, EBUSY, ETXTBSY};
    for (int e : known) {
        if (isErrorText(systemText, e))
            return FileError::describe(path, e);
    }
    return systemText;
}

bool isErrorText(const QString &systemText, int errorNumber)
{
    return systemText == FileError::fromErrno(errorNumber).description()
        || systemText == qt_error_string(errorNumber);
}

QString wordCount(int count)
{
    return count == 1 ? QStringLiteral("1 Wort") : QStringLiteral("%1 Wörter").arg(count);
}

void saveFile(const QString &path, const QByteArray &bytes)
{
    saveWith(path, [&bytes](auto &file) {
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
    std::optional<FileError> readError;
    saveWith(listPath, [&](auto &file) {
        ListWriter writer(separator, progress);
        try {
            forEachWord(wordFilePath, pages, [&](const TWort &w) {
                writer.add(w);
                ++count;
                if (writer.size() >= kBlockBytes) {
                    file.write(writer.data(), writer.size());
                    writer.clear();
                }
            });
        } catch (const FileError &error) {
            readError = error;  // the word file's, not the list's
            return false;
        }
        file.write(writer.data(), writer.size());
        return count > 0 || evenEmpty;
    });
    if (readError)
        throw *readError;
    return count;
}

void writeNewWordFile(const QString &path, const ListReading &reading)
{
    // Blocks of about a megabyte: the disk takes the first while the next is made.
    constexpr qsizetype kBlockWords = (1 << 20) / kRecordSize;
    saveWith(path, [&](auto &file) {
        forEachNewWords(reading, datetime::now(), kBlockWords, [&file](const QVector<TWort> &block) {
            file.write(reinterpret_cast<const char *>(block.constData()), block.size() * kRecordSize);
        });
        return true;
    });
}

bool appendToWordFile(const QString &wordFilePath, ListReading &reading,
                      const std::function<void(const QString &)> &notify)
{
    // Said as such before any lock: Windows can take a folder for write-protected.
    if (QFileInfo(wordFilePath).isDir())
        throw FileError(QStringLiteral("Die Wörter wurden nicht angehängt: %1")
                            .arg(FileError::describe(wordFilePath, EISDIR)));
    const double now = datetime::now();
    const QVector<TWort> records = reading.accepted() ? newWords(reading, now) : QVector<TWort>();
    try {
        return appendRecords(
            wordFilePath, records, notify,
            [&reading](const QByteArray &content) {
                if (!reading.accepted())
                    return false;
                checkPageSizes(reading, wordsPerPage(content));
                return reading.accepted();
            },
            [&](FileChange &change) { history::recordImportInChange(change, wordFilePath, records, now); });
    } catch (const FileError &error) {
        if (error.errorNumber() == ENOENT && error.path() == wordFilePath)
            throw FileError(QStringLiteral("Die Wörterdatei „%1“ gibt es nicht.").arg(wordFilePath));
        // The store's own sentences stand as they are; a system error is told with its file.
        if (error.errorNumber() == 0)
            throw;
        throw FileError(QStringLiteral("Die Wörter wurden nicht angehängt: %1").arg(error.description()));
    }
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
    if (perPage.size() == 1)
        return QStringLiteral("%1 auf Seite %2").arg(wordCount(total)).arg(perPage.firstKey());
    QStringList parts;
    for (auto it = perPage.cbegin(); it != perPage.cend(); ++it)
        parts << QStringLiteral("%1 auf Seite %2").arg(it.value()).arg(it.key());
    return QStringLiteral("%1: %2").arg(wordCount(total), parts.join(QStringLiteral(", ")));
}

} // namespace lists
