/*
 * Tests WordStore, which loads one page of the word file into a working list (Woerter, Anzahl) and
 * a snapshot of the same records (AlteWoerter, AlteAnzahl). SpeichereWoerter then writes the
 * edited working list back against that snapshot and empties both lists. A test opens the store
 * with openAtStart, loads a page with LadeLektion, edits Woerter directly and writes back, while
 * appendRecords acts as an importer writing between those calls. Further tests cover damaged tails
 * moved to the rest file, other processes' locks, a file changed underneath, and write-backs
 * killed midway, which must leave the old or the new file.
 */
#include "changelock.h"
#include "fileerror.h"
#include "helperprogram.h"
#include "osfile.h"
#include "records.h"
#include "testfolder.h"
#include "twort.h"
#include "filechange.h"
#include "wordstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTest>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

Q_DECLARE_METATYPE(QVector<TWort>)

namespace {

// Damaged bytes from the end of the word file are moved into this file beside it, after anything
// it already holds.
const QString kWordFile = QStringLiteral("vokabix2.dat");
const QString kRestFile = QStringLiteral("vokabix2.dat.rest");

// A page word with Latin and German text. The default entry stamp comes from testWord.
TWort word(qint32 page, const char *latin, const char *german)
{
    return testWord(page, latin, german);
}

// The same fields as a word, but with Art 'X', so isWord() is false. A page load skips such a
// record even when its page and Latin text match a word's.
TWort nonWord(qint32 page, const char *latin)
{
    TWort w = testWord(page, latin);
    w.Art = 'X';
    return w;
}

// Marks a word as practised once right at a fixed stamp. The writeBack rows expect such changes to
// land in the word's own place in the file.
TWort practised(TWort w)
{
    w.Status = 1;
    w.Richtig2 = 1;
    w.Gefragt = w.RichtigAm = 45123.25;
    w.Durchgaenge = 1;
    return w;
}

// Copies the first Anzahl records of the working array. snapshot below does the same for the array
// kept at load time.
QVector<TWort> workingSet(const WordStore &store)
{
    return QVector<TWort>(store.Woerter, store.Woerter + store.Anzahl);
}

QVector<TWort> snapshot(const WordStore &store)
{
    return QVector<TWort>(store.AlteWoerter, store.AlteWoerter + store.AlteAnzahl);
}

// Replaces the working list as the editor would: the records are copied to the array's start and
// Anzahl is set. Records past the new count stay in the array but are no longer counted.
void setWorkingSet(WordStore &store, const QVector<TWort> &words)
{
    QVERIFY(words.size() <= WordStore::kCapacity);
    std::copy(words.begin(), words.end(), store.Woerter);
    store.Anzahl = qint32(words.size());
}

// Returns the words of one page in file order, skipping non-word records. This is what LadeLektion
// is expected to load.
QVector<TWort> wordsOfPage(const QVector<TWort> &file, qint32 page)
{
    QVector<TWort> words;
    for (const TWort &w : file) {
        if (w.isWord() && w.Lektion == page)
            words.append(w);
    }
    return words;
}

// Inode and modification time are kept together. A rewrite in place changes the time, and a
// replacement by a new file changes the inode, so two equal stamps show the file was left alone.
struct FileStamp
{
    quint64 inode = 0;
    qint64 modifiedNs = 0;  // since 1970
};

// On Windows the inode comes from osfile::identify and the time only to the millisecond, scaled to
// nanoseconds. Elsewhere stat() gives both, with the time to the nanosecond.
FileStamp stampOf(const QString &path)
{
#ifdef Q_OS_WIN
    // Qt reads Windows' file times to the millisecond.
    FileStamp stamp;
    quint64 device = 0;
    osfile::identify(path, &device, &stamp.inode);
    stamp.modifiedNs = QFileInfo(path).lastModified().toMSecsSinceEpoch() * 1000000;
    return stamp;
#else
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return {quint64(info.st_ino), qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
#endif
}

bool sameStamp(const FileStamp &a, const FileStamp &b)
{
    return a.inode == b.inode && a.modifiedNs == b.modifiedNs;
}

// The page fixture of the crash test: three thousand records of forty pages
// and some non-word records; "ultima" of page 7 is the last record.
QVector<TWort> crashFixture()
{
    QVector<TWort> file;
    // Every index that leaves 5 modulo 97 becomes a non-word of page 7: 5, 102, and so on up to
    // 2915, which makes 31 records. The other indices cycle through pages 1 to 40, so page 7 mixes
    // words and non-words across the whole file.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray latin = "verbum" + QByteArray::number(i);
        if (i % 97 == 5)
            file.append(nonWord(7, latin.constData()));
        else
            file.append(word(1 + i % 40, latin.constData(), "Wort"));
    }
    // The first record is replaced and one more is appended, giving 3001 records. The crash tests
    // change the first record and drop the last, so the two file states differ at both ends.
    file[0] = word(7, "primus", "erste");
    file.append(word(7, "ultima", "letzte"));
    return file;
}

} // namespace

class TestWordStore : public QObject
{
    Q_OBJECT

private slots:
    void writeBack_data();
    void writeBack();
    void unchangedFileIsNotWritten();
    void deletingSecondOfFiveWords();
    void consistencyMessageKeepsRecord();
    void pageBeyondCapacity();
    void damagedTailMovedToRest_data();
    void damagedTailMovedToRest();
    void openAtStart_data();
    void openAtStart();
    void failedLoadLeavesListsEmpty();
    void failedWriteBackKeepsFileAndLists();
    void writeBackTakesLock_data();
    void writeBackTakesLock();
    void heldLockFileReadsAsQtLock();
    void emptyWriteBackTakesNoLock();
    void appendRecordsRepairsAndAppends();
    void appendBetweenLoadAndWriteBack();
    void syncedFileOverLoadedPage();
    void importFillsLoadedPage();
    void appendToMissingFileRefused();
    void unwritableFolderWritesInPlace();
    void folderOfAnotherUserWithLeftoverLock();
    void killedWriteBackLeavesOldOrNewFile();
};

