/*
 * Checks importPage(page) against real files in a fresh TestFolder: it reads import.dat, appends
 * that page's records to vokabix2.dat and returns a PageImport with the count appended, whether
 * import.dat ended in a partial record, and a repair note. The data-driven rows compare the
 * appended bytes record by record and check that import.dat stays unchanged. They also check that
 * a changing import leaves exactly one backup in Sicherungen and one Created history event per
 * added record in Verlauf. The other slots cover FileError reports for missing or folder entries,
 * repair of a damaged word-file tail, proof through inotify that import.dat is only opened for
 * reading, and concurrent imports from a helper process while a WordStore writes back.
 */
#include "fileerror.h"
#include "importfixtures.h"
#include "historyfolder.h"
#include "pageimport.h"
#include "testfolder.h"
#include "wordstore.h"

#include <QDateTime>
#include <QMap>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The user's word file before each import: a word and a non-word record.
QByteArray wordFileBefore()
{
    // The same bytes are rebuilt on every call, so the test can compare the word file's prefix
    // with it after the import; the record with kind 'X' checks that non-word records already in
    // the file survive untouched.
    TWort other = testWord(1, "mensa", "Tisch", 44000.0);
    other.Art = 'X';
    return fileBytes({testWord(2, "amicus", "Freund", 44500.0), other});
}

// Lists the current directory, not the TestFolder path, so the comparisons against names written
// through TestFolder only hold while that folder is the working directory; hidden entries are
// included so a leftover temporary file from the import fails the comparison.
QStringList folderEntries()
{
    return QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                     QDir::Name);
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows for the slot of
// the same name without it.
class TestPageImport : public QObject
{
    Q_OBJECT

private slots:
    void importFiles_data();
    void importFiles();
    void unusableFiles_data();
    void unusableFiles();
    void damagedWordFileIsRepairedFirst();
    void importFileIsOnlyRead();
    void importWhileTrainerWritesBack();
};

