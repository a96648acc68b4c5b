/*
 * Checks that writing one page's working set back over a word file that changed since the page was
 * loaded keeps the changes made on the other side. Each data row gives four things: the file at
 * load time, the file at write time, the pupil's working set and the expected result. The test
 * takes the page-9 words of the first file as the loaded state. pagemerge::rebase turns the three
 * into changes against the current bytes, and writeback::apply replays them into a collecting
 * output. The report's joined pages and moved words are compared as well, and an unchanged file
 * must give the same bytes as a plain write-back.
 */
#include "pagemerge.h"
#include "records.h"
#include "writeback.h"

#include <QTest>

Q_DECLARE_METATYPE(QVector<TWort>)
Q_DECLARE_METATYPE(QList<pagemerge::Moved>)

namespace {

constexpr qint32 kPage = 9;
constexpr double kElsewhere = 46100.25;  // an answer on the other computer
constexpr double kLater = 46100.5;       // an answer on this computer

// Every word its own stamp, as the editor and the importers give them now.
TWort word(const char *latin, const char *german, int n, qint32 page = kPage)
{
    // The stamp is 46000 + n/1000, so stamps stay distinct and ordered by n; for example, n = 3
    // gives 46000.003, and the rows rely on this to tell words apart.
    return testWord(page, latin, german, 46000.0 + n / 1000.0);
}

TWort answered(TWort w, int right, int failed, double when)
{
    w.Richtig1 = quint16(w.Richtig1 + right);
    w.Falsch = quint16(w.Falsch + failed);
    w.Geuebt = w.Gefragt = when;
    w.Status = 2;
    // Ergebnis keeps only the last answer: 4 when it failed, 1 otherwise, so answering twice
    // leaves the later result.
    w.Ergebnis = failed ? 4 : 1;
    return w;
}

// A new practice run sets `Status` and `Durchgaenge` of every word of the page.
TWort runStarted(TWort w)
{
    // Counts and stamps are left alone; the rows use this to show that such a change by itself is
    // not practice.
    w.Status = 2;
    w.Durchgaenge = 0;
    return w;
}

// Gathers the bytes of every kept or newly written record in order and ignores drops, so the
// result can be read back with recordsOf and compared with an expected file.
class Collect : public writeback::Output
{
public:
    void keep(const TWort &record) override { bytes += recordBytes(record); }
    void put(const TWort &record) override { bytes += recordBytes(record); }
    void drop() override {}
    QByteArray bytes;
};

// Keeps file order and leaves out non-word records and other pages, such as d on page 10, matching
// what a page load hands to the working set.
std::vector<TWort> onPage(const QVector<TWort> &file, qint32 page)
{
    std::vector<TWort> words;
    for (const TWort &w : file) {
        if (w.isWord() && w.Lektion == page)
            words.push_back(w);
    }
    return words;
}

} // namespace

class TestPageMerge : public QObject
{
    Q_OBJECT

private slots:
    void writeBackOverNewerFile_data();
    void writeBackOverNewerFile();
};