void TestWordStore::writeBack_data()
{
    // Each row gives the file, the page-5 working list after editing, the records an importer
    // appends after the load, and the file expected after the write-back.
    QTest::addColumn<QVector<TWort>>("file");
    QTest::addColumn<QVector<TWort>>("edited");
    QTest::addColumn<QVector<TWort>>("imported");
    QTest::addColumn<QVector<TWort>>("expected");

    // Page 5 spread among page 6 and a non-word record that looks like a page-5 word.
    const TWort a = word(5, "amare", "lieben");
    const TWort b = word(5, "bellum", "Krieg");
    const TWort c = word(5, "cura", "Sorge");
    const TWort o1 = word(6, "domus", "Haus");
    const TWort o2 = word(6, "equus", "Pferd");
    // x is a non-word on page 5 with bellum's Latin text. The rows show it is neither loaded nor
    // touched when b changes or goes.
    const TWort x = nonWord(5, "bellum");
    const QVector<TWort> file{a, o1, b, x, c, o2};
    const TWort n1 = word(5, "fama", "Ruf");
    const TWort n2 = word(5, "gens", "Volk");
    const TWort bGerman = withGerman(b, "Streit");
    const TWort bLatin = withLatin(b, "bella");

    // Writing back an unchanged page leaves every record in its place.
    QTest::newRow("unchanged") << file << QVector<TWort>{a, b, c} << QVector<TWort>{} << file;
    QTest::newRow("changed_in_place")
        << file << QVector<TWort>{a, bGerman, c} << QVector<TWort>{}
        << QVector<TWort>{a, o1, bGerman, x, c, o2};
    QTest::newRow("practised_in_place")
        << file << QVector<TWort>{practised(a), b, practised(c)} << QVector<TWort>{}
        << QVector<TWort>{practised(a), o1, b, x, practised(c), o2};
    QTest::newRow("removed") << file << QVector<TWort>{a, c} << QVector<TWort>{}
                             << QVector<TWort>{a, o1, x, c, o2};
    // A changed Latin text counts as a new word. The old record leaves its place, and the new one
    // is appended at the end.
    QTest::newRow("latin_changed_moves_to_end")
        << file << QVector<TWort>{a, bLatin, c} << QVector<TWort>{}
        << QVector<TWort>{a, o1, x, c, o2, bLatin};
    // Emptying the Latin text removes the word from the file.
    QTest::newRow("latin_emptied_removes")
        << file << QVector<TWort>{a, withLatin(b, ""), c} << QVector<TWort>{}
        << QVector<TWort>{a, o1, x, c, o2};
    // New words go to the end in working-list order, so n2 comes before n1 even though n1 was
    // created first.
    QTest::newRow("new_words_appended_in_order")
        << file << QVector<TWort>{a, n2, b, c, n1} << QVector<TWort>{}
        << QVector<TWort>{a, o1, b, x, c, o2, n2, n1};
    // A new word without Latin text is not written at all.
    QTest::newRow("new_word_without_latin_not_written")
        << file << QVector<TWort>{a, b, c, word(5, "", "nichts")} << QVector<TWort>{} << file;
    // Two working records carry b's Latin text. The first in working order takes b's place, and
    // the other is appended as a new word.
    QTest::newRow("equal_latin_first_in_working_order_replaces")
        << file << QVector<TWort>{a, withGerman(b, "neu"), bGerman, c} << QVector<TWort>{}
        << QVector<TWort>{a, o1, withGerman(b, "neu"), x, c, o2, bGerman};
    QTest::newRow("everything_at_once")
        << file << QVector<TWort>{n1, practised(c), bLatin} << QVector<TWort>{}
        << QVector<TWort>{o1, x, practised(c), o2, n1, bLatin};
    // b and hora arrive after the load, so they are not in the snapshot. b is kept even though the
    // edited list dropped the loaded b, and n1 is appended after both imported records.
    QTest::newRow("importer_records_after_load_stay")
        << file << QVector<TWort>{a, c, n1} << QVector<TWort>{b, word(9, "hora", "Stunde")}
        << QVector<TWort>{a, o1, x, c, o2, b, word(9, "hora", "Stunde"), n1};

    const TWort empty = word(5, "", "leer");
    // A loaded word without Latin text cannot be found again in the file. Its changed German text
    // is therefore not written, and the file stays as it was.
    QTest::newRow("loaded_word_without_latin_change_lost")
        << QVector<TWort>{empty, a} << QVector<TWort>{withGerman(empty, "anders"), a}
        << QVector<TWort>{} << QVector<TWort>{empty, a};
    // Once its twin with Latin text is written, a word without Latin text
    // that matches it in everything else is still a word of its own.
    const TWort twin = withLatin(a, "");
    // a changes and its Latin-less twin stays: the twin must not be taken as a copy of a and
    // removed.
    QTest::newRow("word_without_latin_beside_changed_twin_kept")
        << QVector<TWort>{a, twin} << QVector<TWort>{withGerman(a, "gern haben"), twin}
        << QVector<TWort>{} << QVector<TWort>{withGerman(a, "gern haben"), twin};
    // The file holds a twice and the edited list keeps one. The first a is removed, the second
    // stays in its later place, and o1 moves to the front.
    QTest::newRow("duplicate_word_one_removed")
        << QVector<TWort>{a, o1, a, b} << QVector<TWort>{a, b} << QVector<TWort>{}
        << QVector<TWort>{o1, a, b};
    // An empty file gets the new word as its only record.
    QTest::newRow("empty_file_new_word") << QVector<TWort>{} << QVector<TWort>{n1}
                                         << QVector<TWort>{} << QVector<TWort>{n1};
}