void TestPageImport::importFiles_data()
{
    QTest::addColumn<QByteArray>("importFile");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("imports");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<bool>("damagedEnd");

    // The page-3 records sit at positions 2, 4 and 6 of the seven-record file, between records of
    // other pages, so the expected result also pins the order: file order, not grouped.
    const TWort p1 = usedWord(1, "porta", 45001), p2 = usedWord(2, "via", 45002);
    const TWort p3a = usedWord(3, "amare", 45003.25), p3b = usedWord(3, "laudare", 45003.5);
    const TWort p3c = usedWord(3, "monere", 45003.75), p4 = usedWord(4, "rex", 45004);
    const TWort p5 = usedWord(5, "lex", 45005);
    const QByteArray pages1to5 = fileBytes({p1, p2, p3a, p4, p3b, p5, p3c});

    QTest::newRow("page 3 among pages 1 to 5") << pages1to5 << 3 << 1
        << importedBytes(p3a) + importedBytes(p3b) + importedBytes(p3c) << false;
    // No record of page 6 exists, so nothing is appended and importFiles expects neither a backup
    // nor a history folder.
    QTest::newRow("page not in the import file") << pages1to5 << 6 << 1 << QByteArray() << false;

    // The "servus" record on page 2 has the same Latin text but is skipped: only the page number
    // selects records, so a sign mix-up would show here.
    const TWort minus2a = usedWord(-2, "servus", 45010), minus2b = usedWord(-2, "dominus", 45011);
    QTest::newRow("negative page")
        << fileBytes({minus2a, usedWord(2, "servus", 45012), minus2b}) << -2 << 1
        << importedBytes(minus2a) + importedBytes(minus2b) << false;

    // Both the kind-'X' record and the record with kind '\0' and empty Latin are on page 3 and
    // expected in the result, so the import does not filter by kind; p1 on page 1 is the only
    // record left out.
    const TWort other = usedWord(3, "kein Wort", 45020, 'X');
    TWort zeroKind = usedWord(3, "", 45021, '\0');
    QTest::newRow("records of other kinds on the page")
        << fileBytes({p3a, other, p1, zeroKind}) << 3 << 1
        << importedBytes(p3a) + importedBytes(other) + importedBytes(zeroKind) << false;

    // Two imports of the same page: duplicates are not filtered, so the word file gains p3a, p3b
    // twice, and each call must report 2 of the 4 records.
    QTest::newRow("same page twice") << fileBytes({p1, p3a, p2, p3b}) << 3 << 2
        << importedBytes(p3a) + importedBytes(p3b) + importedBytes(p3a) + importedBytes(p3b)
        << false;

    // The last record is cut to 200 bytes: the two whole page-3 records are still appended and
    // damagedEnd reports the cut, while the partial p3c is dropped.
    QTest::newRow("damaged last record")
        << fileBytes({p3a, p1, p3b}) + recordBytes(p3c).left(200) << 3 << 1
        << importedBytes(p3a) + importedBytes(p3b) << true;
    // More records than one read of the import file takes.
    QByteArray large;
    QByteArray largeAppended;
    // Page-3 records are placed at indexes 0, 4095, 4096, 8191 and 8999, on both sides of each
    // multiple of 4096 records and at the very end, so a record lost or doubled where one read of
    // the file ends and the next begins shows up here.
    for (int i = 0; i < 9000; ++i) {
        const bool chosen = i == 0 || i == 4095 || i == 4096 || i == 8191 || i == 8999;
        const TWort w = usedWord(chosen ? 3 : 4, "verbum", 45000 + i);
        large += recordBytes(w);
        if (chosen)
            largeAppended += importedBytes(w);
    }
    // Five trailing 0x03 bytes make a partial record after the 9000 whole ones, so damagedEnd must
    // be true while all five chosen records are still appended.
    QTest::newRow("large import file") << large + QByteArray(5, '\x03') << 3 << 1
                                       << largeAppended << true;
    // 331 bytes are less than one record, so nothing is appended and the end is reported damaged.
    QTest::newRow("only a fragment") << recordBytes(p3a).left(331) << 3 << 1 << QByteArray() << true;
    // An empty import file appends nothing and is not reported as damaged, even for page 0.
    QTest::newRow("empty import file") << QByteArray() << 0 << 1 << QByteArray() << false;
}

