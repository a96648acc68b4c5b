// One change of a word file, in a process of its own, for the campaigns that
// kill it or race it against another. It prepares, prints "ready", waits for a
// line on its standard input, makes the change, prints "done" with the moments
// (CLOCK_MONOTONIC, ns) the change began and ended, and exits 0.
//
//   change_child writeback FOLDER [PAGE [other-words][,now]]
//                                   the trainer's write-back of PAGE (7) of
//                                   FOLDER/vokabix2.dat: the first word (with
//                                   other-words: the second) practised (with
//                                   now: stamped with this moment) and retyped,
//                                   the middle one (the last but one) deleted,
//                                   one new (with now: stamped as the editor
//                                   does); its answer and edits go into this
//                                   computer's history
//   change_child import FOLDER PAGE the importer's import of PAGE from
//                                   FOLDER/import.dat
//   change_child listimport FOLDER  the list import (as vokabix2-liste import)
//                                   of 30 words onto page 9, at a clock of its
//                                   own: the same list with the same stamps on
//                                   the same file; a file that holds such a
//                                   list already gets the next one, a day later
//                                   and a page further
//   change_child merge FOLDER       the merge of the conflict copies beside
//                                   FOLDER/vokabix2.dat, as vokabix2-liste merge
//   change_child start FOLDER       the trainer's start: a change cut off in
//                                   place is rolled back, an incomplete end set aside
//
// A last argument "--no-new-files" makes FOLDER a folder that takes no new
// file (as for a user who may write the word file but not the folder), so the
// change is made in place; "--two-steps" makes every replacement of a file
// that stands take two steps (the old file aside first), as where the system
// cannot replace a file that is held open.
//
// Exit codes: 2 usage, 3 the word file does not open, 4 the page has fewer than
// four words, 5 a file error (its text on standard error).
#include "conflictcopies.h"
#include "computerid.h"
#include "conflictmerge.h"
#include "datetime.h"
#include "fileerror.h"
#include "historymerge.h"
#include "listreader.h"
#include "listwords.h"
#include "osfile.h"
#include "pageimport.h"
#include "trainerhistory.h"
#include "twort.h"
#include "wordscan.h"
#include "wordstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr qint32 kWriteBackPage = 7;

long long changeStartNs = 0;

long long steadyNs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

void waitForGo()
{
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        std::exit(0);  // the driver went away: nothing to do
    changeStartNs = steadyNs();
}

// With the moments the change began and ended, so a driver can tell whether
// two changes overlapped.
void done()
{
    std::printf("done %lld %lld\n", changeStartNs, steadyNs());
    std::fflush(stdout);
}

int writeBack(const QDir &folder, qint32 page, bool otherWords, bool practisedNow)
{
    WordStore store(folder.filePath(QString::fromLatin1(WordFile::kFileName)));
    if (!store.openAtStart())
        return 3;
    store.LadeLektion(page);
    if (store.Anzahl < 4)
        return 4;
    // Practised and retyped in place, removed from the middle, one appended;
    // or the second word practised and the last but one removed.
    TWort &first = store.Woerter[otherWords ? 1 : 0];
    ++first.Richtig1;
    if (practisedNow)
        first.Geuebt = first.Gefragt = first.RichtigAm = datetime::now();
    first.Deutsch.setText(first.Deutsch.text().left(70) + " (ge\xe4ndert)");
    // A fixed stamp keeps the change repeatable; a stamp of this moment and
    // computer, and a Latin text the page did not hold, is what the editor
    // gives.
    QByteArray latin = "novum";
    for (int n = 2; practisedNow && std::any_of(store.Woerter, store.Woerter + store.Anzahl,
                                                [&](const TWort &w) { return w.Latein.text() == latin; }); ++n)
        latin = "novum" + QByteArray::number(n);
    const int removed = otherWords ? store.Anzahl - 2 : store.Anzahl / 2;
    std::memmove(&store.Woerter[removed], &store.Woerter[removed + 1],
                 size_t(store.Anzahl - removed - 1) * sizeof(TWort));
    --store.Anzahl;
    store.Woerter[store.Anzahl++] =
        newWord(page, latin, "neu", "", practisedNow ? computerid::newWordStamp({}) : 45000.5);
    // The history grows with it as in the trainer: the answer and the edits.
    TrainerHistory history(store);
    history.answered(first, 0, true, practisedNow ? datetime::now() : 46000.5);

    waitForGo();
    store.SpeichereWoerter();
    done();
    return 0;
}