void TestWordStore::writeBack()
{
    QFETCH(QVector<TWort>, file);
    QFETCH(QVector<TWort>, edited);
    QFETCH(QVector<TWort>, imported);
    QFETCH(QVector<TWort>, expected);

    TestFolder folder;
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QStringList messages;
    store.notify = [&](const QString &m) { messages << m; };
    QVERIFY(store.openAtStart());

    // The load fills both lists with the same page-5 words, in file order.
    store.LadeLektion(5);
    QCOMPARE(fileBytes(workingSet(store)), fileBytes(wordsOfPage(file, 5)));
    QCOMPARE(fileBytes(snapshot(store)), fileBytes(wordsOfPage(file, 5)));

    // The import is appended between load and write-back, as an importer running alongside would
    // do it.
    if (!imported.isEmpty())
        appendRecords(kWordFile, imported);
    setWorkingSet(store, edited);
    store.SpeichereWoerter();

    QCOMPARE(folder.read(kWordFile), fileBytes(expected));
    // After the write-back both lists are empty. The handle is open on the written file at record
    // 0, and nothing was reported.
    QCOMPARE(store.Anzahl, 0);
    QCOMPARE(store.AlteAnzahl, 0);
    QVERIFY(store.Wortdatei.isOpen());
    QVERIFY(!store.Wortdatei.wasReplaced());
    QCOMPARE(store.Wortdatei.recordNumber(), 0);
    QVERIFY(messages.isEmpty());
    // No temporary file or lock is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{kWordFile});

    // The reopened handle reads the new file.
    store.LadeLektion(5);
    QCOMPARE(fileBytes(workingSet(store)), fileBytes(wordsOfPage(expected, 5)));
}

void TestWordStore::unchangedFileIsNotWritten()
{
    TestFolder folder;
    const QVector<TWort> file{word(2, "rosa", "Rose"), word(3, "via", "Weg"), word(2, "vita", "Leben")};
    folder.write(kWordFile, fileBytes(file));
    // An old time stamp, so that any rewrite would show.
    QFile stamped(folder.file(kWordFile));
    QVERIFY(stamped.open(QIODevice::ReadWrite));
    // The modification time is set three days back, so that any rewrite would show in the stamp.
    QVERIFY(stamped.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                QFileDevice::FileModificationTime));
    stamped.close();
    const FileStamp before = stampOf(folder.file(kWordFile));

    WordStore store;
    QVERIFY(store.openAtStart());
    store.LadeLektion(2);
    QCOMPARE(store.Anzahl, 2);
    // The loaded page goes back unchanged, so neither the time nor the inode may change.
    store.SpeichereWoerter();
    QVERIFY(sameStamp(stampOf(folder.file(kWordFile)), before));

    // The second write-back on the emptied lists.
    store.SpeichereWoerter();
    // With both lists emptied, the second write-back leaves the stamp as it was too.
    QVERIFY(sameStamp(stampOf(folder.file(kWordFile)), before));

    QCOMPARE(folder.read(kWordFile), fileBytes(file));
    QCOMPARE(store.Wortdatei.recordNumber(), 0);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{kWordFile});
}

void TestWordStore::deletingSecondOfFiveWords()
{
    TestFolder folder;
    const QVector<TWort> file{word(4, "unus", "eins"), word(4, "duo", "zwei"),
                              word(4, "tres", "drei"), word(4, "quattuor", "vier"),
                              word(4, "quinque", "fünf")};
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QVERIFY(store.openAtStart());
    store.LadeLektion(4);
    QCOMPARE(store.Anzahl, 5);
    // The editor closes the array up behind the deleted word.
    setWorkingSet(store, {file[0], file[2], file[3], file[4]});
    store.SpeichereWoerter();

    const QByteArray after = folder.read(kWordFile);
    // The file shrinks by exactly one record, and the other four keep their order.
    QCOMPARE(after.size(), 4 * kRecordSize);
    QCOMPARE(after, fileBytes({file[0], file[2], file[3], file[4]}));
}

void TestWordStore::consistencyMessageKeepsRecord()
{
    // A file record without Latin text that equals a working record consumed
    // earlier in the walk: the one way to reach the consistency message.
    TestFolder folder;
    const TWort a = word(5, "a", "1");
    const TWort b = word(5, "b", "2");
    const TWort e = word(5, "", "2");
    folder.write(kWordFile, fileBytes({a, b, e}));
    WordStore store;
    QStringList messages;
    store.notify = [&](const QString &m) { messages << m; };
    QVERIFY(store.openAtStart());
    store.LadeLektion(5);
    QCOMPARE(store.Anzahl, 3);
    // a and b get new German text, and e goes back unchanged.
    setWorkingSet(store, {withGerman(a, "2"), withGerman(b, "3"), e});
    store.SpeichereWoerter();

    // The message goes through notify and the write-back still finishes: e stays behind the
    // changed a and b, and both lists are emptied as usual.
    QCOMPARE(messages,
             QStringList{QStringLiteral("Interner Programmierungsfehler in der Funktion "
                                        "SpeichereWoerter. Fehler: Doppelte Wörter müssten doch "
                                        "bereits entfernt sein!")});
    QCOMPARE(folder.read(kWordFile), fileBytes({withGerman(a, "2"), withGerman(b, "3"), e}));
    QCOMPARE(store.Anzahl, 0);
    QCOMPARE(store.AlteAnzahl, 0);
}

void TestWordStore::pageBeyondCapacity()
{
    TestFolder folder;
    QVector<TWort> file;
    // 102 words of page 8, with a page-9 word after w0, w30, w60 and w90.
    for (int i = 0; i < 102; ++i) {
        file.append(word(8, ("w" + QByteArray::number(i)).constData(), "x"));
        if (i % 30 == 0)
            file.append(word(9, "alius", "anderer"));
    }
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QStringList messages;
    store.notify = [&](const QString &m) { messages << m; };
    QVERIFY(store.openAtStart());

    // Only the first 101 page-8 words are loaded into both lists, w0 to w100. w101 stays in the
    // file, and one message says so.
    store.LadeLektion(8);
    QCOMPARE(store.Anzahl, 101);
    QCOMPARE(store.AlteAnzahl, 101);
    QCOMPARE(store.Woerter[100].Latein.text(), QByteArray("w100"));
    QCOMPARE(messages, QStringList{QStringLiteral(
                           "Die Seite 8 hat mehr als 101 Wörter. Es werden nur die ersten 101 "
                           "Wörter verwendet; die übrigen bleiben unverändert in der Wörterdatei.")});

    // Delete the first loaded word and change the last: the 102nd stays behind them.
    QVector<TWort> edited = workingSet(store).mid(1);
    edited.last() = withGerman(edited.last(), "geändert");
    setWorkingSet(store, edited);
    store.SpeichereWoerter();

    // The expected file is the old one with w0, its first record, removed and w100 changed in
    // place. w101 and the four page-9 words are untouched.
    QVector<TWort> expected = file;
    expected.removeFirst();
    for (TWort &w : expected) {
        if (w.Latein.text() == "w100")
            w = withGerman(w, "geändert");
    }
    QCOMPARE(folder.read(kWordFile), fileBytes(expected));
    // The write-back adds no second message.
    QCOMPARE(messages.size(), 1);
}