void TestPageImport::importFiles()
{
    QFETCH(QByteArray, importFile);
    QFETCH(int, page);
    QFETCH(int, imports);
    QFETCH(QByteArray, appended);
    QFETCH(bool, damagedEnd);

    // Each row gets its own TestFolder, so backups and history from one row never reach the next.
    TestFolder folder;
    folder.write("import.dat", importFile);
    folder.write("vokabix2.dat", wordFileBefore());

    for (int i = 0; i < imports; ++i) {
        const PageImport result = importPage(page);
        // The per-call record count times kRecordSize must equal the expected bytes split evenly
        // over the imports; for "same page twice" 4 records over 2 calls means 2 records per call.
        QCOMPARE(qint64(result.appended) * kRecordSize, qint64(appended.size() / imports));
        QCOMPARE(result.damagedEnd, damagedEnd);
        // The word file starts with whole records only, so no repair may happen and no note may be
        // returned.
        QVERIFY(result.repairNote.isEmpty());
    }

    const QByteArray after = folder.read("vokabix2.dat");
    // The import only appends: the word file's old content must remain its exact prefix.
    QCOMPARE(after.left(wordFileBefore().size()), wordFileBefore());
    const QByteArray added = after.mid(wordFileBefore().size());
    // Compares one record at a time in hex up to the longer of the two, so a missing or extra
    // record fails (mid past the end yields empty) and a mismatch shows which record differs.
    for (qsizetype at = 0; at < qMax(added.size(), appended.size()); at += kRecordSize)
        QCOMPARE(added.mid(at, kRecordSize).toHex(), appended.mid(at, kRecordSize).toHex());
    // import.dat is read only and must keep every byte.
    QCOMPARE(folder.read("import.dat"), importFile);
    // An import that changed the word file kept the day's backup of it first.
    if (after == wordFileBefore()) {
        QCOMPARE(folderEntries(), QStringList({"import.dat", "vokabix2.dat"}));
    } else {
        QCOMPARE(folderEntries(), QStringList({"Sicherungen", "Verlauf", "import.dat", "vokabix2.dat"}));
        const QDir backups(folder.file("Sicherungen"));
        const QStringList copies = backups.entryList(QDir::Files);
        // Exactly one copy even after two imports in the "same page twice" row, and it equals the
        // file before the first import: later imports do not add or overwrite the backup.
        QCOMPARE(copies.size(), 1);
        QCOMPARE(folder.read("Sicherungen/" + copies[0]), wordFileBefore());
        // The same change put every imported word into this computer's history.
        QStringList created, expected;
        // Every history event must be a creation; each is turned into "page|Latin|German|extra"
        // text to compare with the appended records.
        for (const history::Event &e : history::read(folder.file("Verlauf")).events) {
            QCOMPARE(e.kind, history::Kind::Created);
            created << QString::number(e.page) + u'|' + QString::fromLatin1(e.latin + '|' + e.german + '|' + e.extra);
        }
        // Rebuilds the same text from each whole appended record, copying its raw bytes into a
        // TWort; the bound stops before a trailing partial record.
        for (qsizetype at = 0; at + kRecordSize <= added.size(); at += kRecordSize) {
            TWort w;
            std::memcpy(&w, added.constData() + at, sizeof w);
            expected << QString::number(w.Lektion) + u'|'
                    + QString::fromLatin1(w.Latein.text() + '|' + w.Deutsch.text() + '|' + w.Zusatz.text());
        }
        // The event list must match the records one for one and in append order.
        QCOMPARE(created, expected);
    }
}

void TestPageImport::unusableFiles_data()
{
    // Rows list what each name is in the folder: a file, a folder, or nothing at all for an empty
    // string.
    QTest::addColumn<QString>("importEntry");  // "file", "folder" or "" (missing)
    QTest::addColumn<QString>("wordEntry");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("named");   // the file the message names

    QTest::newRow("no import file") << "" << "file" << ENOENT << "import.dat";
    QTest::newRow("no word file") << "file" << "" << ENOENT << "vokabix2.dat";
    // With both files missing the message names import.dat, so the import file is checked before
    // the word file.
    QTest::newRow("neither file") << "" << "" << ENOENT << "import.dat";
    QTest::newRow("import file is a folder") << "folder" << "file" << EISDIR << "import.dat";
    QTest::newRow("word file is a folder") << "file" << "folder" << EISDIR << "vokabix2.dat";
}

// Sets up an unusable import.dat or vokabix2.dat and expects importPage to throw a FileError
// naming that file, with the folder and any existing file left as they were.
void TestPageImport::unusableFiles()
{
    QFETCH(QString, importEntry);
    QFETCH(QString, wordEntry);
    QFETCH(int, error);
    QFETCH(QString, named);

    TestFolder folder;
    const QByteArray importFile = fileBytes({usedWord(3, "amare", 45003)});
    // Creates the entry named by kind: "file" writes the bytes, "folder" makes a directory, and
    // any other value, the empty string here, leaves the name absent.
    const auto make = [&](const QString &kind, const QString &name, const QByteArray &bytes) {
        if (kind == "file")
            folder.write(name, bytes);
        else if (kind == "folder")
            QVERIFY(QDir::current().mkdir(name));
    };
    make(importEntry, "import.dat", importFile);
    make(wordEntry, "vokabix2.dat", wordFileBefore());
    // The folder's entries are recorded before the import so the test can show that a failed
    // import creates no backup, history or temporary file.
    const QStringList before = folderEntries();

    try {
        // importPage must throw; returning at all fails the test.
        importPage(3);
        QFAIL("the import did not report the unusable file");
    } catch (const FileError &e) {
        // The message must match the one FileError builds for the same file and error number, and
        // must name the file.
        QCOMPARE(e.description(), FileError::forFile(named, error).description());
        QVERIFY(e.description().contains(named));
    }

    // Nothing may be created or changed by a failed import, and any file that existed keeps its
    // bytes.
    QCOMPARE(folderEntries(), before);
    if (importEntry == "file")
        QCOMPARE(folder.read("import.dat"), importFile);
    if (wordEntry == "file")
        QCOMPARE(folder.read("vokabix2.dat"), wordFileBefore());
}