void TestPageMerge::writeBackOverNewerFile_data()
{
    QTest::addColumn<QVector<TWort>>("before");   // the file when page 9 was loaded
    QTest::addColumn<QVector<TWort>>("now");      // the file when it is written back
    QTest::addColumn<QVector<TWort>>("working");  // the pupil's working set
    QTest::addColumn<QVector<TWort>>("expected");
    QTest::addColumn<QList<qint32>>("joined");
    QTest::addColumn<QList<pagemerge::Moved>>("moved");

    const TWort a = word("amicus", "Freund", 1);
    const TWort b = word("bellum", "Krieg", 2);
    const TWort c = word("cura", "Sorge", 3);
    const TWort d = word("domus", "Haus", 4, 10);
    // d, on page 10, sits between the page-9 words, so every row also checks that a record of
    // another page keeps its position.
    const QVector<TWort> before{a, d, b, c};
    const QList<qint32> none;
    const QList<qint32> page9{kPage};
    const QList<pagemerge::Moved> stayed;

    // a was practised here and b elsewhere; both changes survive, and the report names no joined
    // page.
    QTest::newRow("untouched_word_changed_elsewhere")
        << before << QVector<TWort>{a, d, answered(b, 2, 0, kElsewhere), c}
        << QVector<TWort>{answered(a, 1, 0, kLater), b, c}
        << QVector<TWort>{answered(a, 1, 0, kLater), d, answered(b, 2, 0, kElsewhere), c} << none << stayed;

    // Counts add up: Richtig1 becomes 2 + 1 = 3 and Falsch becomes 1, Geuebt and Gefragt take
    // kLater, and Ergebnis takes the 1 of the last answer.
    TWort bothPractised = answered(answered(b, 2, 1, kElsewhere), 1, 0, kLater);
    QTest::newRow("practised_on_both_counts_add")
        << before << QVector<TWort>{a, d, answered(b, 2, 1, kElsewhere), c}
        << QVector<TWort>{a, answered(b, 1, 0, kLater), c}
        << QVector<TWort>{a, d, bothPractised, c} << page9 << stayed;

    // Both sides changed the German text of b; the pupil's text is kept, and the answer given
    // elsewhere is kept with its time.
    QTest::newRow("corrected_on_both_pupils_text_wins")
        << before << QVector<TWort>{a, d, answered(withGerman(b, "Kampf"), 1, 0, kElsewhere), c}
        << QVector<TWort>{a, withGerman(b, "Streit"), c}
        << QVector<TWort>{a, d, answered(withGerman(b, "Streit"), 1, 0, kElsewhere), c} << page9 << stayed;

    // The pupil only practised: the correction made elsewhere stands, the word at its place.
    QTest::newRow("corrected_elsewhere_practised_here")
        << before << QVector<TWort>{a, d, b, withGerman(withLatin(c, "cura, ae"), "Sorge, Pflege")}
        << QVector<TWort>{a, b, answered(c, 1, 0, kLater)}
        << QVector<TWort>{a, d, b, answered(withGerman(withLatin(c, "cura, ae"), "Sorge, Pflege"), 1, 0, kLater)}
        << page9 << stayed;

    // b is gone from the file and only a changed here, so b stays gone.
    QTest::newRow("deleted_elsewhere_untouched_here")
        << before << QVector<TWort>{a, d, c} << QVector<TWort>{answered(a, 1, 0, kLater), b, c}
        << QVector<TWort>{answered(a, 1, 0, kLater), d, c} << none << stayed;
    // b was answered here after its deletion elsewhere, so it comes back, appended after the
    // page's words instead of at its old place.
    QTest::newRow("deleted_elsewhere_practised_here_stays")
        << before << QVector<TWort>{a, d, c} << QVector<TWort>{a, answered(b, 0, 1, kLater), c}
        << QVector<TWort>{a, d, c, answered(b, 0, 1, kLater)} << page9 << stayed;
    // Only runStarted touched b, so it stays deleted, yet page 9 is still reported as joined.
    QTest::newRow("deleted_elsewhere_only_a_new_run_here")
        << before << QVector<TWort>{a, d, c} << QVector<TWort>{runStarted(a), runStarted(b), runStarted(c)}
        << QVector<TWort>{runStarted(a), d, runStarted(c)} << page9 << stayed;
    // A deletion here beats practice elsewhere: b is dropped despite its three right answers.
    QTest::newRow("deleted_here_practised_elsewhere")
        << before << QVector<TWort>{a, d, answered(b, 3, 0, kElsewhere), c} << QVector<TWort>{a, c}
        << QVector<TWort>{a, d, c} << none << stayed;

    const TWort e = word("equus", "Pferd", 5);
    // e, added elsewhere, stays at the end beside the pupil's correction of b.
    QTest::newRow("added_elsewhere_stays")
        << before << QVector<TWort>{a, d, b, c, e} << QVector<TWort>{a, withGerman(b, "Streit"), c}
        << QVector<TWort>{a, d, withGerman(b, "Streit"), c, e} << none << stayed;

    const TWort novumHere = word("novum", "das Neue", 6);
    const TWort novumThere = answered(word("novum", "neu", 7), 2, 0, kElsewhere);
    // The pupil's word with the other's answers; each moment the later one.
    TWort novumJoined = novumHere;
    novumJoined.Richtig1 = 2;
    novumJoined.Geuebt = novumJoined.Gefragt = kElsewhere;
    novumJoined.RichtigAm = novumJoined.FehlerAm = novumThere.RichtigAm;
    novumJoined.TagMarke = novumJoined.WocheMarke = novumJoined.MonatMarke = novumThere.TagMarke;
    QTest::newRow("same_latin_added_on_both_one_word")
        << before << QVector<TWort>{a, d, b, c, novumThere} << QVector<TWort>{a, b, c, novumHere}
        << QVector<TWort>{a, d, b, c, novumJoined} << page9 << stayed;

    // Words of an old list import share one stamp: found by page and Latin text.
    const TWort oldA = testWord(kPage, "amicus", "Freund");
    const TWort oldB = testWord(kPage, "bellum", "Krieg");
    // Each old word is matched by page and Latin text despite the shared stamp, so oldB's counts
    // add up while oldA takes only this side's answer.
    QTest::newRow("shared_stamps_practised_on_both")
        << QVector<TWort>{oldA, oldB} << QVector<TWort>{oldA, answered(oldB, 1, 0, kElsewhere)}
        << QVector<TWort>{answered(oldA, 1, 0, kLater), answered(oldB, 1, 0, kLater)}
        << QVector<TWort>{answered(oldA, 1, 0, kLater), answered(answered(oldB, 1, 0, kElsewhere), 1, 0, kLater)}
        << page9 << stayed;

    // 100 words here, one added on each side: the pupil's goes to page 11,
    // the first above without words (page 10 holds "domus").
    QVector<TWort> full{d};
    // Page 9 then holds verbum0 to verbum99, with d on page 10 stored first.
    for (int i = 0; i < 100; ++i)
        full << word(("verbum" + QByteArray::number(i)).constData(), "Wort", 100 + i);
    const TWort theirs = word("alter", "der andere", 300);
    const TWort mine = word("novus", "neu", 301);
    TWort mineMoved = mine;
    mineMoved.Lektion = 11;
    // The working set holds page 9 only, so d at index 0 is left out.
    QVector<TWort> fullWorking = full.mid(1);
    // The other computer's word stays on page 9 while the pupil's moves, and the report lists the
    // move from page 9 to page 11 with its Latin text.
    QTest::newRow("page_full_pupils_word_to_next_empty_page")
        << full << full + QVector<TWort>{theirs} << fullWorking + QVector<TWort>{mine}
        << full + QVector<TWort>{theirs, mineMoved} << none
        << QList<pagemerge::Moved>{{kPage, 11, {"novus"}}};

    // The file as loaded: exactly the write-back of the working set alone
    // (in place, removed, Latin corrected to the end, new words in order).
    const TWort n = word("nox", "Nacht", 8);
    // Here before equals now, so the test also demands byte equality with the plain write-back
    // from writeback::changesOf.
    QTest::newRow("file_unchanged_as_before")
        << before << before << QVector<TWort>{answered(a, 1, 0, kLater), withLatin(c, "curae"), n}
        << QVector<TWort>{answered(a, 1, 0, kLater), d, withLatin(c, "curae"), n} << none << stayed;
}