void TestWordStore::damagedTailMovedToRest_data()
{
    QTest::addColumn<QByteArray>("oldRest");
    QTest::newRow("new_rest_file") << QByteArray();
    QTest::newRow("appended_to_existing_rest") << QByteArray("earlier rest\n");
}

void TestWordStore::damagedTailMovedToRest()
{
    QFETCH(QByteArray, oldRest);
    TestFolder folder;
    const QVector<TWort> file{word(1, "aqua", "Wasser"), word(2, "ignis", "Feuer"),
                              word(1, "terra", "Erde")};
    // 123 bytes of a record, standing for a partial record at the end of the file.
    const QByteArray tail = recordBytes(word(1, "ventus", "Wind")).left(123);
    folder.write(kWordFile, fileBytes(file) + tail);
    if (!oldRest.isEmpty())
        folder.write(kRestFile, oldRest);

    WordStore store;
    QStringList messages;
    store.notify = [&](const QString &m) { messages << m; };
    QVERIFY(store.openAtStart());

    // Opening cuts the file back to its three whole records and moves the partial bytes into the
    // rest file, after anything it held.
    QCOMPARE(folder.read(kWordFile), fileBytes(file));
    QCOMPARE(folder.read(kRestFile), oldRest + tail);
    QCOMPARE(messages.size(), 1);
    // The one message names the word file, followed by its closing quotation mark, and the rest
    // file.
    QVERIFY2(messages[0].contains(kWordFile + QStringLiteral("“")) && messages[0].contains(kRestFile),
             qPrintable(messages[0]));

    // From then on the file works as usual.
    store.LadeLektion(1);
    // aqua and terra are the page-1 words. terra is loaded second and is changed in place.
    QCOMPARE(store.Anzahl, 2);
    store.Woerter[1] = withGerman(store.Woerter[1], "Land");
    store.SpeichereWoerter();
    QCOMPARE(folder.read(kWordFile), fileBytes({file[0], file[1], withGerman(file[2], "Land")}));

    // A clean start says nothing.
    WordStore again;
    again.notify = store.notify;
    // The file is whole now, so a second store opens it without a message.
    QVERIFY(again.openAtStart());
    QCOMPARE(messages.size(), 1);
}

void TestWordStore::openAtStart_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    // A missing file is created empty and opened. A read-only file, or a folder with the word
    // file's name, makes openAtStart return false and leaves the handle closed.
    QTest::newRow("missing_is_created") << "missing" << true;
    QTest::newRow("existing_opened_unchanged") << "existing" << true;
    QTest::newRow("write_protected_refused") << "protected" << false;
    QTest::newRow("folder_in_its_place_refused") << "folder" << false;
}

void TestWordStore::openAtStart()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    TestFolder folder;
    const QByteArray content = fileBytes({word(1, "lux", "Licht")});
    if (kind == "existing" || kind == "protected")
        folder.write(kWordFile, content);
    // Only read permissions are left, so the file cannot be opened for writing.
    if (kind == "protected")
        QVERIFY(QFile::setPermissions(folder.file(kWordFile), QFile::ReadOwner | QFile::ReadGroup));
    if (kind == "folder")
        QVERIFY(QDir(folder.path()).mkdir(kWordFile));

    WordStore store;
    QCOMPARE(store.openAtStart(), opens);
    QCOMPARE(store.Wortdatei.isOpen(), opens);
    if (kind == "missing")
        QCOMPARE(QFileInfo(folder.file(kWordFile)).size(), 0);
    if (kind == "existing" || kind == "protected")
        QCOMPARE(folder.read(kWordFile), content);
    if (kind == "folder")
        QVERIFY(QFileInfo(folder.file(kWordFile)).isDir());
}

void TestWordStore::failedLoadLeavesListsEmpty()
{
    TestFolder folder;
    const TWort a = word(3, "sol", "Sonne");
    folder.write(kWordFile, fileBytes({a, word(4, "luna", "Mond"), a}));
    WordStore store;
    QVERIFY(store.openAtStart());
    // sol appears twice on page 3, so the first load gives two words.
    store.LadeLektion(3);
    QCOMPARE(store.Anzahl, 2);

    // Another program leaves an incomplete record behind the page's words.
    QFile file(folder.file(kWordFile));
    QVERIFY(file.open(QIODevice::Append));
    file.write(recordBytes(a).left(200));
    file.close();

    // The partial record makes the load throw FileError. The lists end up empty rather than
    // holding the earlier load or half a page.
    QVERIFY_THROWS_EXCEPTION(FileError, store.LadeLektion(3));
    QCOMPARE(store.Anzahl, 0);
    QCOMPARE(store.AlteAnzahl, 0);
}

