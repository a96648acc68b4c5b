// A word's identity and the stamps that make it, the bytes of a history file
// and what a reader makes of damaged ones, the folder "Verlauf" with the
// files of several computers, and the computer's own id.
#include "computerid.h"
#include "datetime.h"
#include "fileerror.h"
#include "historyevents.h"
#include "historyfolder.h"
#include "historyrecord.h"
#include "records.h"
#include "testfolder.h"
#include "wordkey.h"

#include <QFile>
#include <QTest>

using history::Event;
using history::Kind;

Q_DECLARE_METATYPE(history::Event)
Q_DECLARE_METATYPE(QList<history::Event>)
Q_DECLARE_METATYPE(QVector<TWort>)
Q_DECLARE_METATYPE(TWort)

namespace {

constexpr computerid::ComputerId kHome = 0x1111aaaa2222bbbbULL;
constexpr computerid::ComputerId kSchool = 0x3333cccc4444ddddULL;

Event answer(wordkey::WordKey key, double time, quint8 outcome)
{
    Event e;
    e.kind = Kind::Answer;
    e.key = key;
    e.time = time;
    e.outcome = outcome;
    return e;
}

Event created(wordkey::WordKey key, double time, const QByteArray &latin, const QByteArray &german)
{
    Event e;
    e.kind = Kind::Created;
    e.key = key;
    e.time = time;
    e.page = 12;
    e.latin = latin;
    e.german = german;
    return e;
}

// The entries as a reader gives them back: numbered from 1, of `computer`.
QList<Event> numbered(QList<Event> events, computerid::ComputerId computer)
{
    quint32 sequence = 1;
    for (Event &e : events) {
        e.computer = computer;
        e.sequence = sequence;
        sequence += quint32(history::encode({e}, 0).size() / history::kHistoryRecordSize);
    }
    return events;
}

QByteArray fileOf(computerid::ComputerId computer, const QList<Event> &events)
{
    return history::encodeHeader(computer, 46000.0) + history::encode({events.begin(), events.end()}, 1);
}

QList<Event> eventsOf(const history::Reading &reading)
{
    return {reading.events.begin(), reading.events.end()};
}

const TWort kAmicus = testWord(12, "amicus", "Freund", 46000.25);
const TWort kBellum = testWord(12, "bellum", "Krieg", 46000.5);

} // namespace