void TestPageMerge::writeBackOverNewerFile()
{
    QFETCH(QVector<TWort>, before);
    QFETCH(QVector<TWort>, now);
    QFETCH(QVector<TWort>, working);
    QFETCH(QVector<TWort>, expected);
    QFETCH(QList<qint32>, joined);
    QFETCH(QList<pagemerge::Moved>, moved);

    // The loaded state is rebuilt from before and holds only page-9 words, in file order.
    const std::vector<TWort> loaded = onPage(before, kPage);
    const std::vector<TWort> work(working.begin(), working.end());
    pagemerge::Report report;
    Collect merged;
    // rebase works on the current bytes but needs the loaded state to tell the pupil's changes
    // from the other side's.
    const writeback::Changes changes = pagemerge::rebase(fileBytes(now), loaded, work, kPage, report);
    QCOMPARE(writeback::apply(fileBytes(now), changes, merged), 0);

    QCOMPARE(recordsOf(merged.bytes).size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        compareRecords(recordsOf(merged.bytes)[i], expected[i], TextBytes::Shown);
    QCOMPARE(report.joinedPages, joined);
    QCOMPARE(report.moved, moved);

    // When the file did not change, merging must add nothing: the output equals what changesOf
    // writes from the working set and loaded state alone.
    if (fileBytes(before) == fileBytes(now)) {
        // Byte for byte what the working set alone writes.
        Collect alone;
        writeback::apply(fileBytes(now), writeback::changesOf(work, loaded), alone);
        QCOMPARE(merged.bytes, alone.bytes);
    }
}

QTEST_GUILESS_MAIN(TestPageMerge)
#include "tst_pagemerge.moc"