void TestWordStore::failedWriteBackKeepsFileAndLists()
{
    TestFolder folder;
    const QVector<TWort> file{word(3, "sol", "Sonne"), word(4, "luna", "Mond")};
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QVERIFY(store.openAtStart());
    store.LadeLektion(3);
    const QVector<TWort> edited{withGerman(file[0], "Tag"), word(3, "stella", "Stern")};
    setWorkingSet(store, edited);

    QFile damage(folder.file(kWordFile));
    QVERIFY(damage.open(QIODevice::Append));
    // Six stray bytes at the end. The write-back must throw on this file instead of writing it.
    damage.write("broken");
    damage.close();
    const QByteArray damaged = folder.read(kWordFile);

    // Nothing is written and no temporary file is left behind. Both lists keep their contents, so
    // the same edit can be tried again.
    QVERIFY_THROWS_EXCEPTION(FileError, store.SpeichereWoerter());
    QCOMPARE(folder.read(kWordFile), damaged);
    QCOMPARE(fileBytes(workingSet(store)), fileBytes(edited));
    QCOMPARE(fileBytes(snapshot(store)), fileBytes({file[0]}));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{kWordFile});

    // Once the file is whole again, the retry carries the changes once.
    QVERIFY(QFile::resize(folder.file(kWordFile), 2 * kRecordSize));
    store.SpeichereWoerter();
    QCOMPARE(folder.read(kWordFile), fileBytes({edited[0], file[1], edited[1]}));
}

// How another program's lock file is met: `contents` of the lock file
// ("live" a lock held by Qt's own lock file in this process), its age in
// seconds, and whether the write-back must wait for it (and give up).
void TestWordStore::writeBackTakesLock_data()
{
    // This computer's name, as a Qt lock file records it.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    // Lock lines after the process id: the program name, a computer name that is not this one, a
    // machine id and a boot line.
    const QByteArray otherMachine = "\nvokabix2\nanderer-rechner\n0123456789abcdef\nboot\n";
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("refused");
    QTest::newRow("held_by_live_owner_refused") << QByteArray("live") << 0 << true;
    // Even old, a lock its owner still holds is never taken away.
    QTest::newRow("held_long_by_live_owner_refused") << QByteArray("live") << 60 << true;
    // A process killed between creating the lock file and filling it.
    QTest::newRow("left_empty_by_dead_owner_taken") << QByteArray() << 5 << false;
    // A process id that is taken to be dead on this computer makes the lock a leftover.
    QTest::newRow("dead_process_of_this_computer_taken")
        << QByteArray("999999\nvokabix2\n" + host + "\n") << 0 << false;
    // This very process's id, computer and machine id, but another boot line. The lock is judged
    // to come from an earlier start of the system, so the matching id does not count.
    QTest::newRow("process_of_an_earlier_boot_taken")
        << QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + "\nvokabix2\n" + host + "\n"
                      + QSysInfo::machineUniqueId() + "\nfrueherer-start\n")
        << 0 << false;
    // A process on another computer cannot be checked, so only the lock's age decides: a fresh
    // lock is waited for, and one sixty seconds old is taken over.
    QTest::newRow("fresh_of_another_computer_refused") << QByteArray("4242" + otherMachine) << 0 << true;
    QTest::newRow("old_of_another_computer_taken") << QByteArray("4242" + otherMachine) << 60 << false;
}

void TestWordStore::writeBackTakesLock()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, ageSeconds);
    QFETCH(bool, refused);
    TestFolder folder;
    const QVector<TWort> file{word(3, "sol", "Sonne")};
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QVERIFY(store.openAtStart());
    store.LadeLektion(3);
    store.Woerter[0] = withGerman(store.Woerter[0], "Tag");
    const QByteArray changed = fileBytes({withGerman(file[0], "Tag")});

    const QString lockName = folder.file(QStringLiteral("vokabix2.dat.lock"));
    QLockFile importer(lockName);
    // "live" locks through QLockFile in this process, so the owner is running. The other rows
    // write the lock file with the given contents, as a leftover.
    if (contents == "live")
        QVERIFY(importer.lock());
    else
        folder.write(QStringLiteral("vokabix2.dat.lock"), contents);
    // Ages the lock by setting its modification time back by the row's number of seconds.
    if (ageSeconds > 0) {
#ifdef Q_OS_WIN
        if (contents == "live")
            QSKIP("Windows lets nobody open a lock file Qt holds, so a test cannot age it");
#endif
        QFile lock(lockName);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds),
                                 QFileDevice::FileModificationTime));
    }
    // 300 ms keeps the refusing rows short, and 3000 ms leaves time to take a leftover over.
    store.lockTimeoutMs = refused ? 300 : 3000;
    if (refused) {
        QVERIFY_THROWS_EXCEPTION(FileError, store.SpeichereWoerter());
        QCOMPARE(folder.read(kWordFile), fileBytes(file));
        // After the refusal nothing is written, the working list still holds its one word, and the
        // other lock file is still there.
        QCOMPARE(store.Anzahl, 1);
        QVERIFY(QFile::exists(lockName));
        // The lock is released and its file removed, so the retry below can go ahead in every row.
        importer.unlock();
        QFile::remove(lockName);
    }
    store.SpeichereWoerter();
    QCOMPARE(folder.read(kWordFile), changed);
    // The write-back removes the lock file it took.
    QVERIFY(!QFile::exists(lockName));
}

// The lock file a change holds says who holds it as Qt's lock files do, so
// that a program locking with Qt's own lock file waits for it.
void TestWordStore::heldLockFileReadsAsQtLock()
{
    TestFolder folder;
    folder.write(kWordFile, fileBytes({word(3, "sol", "Sonne")}));
    // The change lock is taken on the word file here and held until release().
    ChangeLock lock(folder.file(kWordFile), folder.file(kWordFile), 1000, true);
    QLockFile other(folder.file(QStringLiteral("vokabix2.dat.lock")));
    qint64 pid = 0;
    QString host, program;
    // QLockFile can read who holds it: this process's id and this computer's name.
    QVERIFY(other.getLockInfo(&pid, &host, &program));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QCOMPARE(host, QSysInfo::machineHostName());
    // tryLock fails after 100 ms with LockFailedError, as it does for any lock held elsewhere.
    QVERIFY(!other.tryLock(100));
    QCOMPARE(other.error(), QLockFile::LockFailedError);
    // A 1 ms stale time and a 20 ms wait make the lock file old enough to count as stale by age
    // alone. The held lock must still not be taken.
    other.setStaleLockTime(1);
    QTest::qWait(20);
    QVERIFY2(!other.tryLock(0), "a held lock file was taken for a leftover");
    lock.release();
    // Once released, the lock is taken at once.
    QVERIFY(other.tryLock(0));
}