class TestHistoryFile : public QObject
{
    Q_OBJECT

private slots:
    // A stamp keeps the millisecond every reader sees, carries the tag
    // below it, and differs between two computers in the same millisecond.
    void taggedStamps_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<int>("distinct");  // of the five tags below
        QTest::newRow("1990") << QDateTime(QDate(1990, 1, 1), QTime(8, 0, 0, 999)) << 5;
        QTest::newRow("2026") << QDateTime(QDate(2026, 12, 17), QTime(10, 15, 0, 1)) << 5;
        // Far in the future a double's steps are coarser: 256 tags.
        QTest::newRow("2150") << QDateTime(QDate(2150, 6, 30), QTime(23, 59, 59, 500)) << 4;
    }
    void taggedStamps()
    {
        QFETCH(QDateTime, when);
        QFETCH(int, distinct);
        const qint64 ms = wordkey::millisecondOf(datetime::fromDateTime(when));
        QSet<wordkey::WordKey> seen;
        for (quint32 tag : {0u, 1u, 255u, 510u, 511u}) {
            const double stamp = wordkey::taggedStamp(ms, tag);
            QCOMPARE(datetime::toDateTime(stamp), when);
            QCOMPARE(wordkey::millisecondOf(stamp), ms);
            seen.insert(wordkey::keyOf(stamp));
        }
        QCOMPARE(seen.size(), distinct);
    }

    // One stamp per word, a millisecond apart when the clock stands still or
    // goes back, never one the word file already holds.
    void stampClock()
    {
        double now = 46000.5;
        wordkey::StampClock clock(7, [&now] { return now; });
        const qint64 ms = wordkey::millisecondOf(now);
        const double first = clock.next();
        const double second = clock.next();
        now -= 1.0;  // the clock was put back a day
        const double third = clock.next({wordkey::keyOf(wordkey::taggedStamp(ms + 2, 7))});
        QCOMPARE(wordkey::millisecondOf(first), ms);
        QCOMPARE(wordkey::millisecondOf(second), ms + 1);
        QCOMPARE(wordkey::millisecondOf(third), ms + 3);
        QCOMPARE(wordkey::keyOf(first), wordkey::keyOf(wordkey::taggedStamp(ms, 7)));
        QVERIFY(first < second && second < third);
    }

    void findWord_data()
    {
        QTest::addColumn<QVector<TWort>>("records");
        QTest::addColumn<TWort>("wanted");   // its stamp, page and Latin text
        QTest::addColumn<int>("expected");

        TWort renamed = kAmicus;
        renamed.Latein.setText("amica");
        renamed.Lektion = 14;
        TWort sameStamp = kBellum;
        sameStamp.Eingegeben = kAmicus.Eingegeben;
        TWort other = emptyRecord();
        other.Art = 'X';
        other.Eingegeben = kAmicus.Eingegeben;

        QTest::newRow("own_stamp_after_its_texts_and_page_changed") << QVector<TWort>{kBellum, renamed} << kAmicus << 1;
        QTest::newRow("shared_stamp_by_page_and_latin") << QVector<TWort>{kAmicus, sameStamp} << sameStamp << 1;
        QTest::newRow("shared_stamp_renamed_is_not_guessed") << QVector<TWort>{renamed, sameStamp} << kAmicus << -1;
        QTest::newRow("twins_are_one_word_the_first_stands") << QVector<TWort>{kBellum, kAmicus, kAmicus} << kAmicus << 1;
        QTest::newRow("a_record_that_is_no_word_is_never_found") << QVector<TWort>{other} << kAmicus << -1;
        QTest::newRow("missing") << QVector<TWort>{kBellum} << kAmicus << -1;
    }
    void findWord()
    {
        QFETCH(QVector<TWort>, records);
        QFETCH(TWort, wanted);
        QFETCH(int, expected);
        QCOMPARE(wordkey::findWord(fileBytes(records), wordkey::identityOf(wanted)), expected);
    }

    // A shared stamp gives way to one of this computer's own, in the same
    // millisecond or just after, never one already taken.
    void ownStampForASharedOne()
    {
        const double shared = 46000.25;
        const QSet<wordkey::WordKey> taken{wordkey::keyOf(shared), wordkey::keyOf(wordkey::ownStamp(shared, 3, {}))};
        const double own = wordkey::ownStamp(shared, 3, taken);
        QVERIFY(!taken.contains(wordkey::keyOf(own)));
        QCOMPARE(wordkey::millisecondOf(own), wordkey::millisecondOf(shared) + 1);
        QVERIFY(wordkey::ownStamp(shared, 4, taken) != wordkey::ownStamp(shared, 3, taken));
    }

    // Every kind of entry comes back as it was written, in as many records
    // as its texts need.
    void entriesRoundTrip_data()
    {
        QTest::addColumn<Event>("entry");
        QTest::addColumn<int>("records");

        Event failed = answer(wordkey::keyOf(kAmicus), 46000.75, history::kFailed);
        failed.direction = history::Direction::GermanToLatin;
        Event before = created(wordkey::keyOf(kAmicus), 46000.3, "amicus", "Freund");
        before.beforeHistory = true;
        before.counters = {7, 2, 1, 65535};
        Event longest = created(1, 46000.3, QByteArray(80, '\xe4'), QByteArray(80, 'b'));
        longest.extra = QByteArray(80, 'c');
        Event changed = created(2, 46001.0, "amica", "Freundin");
        changed.kind = Kind::Changed;
        changed.page = -3;
        Event deleted = answer(3, 46002.0, 0);
        deleted.kind = Kind::Deleted;
        deleted.outcome = 0;
        Event joined = answer(4, 46002.5, 0);
        joined.kind = Kind::Joined;
        joined.outcome = 0;
        joined.otherKey = 5;
        Event copy = answer(0xfeed, 46003.0, 0);
        copy.kind = Kind::CopyMerged;
        copy.outcome = 0;
        copy.latin = "vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat";
        Event test = answer(0, 46010.0, 0);
        test.kind = Kind::TestDate;
        test.outcome = 0;
        test.page = 40;
        test.lastPage = 47;

        QTest::newRow("answer") << answer(wordkey::keyOf(kAmicus), 46000.75, 2) << 1;
        QTest::newRow("answer_failed_german_to_latin") << failed << 1;
        QTest::newRow("created_before_history_with_counts") << before << 3;
        QTest::newRow("created_longest_texts") << longest << 14;
        QTest::newRow("changed") << changed << 1 + 1;
        QTest::newRow("deleted") << deleted << 1;
        QTest::newRow("joined") << joined << 2;
        QTest::newRow("copy_merged") << copy << 4;
        QTest::newRow("test_date") << test << 2;
    }
    void entriesRoundTrip()
    {
        QFETCH(Event, entry);
        QFETCH(int, records);
        quint32 next = 0;
        const QByteArray bytes = history::encode({entry}, 41, &next);
        QCOMPARE(bytes.size(), records * history::kHistoryRecordSize);
        QCOMPARE(next, quint32(41 + records));
        const history::FileReading reading = history::decode(bytes);
        QCOMPARE(reading.damaged, 0);
        QCOMPARE(reading.events.size(), size_t(1));
        entry.sequence = 41;
        QCOMPARE(reading.events.front(), entry);
    }

    // What a reader makes of a damaged file: every whole entry, wherever it
    // stands; nothing misread, nothing after the damage lost.
    void damagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<Event>>("expected");
        QTest::addColumn<bool>("damaged");

        const QList<Event> entries = numbered({created(10, 46000.1, "amicus", "Freund"), answer(10, 46000.2, 1),
                                               answer(10, 46000.3, 4), created(11, 46000.4, "bellum", "Krieg")},
                                              0);
        const QByteArray whole = fileOf(kHome, entries);
        // header 0, amicus 1 to 3, the answers 4 and 5, bellum 6 to 8
        const qsizetype r = history::kHistoryRecordSize;

        QByteArray flipped = whole;
        flipped[4 * r + 17] = char(flipped[4 * r + 17] ^ 0x40);
        QByteArray lostText = whole;
        lostText.remove(2 * r, r);
        QByteArray strayBytes = whole;
        strayBytes.insert(4 * r, QByteArray("\x07\x00garbage", 9));
        QByteArray zeros = whole;
        zeros.replace(5 * r, r, QByteArray(r, '\0'));
        const QByteArray cutThenAppended = whole.left(5 * r + 9) + QByteArray(r - 9, '\0') + whole.mid(6 * r);

        QTest::newRow("whole") << whole << entries << false;
        QTest::newRow("no_header_named_by_the_file") << whole.mid(r) << entries << false;
        QTest::newRow("empty") << QByteArray() << QList<Event>{} << false;
        QTest::newRow("cut_in_the_last_record") << whole.left(whole.size() - 5) << entries.mid(0, 3) << true;
        QTest::newRow("cut_between_an_entrys_records") << whole.left(7 * r) << entries.mid(0, 3) << true;
        QTest::newRow("one_bit_flipped") << flipped << QList<Event>{entries[0], entries[2], entries[3]} << true;
        QTest::newRow("a_text_record_lost") << lostText << entries.mid(1) << true;
        QTest::newRow("stray_bytes_between_records") << strayBytes << entries << true;
        QTest::newRow("a_record_of_zeros") << zeros << QList<Event>{entries[0], entries[1], entries[3]} << true;
        QTest::newRow("cut_off_then_padded_and_appended") << cutThenAppended
                                                          << QList<Event>{entries[0], entries[1], entries[3]} << true;
    }
    void damagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<Event>, expected);
        QFETCH(bool, damaged);
        for (Event &e : expected)
            e.computer = kHome;
        const history::Reading reading = history::read({{computerid::toText(kHome) + ".verlauf", bytes}});
        QCOMPARE(eventsOf(reading), expected);
        QCOMPARE(reading.damaged > 0, damaged);
    }

    // Several computers' files, a sync tool's copy of one and a file of
    // another name: each entry once, in the order of their times; the
    // computer from the file's first record, not from its name.
    void folderOfSeveralComputers()
    {
        TestFolder folder;
        const QString verlauf = history::folderFor(folder.file("vokabix2.dat"));
        QVERIFY(QDir().mkpath(verlauf));
        const QList<Event> home = numbered({answer(10, 46000.3, 1), answer(10, 46000.5, 2)}, kHome);
        const QList<Event> school = numbered({answer(10, 46000.4, 4)}, kSchool);
        const QList<Event> homeLater = numbered({answer(10, 46000.3, 1), answer(10, 46000.5, 2), answer(10, 46000.6, 3)}, kHome);
        folder.write("Verlauf/" + computerid::toText(kHome) + ".verlauf", fileOf(kHome, home));
        folder.write("Verlauf/" + computerid::toText(kSchool) + ".verlauf", fileOf(kSchool, school));
        folder.write("Verlauf/" + computerid::toText(kHome) + ".sync-conflict-20261217-101500-ABCDEF7.verlauf",
                     fileOf(kHome, homeLater));
        folder.write("Verlauf/umbenannt.verlauf", fileOf(kSchool, school));
        folder.write("Verlauf/notizen.txt", "not a history");

        const history::Reading reading = history::read(verlauf);
        QCOMPARE(eventsOf(reading), (QList<Event>{homeLater[0], school[0], homeLater[1], homeLater[2]}));
        QCOMPARE(reading.damaged, 0);
        QCOMPARE(reading.clashes, 0);
        QVERIFY(reading.unreadable.isEmpty());
    }

    // Two computers that share one id (a copied settings folder): both
    // entries of one key are kept and the clash is told.
    void oneIdOnTwoComputers()
    {
        const QList<Event> first = numbered({answer(10, 46000.3, 1)}, kHome);
        const QList<Event> second = numbered({answer(11, 46000.4, 4)}, kHome);
        const history::Reading reading = history::read({{"a.verlauf", fileOf(kHome, first)}, {"b.verlauf", fileOf(kHome, second)}});
        QCOMPARE(eventsOf(reading), (QList<Event>{first[0], second[0]}));
        QCOMPARE(reading.clashes, 1);
    }

    // The plain append: the file made with its first record, the numbers
    // going on over runs, a cut-off end padded so that the next entry is
    // read.
    void appendAndSync()
    {
        TestFolder folder;
        const QString wordFile = folder.file("vokabix2.dat");
        history::appendAndSync(wordFile, kHome, {created(10, 46000.1, "amicus", "Freund")}, 46000.1);
        history::appendAndSync(wordFile, kHome, {answer(10, 46000.2, 1)}, 46000.2);
        const QString path = history::fileFor(wordFile, kHome);
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\x02\x01\x00");  // a kill in the middle of a record
        file.close();
        history::appendAndSync(wordFile, kHome, {answer(10, 46000.3, 4)}, 46000.3);

        const history::Reading reading = history::read(history::folderFor(wordFile));
        QCOMPARE(eventsOf(reading), numbered({created(10, 46000.1, "amicus", "Freund"), answer(10, 46000.2, 1),
                                              answer(10, 46000.3, 4)},
                                             kHome));
        QCOMPARE(reading.damaged, 1);
        QCOMPARE(QFileInfo(path).size() % history::kHistoryRecordSize, 0);
    }

    void appendRefusedWhereNoFolderCanBeMade()
    {
        TestFolder folder;
        folder.write("Verlauf", "a file where the folder should be");
        QVERIFY_THROWS_EXCEPTION(FileError, history::appendAndSync(folder.file("vokabix2.dat"), kHome,
                                                                    {answer(10, 46000.2, 1)}, 46000.2));
    }

    // The id is made once and kept; a damaged one is told, not replaced,
    // so that the computer's history file keeps its name.
    void computerId()
    {
        TestFolder folder;
        const QString config = folder.file("config/vokabix2");
        const auto made = computerid::thisComputer(config);
        QVERIFY(made.has_value());
        QCOMPARE(computerid::thisComputer(config), made);
        QCOMPARE(computerid::fromText(computerid::toText(*made)), made);
        QCOMPARE(folder.read("config/vokabix2/rechner-id"), computerid::toText(*made).toLatin1() + '\n');

        folder.write("config/vokabix2/rechner-id", "kaputt");
        QString problem;
        QVERIFY(!computerid::thisComputer(config, &problem).has_value());
        QVERIFY2(problem.contains("beschädigt"), qPrintable(problem));
        QCOMPARE(folder.read("config/vokabix2/rechner-id"), QByteArray("kaputt"));
    }

    // For the charts: every answer under the key its word has now, and the
    // words whose counters began above zero.
    void learningHistory()
    {
        Event before = created(20, 46000.0, "bellum", "Krieg");
        before.beforeHistory = true;
        before.counters = {3, 0, 0, 1};
        Event joined;
        joined.kind = Kind::Joined;
        joined.key = 10;
        joined.otherKey = 30;
        joined.time = 46000.9;
        const QList<Event> home = numbered({created(10, 46000.0, "amicus", "Freund"), before, answer(20, 46000.1, 1), joined}, kHome);
        const QList<Event> school = numbered({answer(30, 46000.2, 4)}, kSchool);
        const history::LearningHistory learned = history::learningHistory(
            history::read({{"h.verlauf", fileOf(kHome, home)}, {"s.verlauf", fileOf(kSchool, school)}}).events);
        QCOMPARE(learned.answers.size(), size_t(2));
        QCOMPARE(learned.answers[0], (history::AnswerEntry{20, 46000.1, kHome, 1, history::Direction::LatinToGerman}));
        QCOMPARE(learned.answers[1], (history::AnswerEntry{10, 46000.2, kSchool, 4, history::Direction::LatinToGerman}));
        QVERIFY(learned.countersFromBeforeHistory(20));
        QVERIFY(!learned.countersFromBeforeHistory(10));
    }
};

QTEST_GUILESS_MAIN(TestHistoryFile)
#include "tst_historyfile.moc"
