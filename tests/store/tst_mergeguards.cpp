// The guards of the merge of conflict copies: the word file is never its own
// copy, no page is left with two words of one Latin text or more than 101
// words, a copy of records no program makes is refused, a copy merged once is
// never merged again, and what the user is told.
#include "conflictcopies.h"
#include "conflictmerge.h"
#include "dailybackup.h"
#include "mergedcopies.h"
#include "pagefit.h"
#include "records.h"
#include "testfolder.h"
#include "twort.h"
#include "wordcheck.h"
#include "wordmerge.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

#include <limits>
#include <unistd.h>

// Registering these types lets QTest::addColumn and QFETCH carry them as data columns; without it
// the data-driven tests below would not compile.
Q_DECLARE_METATYPE(QVector<TWort>)
Q_DECLARE_METATYPE(wordcheck::Fault)
Q_DECLARE_METATYPE(pagefit::Move)

namespace {

// The word file every test folder holds; copies are found, judged and named relative to its path.
const QString kWordFile = QStringLiteral("vokabix2.dat");
// A copy name that conflictcopies::find returns for kWordFile, since damagedCopyLeavesTheOthers
// only reaches it through find.
const QString kCopy = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");
// A second copy name in another form. In wordFileNeverItsOwnCopy it is made a hard link to the
// word file itself.
const QString kOtherCopy = QStringLiteral("vokabix2_conflict-20261217-101500.dat");

// Both words sit on page 12 with different Latin texts and different last arguments, so they never
// join with each other in a merge.
TWort amicus() { return testWord(12, "amicus", "Freund", 45000.25); }
TWort bellum() { return testWord(12, "bellum", "Krieg", 45000.5); }

// Returns a changed copy of `word`: `right` is added to Richtig1, cut to 16 bits by the cast
// (65535 + 1 gives 0), and Geuebt, Gefragt and RichtigAm all become `when`.
TWort practisedAt(TWort word, double when, quint16 right)
{
    word.Richtig1 = quint16(word.Richtig1 + right);
    word.Geuebt = word.Gefragt = word.RichtigAm = when;
    word.Status = 1;
    word.Ergebnis = 1;
    return word;
}

// `count` words of one page, entered one after the other from `from` on.
QVector<TWort> page(qint32 number, int count, const char *prefix, double from)
{
    // Texts are prefix plus index, so every word of the page is distinct; the step of 1/1000 keeps
    // all of a page of up to 101 words below from + 1, e.g. "verbum98" gets 45000.098, still
    // before a page begun at 45001.0.
    QVector<TWort> words;
    for (int i = 0; i < count; ++i)
        words << testWord(number, (prefix + QByteArray::number(i)).constData(), "Bedeutung", from + i / 1000.0);
    return words;
}

// `file` is taken by value, so the caller's bytes stay as they were, and a result can be fed in
// again as the file side.
QByteArray fitted(QByteArray file, const QByteArray &copy, pagefit::Report *report = nullptr)
{
    // The record count is taken before merge grows the array, so fit learns how many records the
    // file had on its own; integer division ignores a partial record at the end.
    const qsizetype before = file.size() / kRecordSize;
    wordmerge::merge(file, copy);
    const pagefit::Report r = pagefit::fit(file, before);
    if (report)
        *report = r;
    return file;
}

// What the editor needs: at most 101 words a page, one word per page and Latin text.
bool editorFindsEveryWord(const QByteArray &bytes)
{
    // Records that are not words are skipped, so they count toward neither the 101 limit nor the
    // duplicate check.
    QHash<qint32, int> perPage;
    QSet<QPair<qint32, QByteArray>> seen;
    for (const TWort &w : recordsOf(bytes)) {
        if (!w.isWord())
            continue;
        // Fails as soon as one page passes kWordsPerPage, without counting further pages.
        if (++perPage[w.Lektion] > pagefit::kWordsPerPage)
            return false;
        // A second record with the same page and Latin text means the editor would show only one
        // of them.
        if (seen.contains({w.Lektion, w.Latein.text()}))
            return false;
        seen.insert({w.Lektion, w.Latein.text()});
    }
    return true;
}

// Lists every page holding a record with this Latin text, in file order and without an isWord
// check. A result of {13} therefore proves there is exactly one such record.
QVector<qint32> pagesOf(const QByteArray &bytes, const QByteArray &latin)
{
    QVector<qint32> pages;
    for (const TWort &w : recordsOf(bytes)) {
        if (w.Latein.text() == latin)
            pages << w.Lektion;
    }
    return pages;
}

} // namespace