int start(const QDir &folder)
{
    waitForGo();
    WordStore store(folder.filePath(QString::fromLatin1(WordFile::kFileName)));
    if (!store.openAtStart()) {
        std::fprintf(stderr, "%s\n", qPrintable(store.startProblem()));
        return 3;
    }
    done();
    return 0;
}

int import(const QDir &folder, qint32 page)
{
    waitForGo();
    importPage(page, folder.filePath(QString::fromLatin1(kImportFileName)),
               folder.filePath(QString::fromLatin1(WordFile::kFileName)));
    done();
    return 0;
}

int listImport(const QDir &folder)
{
    constexpr int kListWords = 30;
    const QString path = folder.filePath(QString::fromLatin1(WordFile::kFileName));
    // Which list comes next: the first whose words the file does not hold yet.
    QSet<QByteArray> latin;
    forEachWordIn(path, {}, [&latin](const TWort &w) { latin.insert(w.Latein.text()); });
    int list = 1;
    while (latin.contains("liste" + QByteArray::number(list) + "wort1"))
        ++list;
    QByteArray text;
    for (int i = 1; i <= kListWords; ++i)
        text += "liste" + QByteArray::number(list) + "wort" + QByteArray::number(i) + ";Wort " + QByteArray::number(i) + "\n";
    const double now = 46000.5 + list;
    datetime::setNowForTesting([now] { return now; });
    ListReading reading = lists::readList(text, qint32(8 + list));
    if (!reading.accepted())
        return 4;

    waitForGo();
    if (!lists::appendToWordFile(path, reading))
        return 4;
    done();
    return 0;
}

int merge(const QDir &folder)
{
    const QString path = folder.filePath(QString::fromLatin1(WordFile::kFileName));
    const QStringList copies = conflictcopies::find(path);
    waitForGo();
    conflictmerge::mergeCopies(path, copies, true, FileChange::kLockWaitMs, {}, history::joinByHistory(path));
    done();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() > 2 && args.last() == QLatin1String("--two-steps")) {
        args.removeLast();
        osfile::Calls calls = osfile::calls();
        calls.rename = [](const QString &from, const QString &to) {
            if (QFileInfo::exists(to) && !QFileInfo(to).isDir()) {
                errno = EBUSY;
                return false;
            }
            return osfile::systemCalls().rename(from, to);
        };
        osfile::setCalls(calls);
    }
    if (args.size() > 2 && args.last() == QLatin1String("--no-new-files")) {
        args.removeLast();
        osfile::refuseNewFilesForTesting(args.at(2));
    }
    try {
        if ((args.size() >= 3 && args.size() <= 5) && args.at(1) == QLatin1String("writeback"))
            return writeBack(QDir(args.at(2)), args.size() >= 4 ? args.at(3).toInt() : kWriteBackPage,
                             args.value(4).contains(QLatin1String("other-words")),
                             args.value(4).contains(QLatin1String("now")));
        if (args.size() == 3 && args.at(1) == QLatin1String("listimport"))
            return listImport(QDir(args.at(2)));
        if (args.size() == 3 && args.at(1) == QLatin1String("merge"))
            return merge(QDir(args.at(2)));
        if (args.size() == 3 && args.at(1) == QLatin1String("start"))
            return start(QDir(args.at(2)));
        if (args.size() == 4 && args.at(1) == QLatin1String("import"))
            return import(QDir(args.at(2)), args.at(3).toInt());
    } catch (const FileError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 5;
    }
    std::fprintf(stderr, "usage: change_child writeback FOLDER [PAGE [other-words][,now]] | import FOLDER PAGE | listimport FOLDER | merge FOLDER "
                         "| start FOLDER [--no-new-files] [--two-steps]\n");
    return 2;
}