void TestWordStore::emptyWriteBackTakesNoLock()
{
    // A practice run on a page without words writes back with both lists
    // empty, twice: neither may wait for the importer's lock or fail on it.
    TestFolder folder;
    const QVector<TWort> file{word(3, "sol", "Sonne")};
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QVERIFY(store.openAtStart());
    // Page 5 has no words, so both lists are empty.
    store.LadeLektion(5);
    QCOMPARE(store.Anzahl, 0);

    QLockFile importer(folder.file(QStringLiteral("vokabix2.dat.lock")));
    QVERIFY(importer.lock());
    // The importer holds the lock with a 300 ms wait set. Neither write-back may throw or change
    // the file.
    store.lockTimeoutMs = 300;
    store.SpeichereWoerter();
    store.SpeichereWoerter();
    QCOMPARE(store.Anzahl, 0);
    QCOMPARE(store.AlteAnzahl, 0);
    QCOMPARE(folder.read(kWordFile), fileBytes(file));
    importer.unlock();
}

void TestWordStore::appendRecordsRepairsAndAppends()
{
    TestFolder folder;
    const QVector<TWort> file{word(1, "mare", "Meer"), nonWord(1, "x")};
    // 13 bytes, less than a record, are left at the end of the file.
    const QByteArray tail("half a record");
    folder.write(kWordFile, fileBytes(file) + tail);
    const QVector<TWort> imported{word(6, "navis", "Schiff"), word(6, "portus", "Hafen")};
    QStringList messages;

    // The tail goes to the rest file with one message naming it, and the imported records follow
    // the whole ones.
    appendRecords(kWordFile, imported, [&](const QString &m) { messages << m; });

    QCOMPARE(folder.read(kWordFile), fileBytes(file + imported));
    QCOMPARE(folder.read(kRestFile), tail);
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].contains(kRestFile));

    // The file is whole now, so the rest file keeps its bytes and navis is appended a second time.
    appendRecords(kWordFile, {imported[0]});
    QCOMPARE(folder.read(kWordFile), fileBytes(file + imported + imported.mid(0, 1)));
    QCOMPARE(folder.read(kRestFile), tail);
    QCOMPARE(messages.size(), 1);
}

void TestWordStore::appendBetweenLoadAndWriteBack()
{
    // The trainer's handle still points at the file the import replaced.
    TestFolder folder;
    const QVector<TWort> file{word(2, "puer", "Junge"), word(2, "puella", "Mädchen")};
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QVERIFY(store.openAtStart());
    store.LadeLektion(2);

    QVector<TWort> imported;
    // Even i goes to page 11 and odd i to page 2, so 25 of the imported words are on page 2.
    for (int i = 0; i < 50; ++i)
        imported.append(word(i % 2 ? 2 : 11, ("imp" + QByteArray::number(i)).constData(), "neu"));
    // Two appends of 25 records each. After them, the store's handle no longer refers to the file
    // on disk.
    appendRecords(kWordFile, imported.mid(0, 25));
    appendRecords(kWordFile, imported.mid(25));
    QVERIFY(store.Wortdatei.wasReplaced());

    // puer is dropped and puella changed. The write-back works on the current file, so all 50
    // imported records stay behind puella.
    setWorkingSet(store, {withGerman(file[1], "Tochter")});
    store.SpeichereWoerter();
    QCOMPARE(folder.read(kWordFile), fileBytes(QVector<TWort>{withGerman(file[1], "Tochter")} + imported));

    // The next load sees the imported words of its page.
    store.LadeLektion(2);
    // puella plus the 25 odd-numbered imported words.
    QCOMPARE(store.Anzahl, 26);
}

void TestWordStore::syncedFileOverLoadedPage()
{
    // Page 9 is loaded; the sync tool puts the other computer's file over the
    // word file, as it does: a new file renamed over it.
    TestFolder folder;
    const TWort a = word(9, "amicus", "Freund");
    // Each word gets a distinct entry stamp.
    const TWort b = testWord(9, "bellum", "Krieg", 46000.002);
    const TWort c = testWord(9, "cura", "Sorge", 46000.003);
    const TWort d = testWord(10, "domus", "Haus", 46000.004);
    folder.write(kWordFile, fileBytes({a, d, b, c}));
    WordStore store;
    QStringList messages;
    store.notify = [&](const QString &m) { messages << m; };
    QVERIFY(store.openAtStart());
    store.LadeLektion(9);
    QCOMPARE(store.Anzahl, 3);

    // There: "bellum" answered twice, "cura" deleted, "novum" entered and answered.
    TWort bThere = b;
    bThere.Richtig1 = 2;
    bThere.Gefragt = bThere.Geuebt = 46100.25;
    TWort novumThere = testWord(9, "novum", "neu", 46000.007);
    novumThere.Richtig2 = 1;
#ifdef Q_OS_WIN
    // Windows replaces no file that is held open: there a sync tool writes it over in place.
    folder.write(kWordFile, fileBytes({a, d, bThere, novumThere}));
#else
    // QSaveFile writes into a new file and renames it onto the word file on commit.
    QSaveFile synced(folder.file(kWordFile));
    QVERIFY(synced.open(QIODevice::WriteOnly));
    synced.write(fileBytes({a, d, bThere, novumThere}));
    QVERIFY(synced.commit());
#endif

    // Here: a practice run over the page ("bellum" answered once, "cura" not
    // reached), and "novum" entered too.
    TWort bHere = b;
    bHere.Richtig2 = 1;
    bHere.Gefragt = bHere.Geuebt = 46100.5;
    bHere.Status = 1;
    TWort cHere = c;
    cHere.Status = 2;
    const TWort novumHere = testWord(9, "novum", "das Neue", 46000.008);
    setWorkingSet(store, {withGerman(a, "Freundin"), bHere, cHere, novumHere});
    store.SpeichereWoerter();

    // The joined bellum keeps this side's answer and Status and takes Richtig1 from the other
    // side. novum keeps this side's German text and takes Richtig2 from the other side. cura,
    // deleted over there, is gone, even though this side changed its Status.
    TWort bJoined = bHere;
    bJoined.Richtig1 = 2;
    TWort novumJoined = novumHere;
    novumJoined.Richtig2 = 1;
    const QVector<TWort> expected{withGerman(a, "Freundin"), d, bJoined, novumJoined};
    const QVector<TWort> after = recordsOf(folder.read(kWordFile));
    QCOMPARE(after.size(), expected.size());
    // Records are compared one by one, with text compared as shown.
    for (qsizetype i = 0; i < expected.size(); ++i)
        compareRecords(after[i], expected[i], TextBytes::Shown);
    QCOMPARE(messages, QStringList{QStringLiteral("Die Seite 9 war inzwischen auf einem anderen Rechner oder "
                                                  "von einem anderen Programm geändert worden; beide "
                                                  "Änderungen sind jetzt gespeichert.")});
}

