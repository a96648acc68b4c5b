// Two versions of the word file merged word by word: the rules on records,
// the names of the sync tools' conflict copies, and the change that merges
// them into the word file and moves them into "Sicherungen".
#include "conflictcopies.h"
#include "conflictmerge.h"
#include "dailybackup.h"
#include "fileerror.h"
#include "osfile.h"
#include "records.h"
#include "testfolder.h"
#include "twort.h"
#include "wordmerge.h"

#include <QLockFile>
#include <cerrno>
#include <QTest>

// Registers these types with Qt's meta-type system, which QTest::addColumn needs before a column
// can hold a vector of records or a list of two-forms entries.
Q_DECLARE_METATYPE(QVector<TWort>)
Q_DECLARE_METATYPE(wordmerge::TwoForms)

namespace {

// The word file's name inside each test folder. Every conflict-copy name below shares its stem
// "vokabix2" and its ".dat" suffix, because copies are judged against this name.
const QString kWordFile = QStringLiteral("vokabix2.dat");
// A copy named in one sync tool's pattern: the word file's stem, ".sync-conflict-", a stamp, a
// device id of seven characters and the word file's suffix. The row device_id_too_short shows that
// six characters are not accepted.
const QString kCopy = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");

// Three page words with fixed, distinct entry stamps. amicus and bellum share page 12, and corpus
// is on page 13. Each call builds a fresh record, so a test can change one record without touching
// the others.
TWort amicus() { return testWord(12, "amicus", "Freund", 45000.25); }
TWort bellum() { return testWord(12, "bellum", "Krieg", 45000.5); }
TWort corpus() { return testWord(13, "corpus", "Körper", 45001.0); }

// A question answered at `when`, as the practice records it.
TWort practised(TWort word, double when, quint16 right, quint16 failed, quint8 status)
{
    // Counts are added to what the word already holds and cast back to 16 bits. The right-answer
    // stamps move only when an answer was right, and FehlerAm only when one failed. For example,
    // practised(amicus(), 46000.3, 2, 0, 1) gives Richtig1 two higher, RichtigAm = TagMarke =
    // 46000.3, FehlerAm unchanged and Ergebnis 1.
    word.Richtig1 = quint16(word.Richtig1 + right);
    word.Falsch = quint16(word.Falsch + failed);
    word.Geuebt = word.Gefragt = when;
    if (right > 0)
        word.RichtigAm = word.TagMarke = when;
    if (failed > 0)
        word.FehlerAm = when;
    word.Status = status;
    // Ergebnis is 4 as soon as one answer failed and 1 otherwise. The merge rows compare it like
    // every other field.
    word.Ergebnis = failed > 0 ? 4 : 1;
    return word;
}

TWort otherRecord(char kind, qint32 page)
{
    TWort record = emptyRecord();
    record.Art = kind;
    record.Lektion = page;
    return record;
}

// Takes the file by value because wordmerge::merge changes its first argument in place. The merged
// bytes are returned, and the counts are handed out only when a pointer is given.
QByteArray merged(QByteArray file, const QByteArray &copy, wordmerge::Counts *counts = nullptr)
{
    const wordmerge::Counts c = wordmerge::merge(file, copy);
    if (counts)
        *counts = c;
    return file;
}

} // namespace

