#pragma once

#include "listreader.h"
#include "twort.h"

#include <QList>
#include <QString>
#include <QVector>

#include <functional>

// The word file side of the lists: which words a list shows, which records
// a list becomes, and the crash-safe saving of every output.
namespace lists {

// The words (kind 'L') of the pages given, all pages when none is given, in
// file order. An incomplete record at the end is not read. Throws FileError.
QVector<TWort> wordsOfPages(const QString &wordFilePath, const QList<qint32> &pages = {});

// Calls `take` for each word of the pages given (all when none), in file
// order, reading the file in blocks. Throws FileError.
void forEachWord(const QString &wordFilePath, const QList<qint32> &pages,
                 const std::function<void(const TWort &)> &take);

// The list of the words of the pages given, streamed from the word file;
// `count` receives the number of words. Throws FileError.
QByteArray exportList(const QString &wordFilePath, const QList<qint32> &pages, QChar separator,
                      bool progress, int &count);

// The same list saved as `listPath` while it is made; returns the number of
// words. Without words nothing is saved unless `evenEmpty`. Throws FileError.
int exportListTo(const QString &listPath, const QString &wordFilePath, const QList<qint32> &pages,
                 QChar separator, bool progress, bool evenEmpty);

// The pages that hold words, in ascending order.
QList<qint32> pagesOf(const QVector<TWort> &words);
// The same, streamed from the word file without keeping its words; only the
// pages given count (all when none). Throws FileError.
QList<qint32> pagesIn(const QString &wordFilePath, const QList<qint32> &pages = {});

// The words grouped by page: pages in the order given, or ascending when
// none is given; within a page in file order.
QVector<TWort> groupedByPage(const QVector<TWort> &words, const QList<qint32> &pages = {});

// The accepted rows of a reading as new words, each as the editor enters
// one; `now` is the one time stamp of them all.
QVector<TWort> newWords(const ListReading &reading, double now);

// Saves bytes as a new file renamed over the old one; a device such as a
// terminal is written to as it is. Throws FileError.
void saveFile(const QString &path, const QByteArray &bytes);

// The bytes of a list file. Throws FileError.
QByteArray readListFile(const QString &path);

// Throws FileError when `path` is a word file with at least one word: a list
// or a PDF saved there would destroy it.
void refuseWordFileAsOutput(const QString &path);

// Throws FileError when `path` is named like the word file of a vocabulary
// folder or holds a word with a learning record: new words saved there would
// replace the learned ones.
void refuseReplacingLearnedWords(const QString &path);

// A German sentence naming `path` for the system's text of an error.
QString describeFailure(const QString &path, const QString &systemText);
// True when `systemText` is the system's text of that error number.
bool isErrorText(const QString &systemText, int errorNumber);

// "1 Wort", "2 Wörter".
QString wordCount(int count);

// Writes the words of an accepted list as a new word file. Throws FileError.
void writeNewWordFile(const QString &path, const ListReading &reading);

// Appends the words of an accepted list to a word file under its lock. The
// page sizes are checked again there against the words in the file; a list
// refused then is returned false with its reasons in `reading`, and nothing
// is written. Throws FileError.
bool appendToWordFile(const QString &wordFilePath, ListReading &reading,
                      const std::function<void(const QString &)> &notify = {});

// "12 Wörter auf Seite 7" or "30 Wörter: 10 auf Seite 1, 20 auf Seite 2".
QString describeWords(const ListReading &reading);

} // namespace lists