void TestWordStore::importFillsLoadedPage()
{
    // 100 words on page 3; while the editor has it, a list import adds one
    // more, and the pupil types one: the page keeps 101 words.
    TestFolder folder;
    QVector<TWort> file{testWord(4, "hic", "hier", 45999.0)};
    // Entry stamps rise by a thousandth per word, so each word has its own stamp.
    for (int i = 0; i < 100; ++i)
        file.append(testWord(3, ("verbum" + QByteArray::number(i)).constData(), "Wort", 46000.0 + i / 1000.0));
    folder.write(kWordFile, fileBytes(file));
    WordStore store;
    QStringList messages;
    store.notify = [&](const QString &m) { messages << m; };
    QVERIFY(store.openAtStart());
    store.LadeLektion(3);

    const TWort imported = testWord(3, "alter", "der andere", 46001.0);
    // The import brings page 3 to 101 words, the most a page holds.
    QVERIFY(appendRecords(kWordFile, {imported}));
    const TWort typed = testWord(3, "novus", "neu", 46002.0);
    // The typed word goes straight into the working array behind the 100 loaded words.
    store.Woerter[store.Anzahl++] = typed;
    store.SpeichereWoerter();

    // novus is written at the end but on page 5 instead of page 3. One message names the word and
    // its new page.
    TWort moved = typed;
    moved.Lektion = 5;
    QCOMPARE(folder.read(kWordFile), fileBytes(file + QVector<TWort>{imported, moved}));
    QCOMPARE(messages, QStringList{QStringLiteral("Auf der Seite 3 haben höchstens 101 Wörter Platz; "
                                                  "„novus“ steht deshalb jetzt auf der Seite 5.")});
}

void TestWordStore::appendToMissingFileRefused()
{
    TestFolder folder;
    // Appending never creates the word file: the call throws and no file appears.
    QVERIFY_THROWS_EXCEPTION(FileError, appendRecords(kWordFile, {word(1, "a", "b")}));
    QVERIFY(!QFileInfo::exists(folder.file(kWordFile)));
}

void TestWordStore::unwritableFolderWritesInPlace()
{
#ifdef Q_OS_WIN
    QSKIP("a Windows folder's read-only mark does not keep new files out");
#else
    // The superuser can create files in the folder anyway, so the test would prove nothing.
    if (::geteuid() == 0)
        QSKIP("the superuser writes into every folder");
#endif
    TestFolder folder;
    const QVector<TWort> file{word(3, "sol", "Sonne"), word(4, "luna", "Mond")};
    folder.write(kWordFile, fileBytes(file));
    // Read and search only: nothing new can be created beside the word file, so the write-back and
    // the append must change the file where it is.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
    WordStore store;
    QVERIFY(store.openAtStart());
    store.LadeLektion(3);
    setWorkingSet(store, {withGerman(file[0], "Tag"), word(3, "stella", "Stern")});
    store.SpeichereWoerter();
    appendRecords(kWordFile, {word(5, "caelum", "Himmel")});
    // Write permission is given back before the file is read, so the folder can be removed
    // afterwards.
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(folder.read(kWordFile), fileBytes({withGerman(file[0], "Tag"), file[1],
                                                word(3, "stella", "Stern"), word(5, "caelum", "Himmel")}));
}