class TestWordMerge : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so a fixed day, or a backup already taken in one test, does
    // not carry over into the next.
    void init() { dailybackup::resetForTesting(); }

    // Each row gives the word file and the copy as records, and the records the merge must yield
    // in any order. It also gives the counts the merge must report: words added from the copy,
    // words whose practice was taken over, records that are not words, and words found in two
    // forms.
    void mergeRules_data()
    {
        QTest::addColumn<QVector<TWort>>("file");
        QTest::addColumn<QVector<TWort>>("copy");
        QTest::addColumn<QVector<TWort>>("expected");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("practised");
        QTest::addColumn<int>("others");
        QTest::addColumn<QList<wordmerge::TwoForms>>("twoForms");

        // atHome answered amicus right twice at 46000.3, and atSchool answered it wrong once,
        // later, at 46000.6. The joined record takes every field of the later answer but keeps the
        // home side's right count and right-answer stamps. That is one practised word and nothing
        // added.
        const TWort atHome = practised(amicus(), 46000.3, 2, 0, 1);
        const TWort atSchool = practised(amicus(), 46000.6, 0, 1, 3);
        TWort joined = atSchool;  // asked last at school
        joined.Richtig1 = 2;
        joined.RichtigAm = joined.TagMarke = 46000.3;
        QTest::newRow("practised_on_both_sides")
            << QVector<TWort>{atHome, bellum()} << QVector<TWort>{atSchool, bellum()}
            << QVector<TWort>{joined, bellum()} << 0 << 1 << 0 << QList<wordmerge::TwoForms>();
        // Only the copy carries practice, so the file's bellum gives way to the copy's and is
        // counted as practised. The row after it is the reverse: the file already holds the
        // practice, so nothing changes and nothing is counted.
        QTest::newRow("practised_in_the_copy_only")
            << QVector<TWort>{amicus(), bellum()} << QVector<TWort>{amicus(), practised(bellum(), 46000.1, 1, 0, 1)}
            << QVector<TWort>{amicus(), practised(bellum(), 46000.1, 1, 0, 1)} << 0 << 1 << 0 << QList<wordmerge::TwoForms>();
        QTest::newRow("practised_in_the_file_only")
            << QVector<TWort>{atHome, bellum()} << QVector<TWort>{amicus(), bellum()}
            << QVector<TWort>{atHome, bellum()} << 0 << 0 << 0 << QList<wordmerge::TwoForms>();

        const TWort homeWord = testWord(13, "domus", "Haus", 46000.2);
        const TWort schoolWord = testWord(13, "schola", "Schule", 46000.4);
        // Each side entered a different word on page 13. The copy's word is appended and counted
        // as added, while the file's word stays in its place.
        QTest::newRow("a_word_added_on_each_side")
            << QVector<TWort>{amicus(), homeWord} << QVector<TWort>{amicus(), schoolWord}
            << QVector<TWort>{amicus(), homeWord, schoolWord} << 1 << 0 << 0 << QList<wordmerge::TwoForms>();

        const TWort corrected = testWord(12, "amicus", "Freund, Geliebter", amicus().Eingegeben);
        // The same Latin word with the same entry stamp has different German text on each side, so
        // neither record replaces the other. Both are kept, with the copy's appended, and amicus
        // of page 12 is reported as found in two forms. It is counted neither as added nor as
        // practised.
        QTest::newRow("corrected_on_one_side_practised_on_the_other")
            << QVector<TWort>{corrected, bellum()} << QVector<TWort>{atSchool, bellum()}
            << QVector<TWort>{corrected, bellum(), atSchool} << 0 << 0 << 0 << QList<wordmerge::TwoForms>{{QStringLiteral("amicus"), 12}};
        const TWort newLatin = testWord(12, "amica", "Freund", amicus().Eingegeben);
        // When the Latin text itself differs, the reported form joins both spellings with a slash.
        // The file's spelling comes first and the copy's second.
        QTest::newRow("latin_corrected_on_one_side")
            << QVector<TWort>{newLatin} << QVector<TWort>{atSchool}
            << QVector<TWort>{newLatin, atSchool} << 0 << 0 << 0 << QList<wordmerge::TwoForms>{{QStringLiteral("amica/amicus"), 12}};

        // A word missing on one side is taken as added on the other side, never as deleted. bellum
        // from the copy is appended and counted as added.
        QTest::newRow("deleted_on_one_side_stays")
            << QVector<TWort>{amicus(), corpus()} << QVector<TWort>{amicus(), bellum(), corpus()}
            << QVector<TWort>{amicus(), corpus(), bellum()} << 1 << 0 << 0 << QList<wordmerge::TwoForms>();

        // A page imported twice holds each word twice: pairs form one to one.
        const TWort twiceOnce = practised(bellum(), 46000.7, 1, 0, 1);
        // The file holds bellum twice and the copy holds it three times, once practised. One plain
        // copy record matches a file record, and the practised one takes the other file record's
        // place (practised 1). The last copy record has no partner left, so it is appended (added
        // 1).
        QTest::newRow("the_same_word_twice")
            << QVector<TWort>{bellum(), bellum()} << QVector<TWort>{bellum(), twiceOnce, bellum()}
            << QVector<TWort>{bellum(), twiceOnce, bellum()} << 1 << 1 << 0 << QList<wordmerge::TwoForms>();

        // Non-word records pair one to one as well. The file's single page-1 record matches one of
        // the copy's two page-1 records. The copy's other page-1 record and its page-2 record are
        // appended, which gives two other records.
        QTest::newRow("records_not_of_kind_L")
            << QVector<TWort>{amicus(), otherRecord('X', 1)}
            << QVector<TWort>{otherRecord('X', 1), amicus(), otherRecord('X', 2), otherRecord('X', 1)}
            << QVector<TWort>{amicus(), otherRecord('X', 1), otherRecord('X', 2), otherRecord('X', 1)}
            << 0 << 0 << 2 << QList<wordmerge::TwoForms>();

        // A practice run started on one side sets Status without asking.
        TWort done = amicus();
        // done and started differ only in Status, with no answer and no new stamp. Even so, the
        // started record wins and is counted as practised.
        done.Status = 1;
        TWort started = done;
        started.Status = 2;
        QTest::newRow("not_asked_since_status_differs")
            << QVector<TWort>{done} << QVector<TWort>{started}
            << QVector<TWort>{started} << 0 << 1 << 0 << QList<wordmerge::TwoForms>();
    }

    // Every row also merged the other way round and the copy merged twice:
    // the same records each time.
    void mergeRules()
    {
        QFETCH(QVector<TWort>, file);
        QFETCH(QVector<TWort>, copy);
        QFETCH(QVector<TWort>, expected);

        wordmerge::Counts counts;
        // The counts come from merging the copy into the file. The reversed merge further down
        // checks only the records.
        const QByteArray result = merged(fileBytes(file), fileBytes(copy), &counts);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(result), expected));
        // holdsAllOf is checked against both inputs, so no record of either side may be missing
        // from the result.
        QVERIFY(wordmerge::holdsAllOf(result, fileBytes(file)));
        QVERIFY(wordmerge::holdsAllOf(result, fileBytes(copy)));
        QTEST(counts.added, "added");
        QTEST(counts.practised, "practised");
        QTEST(counts.otherRecords, "others");
        QTEST(counts.twoForms, "twoForms");
        // The file's records keep their places; the copy's go to the end.
        QCOMPARE(recordsOf(result).first().Latein.text(), file.first().Latein.text());

        // Merging the file into the copy must give the same set of records, only in another order.
        QVERIFY(sameRecordsInAnyOrder(recordsOf(merged(fileBytes(copy), fileBytes(file))), expected));
        wordmerge::Counts again;
        // Merging the same copy into the result again must change no byte, and it must report
        // nothing that would make the word file be written. A copy that was already merged
        // therefore leads to no second write.
        QCOMPARE(merged(result, fileBytes(copy), &again), result);
        QVERIFY(!again.changesFile());
    }

    // Names are judged against the word file's name. A sync tool's copy of any other file beside
    // it is refused: a backup, the settings file, the lock file or a replacement file. So is a
    // pattern with a short device id, and so is a plain "-kopie" name.
    void conflictCopyNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCopy");
        QTest::newRow("syncthing") << kCopy << true;
        QTest::newRow("nextcloud") << QStringLiteral("vokabix2 (conflicted copy 2026-12-17 101500).dat") << true;
        QTest::newRow("nextcloud_named") << QStringLiteral("vokabix2 (conflicted copy Anna Laptop 2026-12-17 101500).dat") << true;
        QTest::newRow("dropbox") << QStringLiteral("vokabix2 (Anna's conflicted copy 2026-12-17).dat") << true;
        QTest::newRow("dropbox_german") << QStringLiteral("vokabix2 (Konfliktkopie von Anna 2026-12-17).dat") << true;
        QTest::newRow("owncloud") << QStringLiteral("vokabix2_conflict-20261217-101500.dat") << true;
        QTest::newRow("the_word_file") << kWordFile << false;
        QTest::newRow("replacement_file") << QStringLiteral("vokabix2.dat.AbC123") << false;
        QTest::newRow("lock_file") << QStringLiteral("vokabix2.dat.lock") << false;
        QTest::newRow("backup") << QStringLiteral("vokabix2-2026-12-17.dat") << false;
        QTest::newRow("copy_of_a_backup") << QStringLiteral("vokabix2-2026-12-17.sync-conflict-20261217-101500-ABCDEF7.dat") << false;
        QTest::newRow("copy_of_the_settings") << QStringLiteral("Vokabix2.sync-conflict-20261217-101500-ABCDEF7.ini") << false;
        QTest::newRow("device_id_too_short") << QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF.dat") << false;
        QTest::newRow("own_copy") << QStringLiteral("vokabix2-kopie.dat") << false;
    }

    void conflictCopyNames()
    {
        QFETCH(QString, name);
        // isCopyName is given the word file's name, so a name only counts when it was derived from
        // that file.
        QTEST(conflictcopies::isCopyName(name, kWordFile), "isCopy");
    }

    // Only regular files beside the word file; folders and links of such a
    // name, and copies inside "Sicherungen", are not copies.
    void findsRegularFilesOnly()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        folder.write(kCopy, fileBytes({amicus()}));
        folder.write(QStringLiteral("vokabix2_conflict-20261217-101500.dat"), fileBytes({amicus()}));
        // A folder that carries a conflict-copy name must not be listed.
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("vokabix2 (conflicted copy 2026-12-17 101500).dat")));
#ifndef Q_OS_WIN  // a link there is a shortcut file, no symbolic link
        // A symbolic link with a conflict-copy name that points at the word file must not be
        // listed either.
        QVERIFY(QFile::link(folder.file(kWordFile), folder.file(QStringLiteral("vokabix2 (Anna's conflicted copy 2026-12-17).dat"))));