// A word file ending in 50 bytes of a partial record is repaired before the import: the tail moves
// to vokabix2.dat.rest, the note names that file, and the imported record follows the last whole
// record, not the tail.
void TestPageImport::damagedWordFileIsRepairedFirst()
{
    TestFolder folder;
    const TWort word = usedWord(3, "amare", 45003);
    const QByteArray tail = recordBytes(testWord(9, "halb")).left(50);
    folder.write("import.dat", recordBytes(word));
    folder.write("vokabix2.dat", wordFileBefore() + tail);

    const PageImport result = importPage(3);

    QCOMPARE(result.appended, qsizetype(1));
    QVERIFY(result.repairNote.contains("vokabix2.dat.rest"));
    QCOMPARE(folder.read("vokabix2.dat"), wordFileBefore() + importedBytes(word));
    // The cut-off bytes are kept in the rest file byte for byte.
    QCOMPARE(folder.read("vokabix2.dat.rest"), tail);
}

// Permission checks do not bite when the tests run as root, so the watch on
// the file tells whether the import opened it for writing.
void TestPageImport::importFileIsOnlyRead()
{
    // The import file's time is set three days back and its permissions to read-only; an inotify
    // watch then records every open, close, change and attribute event during the import.
    TestFolder folder;
    const TWort word = usedWord(3, "amare", 45003);
    const QByteArray importFile = fileBytes({usedWord(1, "porta", 45001), word});
    folder.write("import.dat", importFile);
    folder.write("vokabix2.dat", wordFileBefore());
    QFile file(folder.file("import.dat"));
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A backdated time makes any rewrite of the file visible in the final lastModified comparison,
    // since a write would set it to the present.
    const QDateTime old = QDateTime::currentDateTime().addDays(-3);
    QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                | QFileDevice::ReadOther));
    const QDateTime modified = QFileInfo(file).lastModified();

    // Non-blocking, so the read loop below ends with -1 once the queue is empty instead of
    // waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(file.fileName()).constData(),
                              IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE | IN_MODIFY | IN_ATTRIB)
            >= 0);

    QCOMPARE(importPage(3).appended, qsizetype(1));

    quint32 seen = 0;
    alignas(inotify_event) char events[4096];
    // Drains all queued events; each event is followed by len name bytes, so the offset advances
    // by the header plus len, and the masks are OR-ed together.
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(events + at);
            seen |= event->mask;
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    ::close(watch);
    QVERIFY2(seen & IN_OPEN, "the import file was never opened");
    // IN_CLOSE_NOWRITE is reported when a descriptor opened without write access is closed.
    QVERIFY2(seen & IN_CLOSE_NOWRITE, "the import file was not opened read-only");
    // IN_ATTRIB also catches a change of time or permissions, so even touching the file fails
    // here.
    QVERIFY2(!(seen & (IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB)), "the import file was written");

    QCOMPARE(folder.read("vokabix2.dat"), wordFileBefore() + importedBytes(word));
    QCOMPARE(folder.read("import.dat"), importFile);
    // The time set three days back must still be the file's modification time.
    QCOMPARE(QFileInfo(file).lastModified(), modified);
}