// A class folder on a school server: the pupil may write the word file but
// create nothing beside it, and a killed run of another user left its lock
// file there. The change goes on under the lock of the word file itself, in
// place, and leaves nothing behind.
void TestWordStore::folderOfAnotherUserWithLeftoverLock()
{
#ifdef Q_OS_WIN
    QSKIP("a Windows folder's read-only mark does not keep new files out");
#else
    TestFolder folder;
    QTemporaryDir cache;
    const QString classFolder = folder.file(QStringLiteral("klasse"));
    QVERIFY(QDir().mkdir(classFolder));
    const QString wordFile = classFolder + QStringLiteral("/vokabix2.dat");
    // stateB is the fixture without its last record and with the first record's German text
    // changed. The child run with "1" turns stateA into stateB.
    const QVector<TWort> stateA = crashFixture();
    QVector<TWort> stateB = stateA.mid(0, stateA.size() - 1);
    stateB[0] = withGerman(stateB[0], "eins");
    folder.write(QStringLiteral("klasse/vokabix2.dat"), fileBytes(stateA));
    // A leftover lock of a dead process on this computer. The class folder's permissions keep it
    // from being removed or replaced.
    folder.write(QStringLiteral("klasse/vokabix2.dat.lock"),
                 "999999\nwriteback_child\n" + QSysInfo::machineHostName().toUtf8() + "\n");

    QProcess child;
    QStringList command{helperProgram(WRITEBACK_CHILD), wordFile, QStringLiteral("1")};
    // Run as root, the child could create files anyway, so it runs as the user nobody through
    // setpriv.
    if (::geteuid() == 0) {
        // The superuser creates files everywhere: the pupil is the user "nobody".
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() || !::getpwnam("nobody"))
            QSKIP("no setpriv or no user nobody to run the change as another user");
        const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        // Without arguments the child only says how it is used (exit code 2).
        if (QProcess::execute(QStringLiteral("setpriv"), asNobody + QStringList{helperProgram(WRITEBACK_CHILD)}) != 2)
            QSKIP("the user nobody cannot start the test programs here");
        // The test folder gets read and search for others, so nobody can reach the class folder
        // inside it.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadOther | QFile::ExeOther));
        // nobody is made owner of the word file, so it may write that file, and of the cache
        // folder, so it may write there.
        QVERIFY(::chown(QFile::encodeName(wordFile).constData(), 65534, 65534) == 0);
        QVERIFY(::chown(QFile::encodeName(cache.path()).constData(), 65534, 65534) == 0);
        command = QStringList{QStringLiteral("setpriv")} + asNobody + command;
    }
    // The class folder becomes read and search only for everyone, so no new entry can be made in
    // it.
    QVERIFY(QFile::setPermissions(classFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The cache location is pointed at the temporary folder, so the last check sees what the child
    // left there.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    child.setProcessEnvironment(environment);
    child.start(command.takeFirst(), command);
    QVERIFY(child.waitForFinished(30000));
    const QByteArray errors = child.readAllStandardError();
    // Write permission is given back before the checks, so the folders can be cleaned up however
    // the checks turn out.
    QVERIFY(QFile::setPermissions(classFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY2(child.exitCode() == 0, errors.constData());
    // The word file holds stateB, and the class folder holds only the word file and the leftover
    // lock. The cache's vokabix2 folder holds no files.
    QCOMPARE(folder.read(QStringLiteral("klasse/vokabix2.dat")), fileBytes(stateB));
    QCOMPARE(QDir(classFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"vokabix2.dat", "vokabix2.dat.lock"}));
    QCOMPARE(QDir(cache.path() + QStringLiteral("/vokabix2")).entryList(QDir::Files), QStringList());
#endif
}

void TestWordStore::killedWriteBackLeavesOldOrNewFile()
{
    TestFolder folder;
    const QVector<TWort> stateA = crashFixture();
    QVector<TWort> stateB = stateA.mid(0, stateA.size() - 1);
    stateB[0] = withGerman(stateB[0], "eins");
    const QByteArray bytesA = fileBytes(stateA);
    const QByteArray bytesB = fileBytes(stateB);
    folder.write(kWordFile, bytesA);

    // Starts the child and waits until it has opened the word file.
    const auto start = [&](QProcess &child, const char *rounds) {
        // The child writes output once it has opened the word file, and waitForReadyRead waits for
        // that first output.
        child.start(helperProgram(WRITEBACK_CHILD), {folder.file(kWordFile), QString::fromLatin1(rounds)});
        return child.waitForStarted() && child.waitForReadyRead(10000);
    };
    // The child's toggle gives exactly the two states. The second run also
    // times one write-back on this machine and build.
    // A child can end while its output is read; waitForFinished() then says false.
    const auto finished = [](QProcess &child) {
        return child.state() == QProcess::NotRunning || child.waitForFinished(10000);
    };
    QProcess first;
    // One round turns stateA into stateB. Three rounds starting from stateB end at stateA.
    QVERIFY(start(first, "1") && finished(first) && first.exitCode() == 0);
    QCOMPARE(folder.read(kWordFile), bytesB);
    QProcess timed;
    QVERIFY(start(timed, "3"));
    QElapsedTimer clock;
    // Output is collected until three dots have come. The clock starts when the first dot is seen.
    QByteArray output = timed.readAllStandardOutput();
    while (output.count('.') < 3 && timed.waitForReadyRead(10000)) {
        output += timed.readAllStandardOutput();
        if (!clock.isValid() && output.count('.') >= 1)
            clock.start();
    }
    // The time from the first dot to the third covers two write-backs, so dividing the nanoseconds
    // by 2000 gives microseconds per write-back, with 1000 as the floor. For example, 6,000,000 ns
    // gives 3000 µs.
    const qint64 cycleUs = qMax<qint64>(1000, clock.isValid() ? clock.nsecsElapsed() / 2000 : 0);
    QVERIFY(finished(timed) && timed.exitCode() == 0);
    QCOMPARE(folder.read(kWordFile), bytesA);

    // Each child is killed at a random moment of its first, second or third
    // write-back, whatever the load of the machine makes them last.
    QRandomGenerator random(20240611);
    int seenA = 0;
    int seenB = 0;
    int cutOff = 0;
    for (int kill = 0; kill < 40; ++kill) {
        QProcess child;
        QVERIFY2(start(child, "0"), qPrintable(child.readAllStandardError()));
        // 0, 1 or 2 write-backs are allowed to finish first, so the kill falls in the first,
        // second or third.
        const int finished = random.bounded(3);
        output = child.readAllStandardOutput();
        while (output.count('.') < finished && child.waitForReadyRead(10000))
            output += child.readAllStandardOutput();
        // Waits a random time up to one write-back's length before the kill.
        QThread::usleep(random.bounded(cycleUs));
        child.kill();
        QVERIFY(child.waitForFinished());

        // As the next start finds it: a replacement in two steps cut off
        // between them is undone first.
        if (FileChange::hasUnfinishedChange(folder.file(kWordFile))) {
            ++cutOff;
            // Constructing a FileChange on the word file settles the unfinished change, as the
            // next start would.
            FileChange settle(folder.file(kWordFile));
        }
        const QByteArray now = folder.read(kWordFile);
        // Every kill must leave exactly the old bytes or the new bytes.
        QVERIFY2(now == bytesA || now == bytesB,
                 qPrintable(QStringLiteral("kill %1 left %2 bytes").arg(kill).arg(now.size())));
        (now == bytesA ? seenA : seenB) += 1;
    }
    // Both outcomes must occur at least once among the 40 kills.
    QVERIFY(seenA > 0 && seenB > 0);
    qInfo("40 kills: %d left the old file, %d the new one; %d of them fell between the two steps "
          "of a replacement and were undone at the next start",
          seenA, seenB, cutOff);
}

QTEST_GUILESS_MAIN(TestWordStore)
#include "tst_wordstore.moc"