#endif
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sicherungen")));
        // A copy inside Sicherungen is not listed, because the search looks only beside the word
        // file.
        folder.write(QStringLiteral("Sicherungen/") + kCopy, fileBytes({amicus()}));

        // Only the two regular files come back, as full paths and in this order.
        QCOMPARE(conflictcopies::find(folder.file(kWordFile)),
                 (QStringList{folder.file(kCopy), folder.file(QStringLiteral("vokabix2_conflict-20261217-101500.dat"))}));
    }

    // Merged in one change with the day's backup taken; the copy moved into
    // "Sicherungen" under its own name, and a second run finds nothing.
    void mergesCopyAndMovesIt()
    {
        TestFolder folder;
        // Fixing the day gives the daily backup in Sicherungen a known name.
        dailybackup::setTodayForTesting([] { return QDate(2026, 12, 17); });
        // The word file holds amicus practised once right, plus bellum. The copy has the
        // unpractised amicus, bellum and corpus, so the merge keeps the practice and adds only
        // corpus.
        const QByteArray before = fileBytes({practised(amicus(), 46000.3, 1, 0, 1), bellum()});
        folder.write(kWordFile, before);
        const QByteArray copy = fileBytes({amicus(), bellum(), corpus()});
        folder.write(kCopy, copy);

        const conflictmerge::Outcome outcome =
            conflictmerge::mergeCopies(folder.file(kWordFile), conflictcopies::find(folder.file(kWordFile)), false);
        QVERIFY(outcome.wroteWordFile);
        QCOMPARE(outcome.copies.size(), 1);
        QVERIFY(outcome.copies.first().moved);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(folder.read(kWordFile)),
                                      {practised(amicus(), 46000.3, 1, 0, 1), bellum(), corpus()}));
        // The backup holds the word file as it was before the merge, not the merged result.
        QCOMPARE(folder.read(QStringLiteral("Sicherungen/vokabix2-2026-12-17.dat")), before);
        // The copy is moved with its bytes unchanged and under its own name.
        QCOMPARE(folder.read(QStringLiteral("Sicherungen/") + kCopy), copy);
        QVERIFY(!QFile::exists(folder.file(kCopy)));
        // The message counts one new word, names the copy, and says where it went.
        QCOMPARE(conflictmerge::message(outcome),
                 QStringLiteral("Die Wörterdatei war auf zwei Rechnern verändert worden. Aus „%1“ wurden "
                                "übernommen: 1 neues Wort. Die Kopie liegt jetzt in „Sicherungen“.").arg(kCopy));
        QVERIFY(conflictcopies::find(folder.file(kWordFile)).isEmpty());

        // The same copy once more (a run killed before the move): nothing is
        // written, and it is moved beside the first under another name.
        folder.write(kCopy, copy);
        // Nothing is left to merge the second time. wroteWordFile stays false and the word file
        // keeps its bytes, yet the copy is still moved out. Because its name is already taken in
        // Sicherungen, "-2" is put before the suffix.
        const QByteArray afterFirst = folder.read(kWordFile);
        const conflictmerge::Outcome second =
            conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, false);
        QVERIFY(!second.wroteWordFile);
        QCOMPARE(folder.read(kWordFile), afterFirst);
        QCOMPARE(folder.read(QStringLiteral("Sicherungen/vokabix2.sync-conflict-20261217-101500-ABCDEF7-2.dat")), copy);
    }

    // A file the system cannot map (a network share, a special file system)
    // is read instead: the same merge.
    void copyReadWhereItCannotBeMapped()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        folder.write(kCopy, fileBytes({amicus(), corpus()}));
        // The next map call fails with ENODEV. mergeCopies must then read the file instead and
        // merge corpus all the same.
        osfile::failNextForTesting(osfile::Call::Map, ENODEV);
        const conflictmerge::Outcome outcome =
            conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, false);
        QVERIFY(outcome.wroteWordFile);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(folder.read(kWordFile)), {amicus(), corpus()}));
    }

    // Copies of two tools in one change: each merged into what the ones
    // before it gave, one backup, both moved.
    void twoCopiesInOneChange()
    {
        TestFolder folder;
        dailybackup::setTodayForTesting([] { return QDate(2026, 12, 17); });
        folder.write(kWordFile, fileBytes({amicus()}));
        const QString nextcloud = QStringLiteral("vokabix2 (conflicted copy 2026-12-17 101500).dat");
        folder.write(kCopy, fileBytes({amicus(), bellum()}));
        // The first copy added bellum, and this one practised amicus and added corpus. Merging
        // them one after the other gives the practised amicus together with bellum and corpus.
        folder.write(nextcloud, fileBytes({practised(amicus(), 46000.3, 1, 0, 1), corpus()}));

        const conflictmerge::Outcome outcome =
            conflictmerge::mergeCopies(folder.file(kWordFile), conflictcopies::find(folder.file(kWordFile)), true);
        QVERIFY(outcome.wroteWordFile);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(folder.read(kWordFile)),
                                      {practised(amicus(), 46000.3, 1, 0, 1), bellum(), corpus()}));
        // Only one backup is taken, and it holds the file from before the first copy, not the
        // state between the two copies.
        QCOMPARE(folder.read(QStringLiteral("Sicherungen/vokabix2-2026-12-17.dat")), fileBytes({amicus()}));
        for (const QString &name : {kCopy, nextcloud}) {
            QVERIFY(!QFile::exists(folder.file(name)));
            QVERIFY(QFile::exists(folder.file(QStringLiteral("Sicherungen/") + name)));
        }
        // With more than one copy moved, the message ends with the plural sentence.
        QVERIFY(conflictmerge::message(outcome).endsWith(QStringLiteral("Die Kopien liegen jetzt in „Sicherungen“.")));
    }

    // Two copies where the last adds nothing: the first one's words are still written.
    void lastCopyAddingNothingKeepsTheFirst()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        const QString nextcloud = QStringLiteral("vokabix2 (conflicted copy 2026-12-17 101500).dat");
        folder.write(kCopy, fileBytes({amicus(), bellum()}));
        folder.write(nextcloud, fileBytes({amicus()}));

        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(
            folder.file(kWordFile), {folder.file(kCopy), folder.file(nextcloud)}, true);
        QVERIFY(outcome.wroteWordFile);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(folder.read(kWordFile)), {amicus(), bellum()}));
    }

    void damagedCopiesStay_data()
    {
        QTest::addColumn<QByteArray>("copy");
        QTest::addColumn<QString>("problem");
        // 300 bytes are less than one 332-byte record, so the size is not a whole number of
        // records.
        QTest::newRow("size_not_whole_records") << fileBytes({corpus()}).left(300)
                                                << QStringLiteral("kein Vielfaches von 332 Bytes");
        // A copy holding only a non-word record, or no bytes at all, is refused as holding no
        // word.
        QTest::newRow("no_word") << fileBytes({otherRecord('X', 1)}) << QStringLiteral("kein einziges Wort");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("kein einziges Wort");
    }

    // A damaged copy stays where it is and is named; the trainer merges the
    // others, the command (all or nothing) writes nothing.
    void damagedCopiesStay()
    {
        QFETCH(QByteArray, copy);
        QFETCH(QString, problem);
        // The same folder is tried with all-or-nothing on and then off. The damaged copy is
        // refused both times, but only with it off is the good copy merged and moved.
        for (const bool allOrNothing : {true, false}) {
            TestFolder folder;
            const QByteArray before = fileBytes({amicus()});
            folder.write(kWordFile, before);
            folder.write(kCopy, copy);
            const QString good = QStringLiteral("vokabix2_conflict-20261217-101500.dat");
            folder.write(good, fileBytes({amicus(), bellum()}));

            const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(
                folder.file(kWordFile), conflictcopies::find(folder.file(kWordFile)), allOrNothing);
            QVERIFY(outcome.anyRefused());
            QCOMPARE(folder.read(kCopy), copy);
            // With all-or-nothing on, one refused copy stops the whole change: the word file keeps
            // its single record and the good copy stays beside it. With it off, bellum from the
            // good copy is written and that copy is moved.
            QCOMPARE(outcome.wroteWordFile, !allOrNothing);
            QCOMPARE(QFile::exists(folder.file(good)), allOrNothing);
            QCOMPARE(recordsOf(folder.read(kWordFile)).size(), allOrNothing ? 1 : 2);
            const QString message = conflictmerge::message(outcome);
            // The message names the refused copy and gives the problem from the data row. QVERIFY2
            // prints the whole message when the check fails.
            QVERIFY2(message.contains(QStringLiteral("Die Kopie „%1“ wurde nicht übernommen").arg(kCopy)), qPrintable(message));
            QVERIFY2(message.contains(problem), qPrintable(message));
        }
    }

    // Another program holds the lock: a file error, nothing written or moved.
    void lockedWordFileRefuses()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        folder.write(kCopy, fileBytes({bellum()}));
        // The lock file beside the word file is held by this process through Qt. The fourth
        // argument of mergeCopies gives a short wait for that lock.
        QLockFile other(folder.file(QStringLiteral("vokabix2.dat.lock")));
        QVERIFY(other.tryLock(0));
        // FileError is thrown once the wait is over. By then neither the word file nor the copy
        // has been touched.
        QVERIFY_THROWS_EXCEPTION(FileError, conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, true, 200));
        QCOMPARE(recordsOf(folder.read(kWordFile)).size(), 1);
        QVERIFY(QFile::exists(folder.file(kCopy)));
    }
};

QTEST_GUILESS_MAIN(TestWordMerge)
#include "tst_wordmerge.moc"