// The trainer's write-back in this process and imports in a helper process,
// at the same time on one word file: no record of either side may be lost.
void TestPageImport::importWhileTrainerWritesBack()
{
    // The helper gets the same round count and runs that many imports of page 7.
    constexpr int kRounds = 20;
    TestFolder folder;
    TWort other = testWord(1, "mensa", "Tisch", 44000.0);
    other.Art = 'X';
    // The first three words of page 1 are the ones the trainer rewrites; the kind-'X' record on
    // page 1 and the page-2 word must come through unchanged.
    const QVector<TWort> start = {testWord(1, "amare", "lieben"), other,
                                  testWord(2, "via", "Weg"), testWord(1, "laudare", "loben"),
                                  testWord(1, "monere", "mahnen")};
    folder.write("vokabix2.dat", fileBytes(start));
    const TWort first = usedWord(7, "porta", 45001), second = usedWord(7, "rex", 45002);
    // Only the two page-7 records are imported; the page-8 record between them checks that each
    // import appends exactly two.
    folder.write("import.dat", fileBytes({first, usedWord(8, "lex", 45003), second}));

    WordStore store;
    QVERIFY(store.openAtStart());

    QProcess importer;
    importer.setWorkingDirectory(folder.path());
    // The trainer rounds begin only once the helper has written output, so its imports overlap the
    // write-backs.
    importer.start(QCoreApplication::applicationDirPath() + "/import_repeatedly",
                   {"7", QString::number(kRounds)});
    QVERIFY2(importer.waitForReadyRead(30000), "the import helper did not start");

    for (int round = 0; round < kRounds; ++round) {
        store.LadeLektion(1);
        // Page 1 holds four records but the store counts 3, so the kind-'X' record is not loaded
        // as a word, and no import may add a page-1 word.
        QCOMPARE(store.Anzahl, 3);
        // round % 3 cycles through the three words; the last rounds 17, 18, 19 hit indexes 2, 0,
        // 1, which gives the expected final texts below.
        store.Woerter[round % 3].Deutsch.setText("Runde " + QByteArray::number(round));
        store.SpeichereWoerter();
    }
    QVERIFY(importer.waitForFinished(60000));
    QCOMPARE(importer.exitStatus(), QProcess::NormalExit);
    QVERIFY2(importer.exitCode() == 0, importer.readAllStandardError().constData());

    const QVector<TWort> after = recordsOf(folder.read("vokabix2.dat"));
    // Five start records plus two per import over 20 imports: 45 records, none lost or doubled.
    QCOMPARE(qsizetype(after.size()), start.size() + 2 * kRounds);
    // No partial record may be left by interleaved writes.
    QCOMPARE(folder.read("vokabix2.dat").size() % kRecordSize, qint64(0));
    int imported = 0;
    QMap<QByteArray, QByteArray> page1;
    for (const TWort &w : after) {
        if (w.Lektion == 7) {
            // Each import appends its two records together.
            const TWort &expected = imported % 2 == 0 ? first : second;
            QCOMPARE(recordBytes(w).toHex(), importedBytes(expected).toHex());
            ++imported;
        } else if (w.Lektion == 1 && w.isWord()) {
            page1.insert(w.Latein.text(), w.Deutsch.text());
        }
    }
    QCOMPARE(imported, 2 * kRounds);
    const QMap<QByteArray, QByteArray> lastChanges = {
        {"amare", "Runde 18"}, {"laudare", "Runde 19"}, {"monere", "Runde 17"}};
    QCOMPARE(page1, lastChanges);
    // The non-word record and the page-2 word must survive byte for byte.
    for (const TWort &kept : {start[1], start[2]}) {
        QVERIFY(std::any_of(after.begin(), after.end(),
                            [&](const TWort &w) { return recordBytes(w) == recordBytes(kept); }));
    }
}

QTEST_GUILESS_MAIN(TestPageImport)
#include "tst_pageimport.moc"