class TestMergeGuards : public QObject
{
    Q_OBJECT

private slots:
    // Each test sees the same fixed day from dailybackup; cleanup restores the real date so that
    // later tests are not affected.
    void init() { dailybackup::setTodayForTesting([] { return QDate(2026, 12, 17); }); }
    void cleanup() { dailybackup::resetForTesting(); }

    // The word file named as a copy, by its name, a link or a second name of
    // its own: skipped and named, never moved away.
    void wordFileNeverItsOwnCopy_data()
    {
        // The name under which the word file itself is handed to mergeCopies as a copy.
        QTest::addColumn<QString>("name");  // how the word file is named
        QTest::addColumn<bool>("withCopy");
        QTest::newRow("named_alone") << kWordFile << false;
        QTest::newRow("named_with_a_copy") << kWordFile << true;
        // verweis.dat becomes a symbolic link to the word file.
        QTest::newRow("symbolic_link") << QStringLiteral("verweis.dat") << false;
        // kOtherCopy becomes a second hard-linked name of the word file, so it looks like a real
        // conflict copy by name alone.
        QTest::newRow("second_name_as_a_conflict_copy") << kOtherCopy << true;
    }

    void wordFileNeverItsOwnCopy()
    {
        QFETCH(QString, name);
        QFETCH(bool, withCopy);
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        if (name == u"verweis.dat")
            QVERIFY(QFile::link(folder.file(kWordFile), folder.file(name)));
        else if (name == kOtherCopy)  // the same file under a copy's name
            QCOMPARE(::link(qPrintable(folder.file(kWordFile)), qPrintable(folder.file(name))), 0);
        // The word file's own entry is always last; with a real copy prepended, that copy is
        // merged first and the self entry is still met and skipped.
        QStringList copies{folder.file(name)};
        if (withCopy) {
            folder.write(kCopy, fileBytes({amicus(), bellum()}));
            copies.prepend(folder.file(kCopy));
        }

        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(folder.file(kWordFile), copies, false);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(folder.read(kWordFile)),
                                      withCopy ? QVector<TWort>{amicus(), bellum()} : QVector<TWort>{amicus()}));
        // The word file must not appear in the backup folder, and its name must still exist.
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("Sicherungen/") + name)));
        QVERIFY(QFileInfo::exists(folder.file(name)));
        QCOMPARE(outcome.copies.last().state, conflictmerge::CopyOutcome::State::WordFileItself);
        const QString message = conflictmerge::message(outcome);
        QVERIFY2(message.contains(QStringLiteral("„%1“ ist die Wörterdatei selbst").arg(folder.file(name))), qPrintable(message));
        // The opening heading appears only when a real copy was taken, so it is absent in the rows
        // without a copy.
        QCOMPARE(message.startsWith(QStringLiteral("Die Wörterdatei war auf zwei Rechnern")), withCopy);
    }

    // Merged, fitted to the editor, the other way round and once more: the same words.
    void pagesFitted_data()
    {
        // Records of the word file side.
        QTest::addColumn<QVector<TWort>>("file");
        QTest::addColumn<QVector<TWort>>("copy");
        QTest::addColumn<QVector<TWort>>("expected");
        // How many records the merge reports as joined.
        QTest::addColumn<int>("joined");
        QTest::addColumn<QList<pagefit::Move>>("moves");

        // 99 shared words and two new on each side: the two entered last go on.
        const QVector<TWort> shared = page(12, 99, "verbum", 45000.0);
        const QVector<TWort> home = page(12, 2, "domus", 45001.0);
        const QVector<TWort> school = page(12, 2, "schola", 45002.0);
        QVector<TWort> onPage13 = school;
        for (TWort &w : onPage13)
            w.Lektion = 13;
        QTest::newRow("full_page_goes_on_to_the_next")
            << shared + home << shared + school << shared + home + onPage13 << 0
            << QList<pagefit::Move>{{12, 13, {"schola0", "schola1"}}};

        // Page 13 is full, page 14 holds "schola0" already.
        const QVector<TWort> full13 = page(13, 101, "plenum", 44000.0);
        const TWort taken = testWord(14, "schola0", "schon da", 44000.0);
        QVector<TWort> moved = school;
        moved[0].Lektion = 15;
        moved[1].Lektion = 14;
        QTest::newRow("past_a_full_page_and_a_page_with_its_text")
            << shared + home + full13 + QVector<TWort>{taken} << shared + school + full13 + QVector<TWort>{taken}
            << shared + home + full13 + QVector<TWort>{taken} + moved << 0
            << QList<pagefit::Move>{{12, 14, {"schola1"}}, {12, 15, {"schola0"}}};

        // One word with its meaning corrected on one side, practised later on the other.
        const TWort corrected = testWord(12, "amicus", "Freund, Geliebter", amicus().Eingegeben);
        const TWort practised = practisedAt(amicus(), 46000.5, 2);
        TWort joined = practised;
        QTest::newRow("same_latin_later_practice_keeps_its_meaning")
            << QVector<TWort>{corrected, bellum()} << QVector<TWort>{practised, bellum()}
            << QVector<TWort>{joined, bellum()} << 1 << QList<pagefit::Move>();

        // Typed on both computers: the one entered later gives the texts, both the practice.
        const TWort atHome = practisedAt(testWord(12, "amicus", "Freund", 45100.0), 46000.2, 3);
        const TWort atSchool = testWord(12, "amicus", "der Freund", 45200.0);
        TWort both = atSchool;
        both.Richtig1 = 3;
        both.Geuebt = both.Gefragt = both.RichtigAm = 46000.2;
        both.Status = 1;
        both.Ergebnis = 1;
        QTest::newRow("same_latin_typed_on_both")
            << QVector<TWort>{atHome} << QVector<TWort>{atSchool} << QVector<TWort>{both} << 1
            << QList<pagefit::Move>();

        // A page imported twice on one side.
        QTest::newRow("page_imported_twice")
            << QVector<TWort>{bellum(), bellum()} << QVector<TWort>{amicus(), bellum()}
            << QVector<TWort>{bellum(), amicus()} << 1 << QList<pagefit::Move>();
    }

    void pagesFitted()
    {
        QFETCH(QVector<TWort>, file);
        QFETCH(QVector<TWort>, copy);
        QFETCH(QVector<TWort>, expected);
        QFETCH(QList<pagefit::Move>, moves);

        pagefit::Report report;
        const QByteArray result = fitted(fileBytes(file), fileBytes(copy), &report);
        QVERIFY(sameRecordsInAnyOrder(recordsOf(result), expected));
        QVERIFY(editorFindsEveryWord(result));
        QVERIFY(pagefit::keepsEveryWord(result, fileBytes(file)));
        QVERIFY(pagefit::keepsEveryWord(result, fileBytes(copy)));
        // QTEST compares with the "joined" column directly, without a QFETCH of it.
        QTEST(int(report.joined.size()), "joined");
        QCOMPARE(report.moved, moves);

        // Merging the other way round must give the same set of records, though not necessarily
        // the same order of bytes.
        QVERIFY(sameRecordsInAnyOrder(recordsOf(fitted(fileBytes(copy), fileBytes(file))), expected));
        pagefit::Report again;
        // Merging either input again into a result must give back byte-identical bytes, so a
        // repeated merge changes nothing.
        QCOMPARE(fitted(result, fileBytes(copy), &again), result);
        QCOMPARE(fitted(result, fileBytes(file)), result);
    }

    // The merge as a change tells where the words went.
    void movedWordsAreNamed()
    {
        // The same data as the first row of pagesFitted, but run through real files with
        // allOrNothing set.
        TestFolder folder;
        const QVector<TWort> shared = page(12, 99, "verbum", 45000.0);
        folder.write(kWordFile, fileBytes(shared + page(12, 2, "domus", 45001.0)));
        folder.write(kCopy, fileBytes(shared + page(12, 2, "schola", 45002.0)));
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, true);
        QVERIFY(outcome.wroteWordFile);
        QVERIFY(editorFindsEveryWord(folder.read(kWordFile)));
        // Exactly one "schola1" record is left, and it stands on page 13.
        QCOMPARE(pagesOf(folder.read(kWordFile), "schola1"), QVector<qint32>{13});
        // The message names each moved word in quotes and in order, with the source and target
        // pages.
        QCOMPARE(conflictmerge::message(outcome),
                 QStringLiteral("Die Wörterdatei war auf zwei Rechnern verändert worden. Aus „%1“ wurden "
                                "übernommen: 2 neue Wörter. 2 Wörter von Seite 12 stehen jetzt auf Seite 13, weil "
                                "eine Seite höchstens 101 Wörter fasst: „schola0“, „schola1“. Die Kopie liegt "
                                "jetzt in „Sicherungen“.").arg(kCopy));
    }

    void recordsNoProgramMakes_data()
    {
        QTest::addColumn<QVector<TWort>>("copy");
        QTest::addColumn<QVector<TWort>>("wordFile");
        QTest::addColumn<wordcheck::Fault>("fault");
        using F = wordcheck::Fault;
        // Applies one change to a copy of amicus and places it second, after a good bellum. Every
        // fault is therefore expected at record index 1.
        const auto with = [](auto change) {
            TWort w = amicus();
            change(w);
            return QVector<TWort>{bellum(), w};
        };
        const QVector<TWort> mine{bellum()};
        TWort imported = amicus();
        // resetForImport gives a word as an import makes it. The copy carrying it must still pass
        // with no fault.
        resetForImport(imported);
        TWort other = emptyRecord();
        // A record whose Art is 'X' is not a word and is not refused.
        other.Art = 'X';
        QTest::newRow("new_and_imported_words") << QVector<TWort>{amicus(), imported} << mine << F::None;
        QTest::newRow("record_not_a_word") << QVector<TWort>{other, bellum()} << mine << F::None;
        // Pages up to 10000 in either direction pass, and 10001 is refused.
        QTest::newRow("page_10000") << with([](TWort &w) { w.Lektion = 10000; }) << mine << F::None;
        QTest::newRow("page_-10000") << with([](TWort &w) { w.Lektion = -10000; }) << mine << F::None;
        QTest::newRow("page_10001") << with([](TWort &w) { w.Lektion = 10001; }) << mine << F::Page;
        QTest::newRow("page_399762165") << with([](TWort &w) { w.Lektion = 399762165; }) << mine << F::Page;
        QTest::newRow("page_-252452963") << with([](TWort &w) { w.Lektion = -252452963; }) << mine << F::Page;
        // Page 20000 passes because the word file already has a word on that page.
        QTest::newRow("page_20000_in_the_word_file_too")
            << with([](TWort &w) { w.Lektion = 20000; }) << QVector<TWort>{testWord(20000, "x")} << F::None;
        // A Deutsch length of 81 is refused as Text, even though the characters were not changed.
        QTest::newRow("length_81") << with([](TWort &w) { w.Deutsch.length = 81; }) << mine << F::Text;
        QTest::newRow("control_character") << with([](TWort &w) { w.Latein.chars[2] = '\x01'; }) << mine << F::Text;
        QTest::newRow("tab_in_extra") << with([](TWort &w) { w.Zusatz.setText("a\tb"); }) << mine << F::Text;
        QTest::newRow("status_5") << with([](TWort &w) { w.Status = 5; }) << mine << F::Practice;
        QTest::newRow("result_200") << with([](TWort &w) { w.Ergebnis = 200; }) << mine << F::Practice;
        QTest::newRow("rounds_negative") << with([](TWort &w) { w.Durchgaenge = -1; }) << mine << F::Practice;
        // Each value fits in 16 bits, but their sum, 40000 + 30000 = 70000, is above 65535 and is
        // refused.
        QTest::newRow("answers_above_65535")
            << with([](TWort &w) { w.Richtig1 = 40000; w.Falsch = 30000; }) << mine << F::Practice;
        QTest::newRow("moment_not_a_number")
            << with([](TWort &w) { w.Geuebt = std::numeric_limits<double>::quiet_NaN(); }) << mine << F::Moment;
        QTest::newRow("moment_infinite")
            << with([](TWort &w) { w.FehlerAm = std::numeric_limits<double>::infinity(); }) << mine << F::Moment;
        QTest::newRow("moment_negative") << with([](TWort &w) { w.Eingegeben = -1.0; }) << mine << F::Moment;
        // NaN, infinity, negative values and 1e300 are each refused as Moment, whichever moment
        // field holds them.
        QTest::newRow("moment_after_9999") << with([](TWort &w) { w.MonatMarke = 1e300; }) << mine << F::Moment;
    }

    void recordsNoProgramMakes()
    {
        QFETCH(QVector<TWort>, copy);
        QFETCH(QVector<TWort>, wordFile);
        QFETCH(wordcheck::Fault, fault);
        // The word file bytes go in too, so that a value already present there, such as page
        // 20000, is allowed in the copy.
        const wordcheck::Finding found = wordcheck::firstFault(fileBytes(copy), fileBytes(wordFile));
        QCOMPARE(found.fault, fault);
        // The record index is -1 when nothing is found, otherwise the index of the changed word.
        QCOMPARE(found.record, fault == wordcheck::Fault::None ? -1 : 1);
    }

    // Random records behind two good words (a damaged stick): refused with
    // nothing taken from them; the good copy beside it is merged all the same.
    void damagedCopyLeavesTheOthers()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        QByteArray damaged = fileBytes({amicus(), bellum()});
        // A fixed seed gives the same damaged bytes on every run.
        QRandomGenerator random(30);
        // Adds 2000 * kRecordSize bytes in 4-byte steps, roughly 2000 records of noise behind the
        // two good words.
        for (int i = 0; i < 2000 * kRecordSize / 4; ++i) {
            const quint32 value = random.generate();
            damaged.append(reinterpret_cast<const char *>(&value), 4);
        }
        folder.write(kCopy, damaged);
        const TWort novum = testWord(13, "novum", "neu", 46000.0);
        folder.write(kOtherCopy, fileBytes({amicus(), novum}));

        // The all-or-nothing pass runs first and must leave the word file as it was. The second
        // pass still finds kOtherCopy through find and merges novum from it.
        for (const bool allOrNothing : {true, false}) {
            const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(
                folder.file(kWordFile), conflictcopies::find(folder.file(kWordFile)), allOrNothing);
            QVERIFY(outcome.anyRefused());
            // The refused copy is left byte for byte, neither moved nor rewritten.
            QCOMPARE(folder.read(kCopy), damaged);
            QVERIFY(sameRecordsInAnyOrder(recordsOf(folder.read(kWordFile)),
                                          allOrNothing ? QVector<TWort>{amicus()} : QVector<TWort>{amicus(), novum}));
            const QString message = conflictmerge::message(outcome);
            // Only the start of the reason is pinned; the text after "Ihr " is not checked.
            QVERIFY2(message.contains(QStringLiteral("Die Kopie „%1“ wurde nicht übernommen: Sie ist beschädigt: Ihr ").arg(kCopy)),
                     qPrintable(message));
        }
    }

    // A copy that cannot be moved is remembered: once the pupil deleted a
    // word it brought, the next run does not bring it back.
    void unmovableCopyIsNotMergedTwice()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        folder.write(kCopy, fileBytes({amicus(), bellum()}));
        // A plain file named Sicherungen stands where the backup folder would go, so the copy
        // cannot be moved there.
        folder.write(QStringLiteral("Sicherungen"), "kein Ordner");

        const conflictmerge::Outcome first = conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, false);
        QVERIFY(first.wroteWordFile);
        QVERIFY(!first.copies.first().moved);
        // The merge still writes the word file. The copy is remembered instead of moved, and the
        // message says so.
        QVERIFY(first.copies.first().remembered);
        QVERIFY2(conflictmerge::message(first).contains(QStringLiteral("Sie wird nicht noch einmal übernommen")),
                 qPrintable(conflictmerge::message(first)));

        // The word file is rewritten without bellum; the remembered copy must not bring it back.
        folder.write(kWordFile, fileBytes({amicus()}));  // bellum deleted in the editor
        const conflictmerge::Outcome second = conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, false);
        QVERIFY(!second.wroteWordFile);
        QCOMPARE(folder.read(kWordFile), fileBytes({amicus()}));
        // The copy is recognized as merged before. Nothing is written and no heading is given.
        QCOMPARE(second.copies.first().state, conflictmerge::CopyOutcome::State::MergedBefore);
        QVERIFY(!conflictmerge::message(second).contains(QStringLiteral("zwei Rechnern")));

        // With the blocking file removed, the third run can move the copy. It still takes nothing
        // from it, and the message is only that sentence.
        QVERIFY(QFile::remove(folder.file(QStringLiteral("Sicherungen"))));
        const conflictmerge::Outcome third = conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, false);
        QCOMPARE(folder.read(kWordFile), fileBytes({amicus()}));
        QVERIFY(third.copies.first().moved);
        QCOMPARE(conflictmerge::message(third),
                 QStringLiteral("„%1“ war schon früher übernommen worden und liegt jetzt in „Sicherungen“.").arg(kCopy));
    }

    // A copy gone when the lock was taken: another run took it, or it went.
    void copyTakenByAnotherRun_data()
    {
        QTest::addColumn<bool>("inBackups");
        QTest::addColumn<QString>("said");
        // With inBackups set, a file of the copy's name already sits in Sicherungen, which the
        // merge reads as taken by another run; otherwise the copy has simply gone.
        QTest::newRow("moved_by_another_run") << true << QStringLiteral("„%1“ hat inzwischen ein anderes Programm "
                                                                        "übernommen; sie liegt schon in „Sicherungen“.");
        QTest::newRow("gone") << false << QStringLiteral("„%1“ ist inzwischen verschwunden, bevor sie übernommen "
                                                         "werden konnte.");
    }

    void copyTakenByAnotherRun()
    {
        QFETCH(bool, inBackups);
        QFETCH(QString, said);
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        if (inBackups) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sicherungen")));
            folder.write(QStringLiteral("Sicherungen/") + kCopy, fileBytes({amicus(), bellum()}));
        }
        // kCopy is never written in the folder itself, yet it is listed. Neither case counts as
        // refused, and nothing is written.
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, true);
        QVERIFY(!outcome.anyRefused());
        QVERIFY(!outcome.wroteWordFile);
        QCOMPARE(conflictmerge::message(outcome), said.arg(kCopy));
    }

    // Names a tool writes in other case are copies; names that only look
    // like one are named in a hint, never merged unasked.
    void nearMissNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("isCopy");
        QTest::addColumn<bool>("hinted");
        // Names that differ from a copy only in case are still copies.
        QTest::newRow("capital_suffix") << QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.DAT") << true << false;
        QTest::newRow("tool_name_in_capitals") << QStringLiteral("Vokabix2 (Conflicted Copy 2026-12-17 101500).dat") << true << false;
        // Numbered, doubled-suffix, cut and all-capital names are not copies. They are only hinted
        // at.
        QTest::newRow("number_in_brackets") << QStringLiteral("vokabix2 (1).dat") << false << true;
        QTest::newRow("number_without_blank") << QStringLiteral("vokabix2(2).DAT") << false << true;
        QTest::newRow("number_after_suffix") << QStringLiteral("vokabix2.dat (1)") << false << true;
        QTest::newRow("doubled_suffix") << QStringLiteral("vokabix2.dat.dat") << false << true;
        QTest::newRow("doubled_suffix_of_a_copy") << kCopy + QStringLiteral(".dat") << false << true;
        QTest::newRow("cut_tool_name") << QStringLiteral("vokabix2.sync-conflict-2026.dat") << false << true;
        QTest::newRow("word_file_in_capitals") << QStringLiteral("VOKABIX2.DAT") << false << true;
        // These names are neither copies nor hinted at.
        QTest::newRow("own_copy") << QStringLiteral("vokabix2-kopie.dat") << false << false;
        QTest::newRow("lock_file") << QStringLiteral("vokabix2.dat.lock") << false << false;
        QTest::newRow("settings_copy") << QStringLiteral("Vokabix2.sync-conflict-20261217-101500-ABCDEF7.ini") << false << false;
    }

    void nearMissNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, isCopy);
        QFETCH(bool, hinted);
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus()}));
        folder.write(name, fileBytes({amicus(), bellum()}));
        // find returns full paths, while nearMisses returns bare names, so the two are checked
        // with different forms of the name.
        QCOMPARE(conflictcopies::find(folder.file(kWordFile)).contains(folder.file(name)), isCopy);
        QCOMPARE(conflictcopies::nearMisses(folder.file(kWordFile)).contains(name), hinted);

        // The trainer's start tells the hint, and merges only the copies.
        QStringList told;
        // Each text mergeAtStart hands to the callback is collected. No row is both a copy and a
        // hint, so at most one text is expected.
        conflictmerge::mergeAtStart(folder.file(kWordFile), 1000, [&](const QString &text) { told << text; });
        QCOMPARE(told.size(), isCopy || hinted ? 1 : 0);
        if (hinted)
            QVERIFY2(told.first().contains(QStringLiteral("„%1“").arg(name)) && told.first().contains(QStringLiteral("vokabix2-liste merge")),
                     qPrintable(told.first()));
        // Two records mean bellum came in from the copy; a hinted name leaves the word file
        // untouched.
        QCOMPARE(recordsOf(folder.read(kWordFile)).size(), isCopy ? 2 : 1);
    }

    // The heading only where something was taken.
    void headingOnlyWhenTaken()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes({amicus(), bellum()}));
        // The copy holds only words the word file already has.
        folder.write(kCopy, fileBytes({amicus()}));
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(folder.file(kWordFile), {folder.file(kCopy)}, true);
        QVERIFY(!outcome.wroteWordFile);
        // With nothing taken, the message has no heading, yet the copy is still moved to
        // Sicherungen.
        QCOMPARE(conflictmerge::message(outcome),
                 QStringLiteral("„%1“ enthielt nichts, was nicht schon in der Wörterdatei stand. Die Kopie liegt "
                                "jetzt in „Sicherungen“.").arg(kCopy));
    }
};

// Builds a main that runs every private slot without a GUI application. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestMergeGuards)
#include "tst_mergeguards.moc"
