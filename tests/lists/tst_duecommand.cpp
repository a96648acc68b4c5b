// vokabix2-liste faellig and klassenarbeit as a user runs them: arguments
// against exit code, the list and the message; a refused or wrong call
// prints and keeps nothing, and the word file is only read.
#include "dueplan.h"
#include "helperprogram.h"
#include "historyfolder.h"
#include "records.h"
#include "testfolder.h"
#include "wordkey.h"

#include <QDir>
#include <QTest>

namespace {

// Fixed "today" so the due dates in the expected lists do not move with the clock.
const QDate kToday(2026, 3, 2);

// Midday of the day that lies day days from kToday: at(-1) is noon on 2026-03-01, at(0) noon on
// kToday.
double at(int day)
{
    return double(schedule::dayNumber(kToday) + day) + 0.5;
}

// bellum: right twice, failed on kToday; civis: counters only, failed the
// day before; dominus: never answered. All on pages 12 and 13.
QVector<TWort> words()
{
    // Entered 50 days before kToday with two right answers and one wrong answer in its counters;
    // its answer events are written by writeHistory.
    TWort bellum = testWord(12, "bellum", "Krieg", at(-50));
    bellum.Richtig1 = 2;
    bellum.Falsch = 1;
    TWort civis = testWord(13, "civis", "B\xFCrger; Mitb\xFCrger", at(-200));
    civis.Richtig1 = 1;
    civis.Falsch = 5;
    // civis has no history events, only counters and the three times set to the day before kToday.
    civis.Gefragt = civis.Geuebt = civis.FehlerAm = at(-1);
    return {bellum, civis, testWord(13, "dominus", "Herr", at(-10))};
}

// Writes three answer events for bellum: right 40 and 30 days before kToday, failed on kToday,
// stored under the id 0x5151 with at(0) as the time.
void writeHistory(const QString &wordFile, const TWort &bellum)
{
    std::vector<history::Event> events;
    for (const auto &[day, outcome] : {std::pair{-40, 1}, {-30, 1}, {0, int(history::kFailed)}}) {
        history::Event e;
        e.kind = history::Kind::Answer;
        e.key = wordkey::keyOf(bellum);
        e.time = at(day);
        e.outcome = quint8(outcome);
        events.push_back(e);
    }
    history::appendAndSync(wordFile, 0x5151, events, at(0));
}

// Every list starts with a UTF-8 byte-order mark and ends lines with CRLF; the header is printed
// even when nothing is due.
const QByteArray kHeader = "\xEF\xBB\xBFSeite;Latein;Deutsch;f\xC3\xA4llig seit\r\n";

} // namespace

class TestDueCommand : public QObject
{
    Q_OBJECT

    ProgramOutcome run(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This computer's id goes into a settings folder of the test's own.
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_folder->file(QStringLiteral("einstellungen")));
        return runProgram(helperProgram(LIST_COMMAND), arguments, m_folder->path(), environment);
    }

private slots:
    // Each row gets a fresh folder with the word file, bellum's history and an empty settings
    // folder; cleanup deletes it.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_folder->write(QStringLiteral("vokabix2.dat"), fileBytes(words()));
        writeHistory(m_folder->file(QStringLiteral("vokabix2.dat")), words().first());
        QDir(m_folder->path()).mkdir(QStringLiteral("einstellungen"));
    }
    void cleanup() { m_folder.reset(); }

    // Each row is a sequence of calls; the last one's outcome is checked.
    void calls_data()
    {
        QTest::addColumn<QList<QStringList>>("before");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QString>("err");

        // The German text contains ';', so it is quoted, and its 0xFC bytes from the record appear
        // as UTF-8 0xC3 0xBC.
        const QByteArray civis = "13;civis;\"B\xC3\xBCrger; Mitb\xC3\xBCrger\";2026-03-02\r\n";
        const QByteArray bellum = "12;bellum;Krieg;2026-03-03\r\n";
        const QByteArray dominus = "13;dominus;Herr;2026-03-02\r\n";
        const QList<QStringList> none;

        // On kToday only civis is listed; bellum, failed that same day, is first due on
        // 2026-03-03.
        QTest::newRow("due_today") << none << QStringList{"faellig", "--am", "2026-03-02"} << 0
                                   << kHeader + civis << QString();
        QTest::newRow("failed_yesterday_due_too")
            << none << QStringList{"faellig", "--am", "2026-03-03"} << 0 << kHeader + civis + bellum << QString();
        // On 2026-02-01, before any answer, only the header is printed and the note goes to
        // standard error.
        QTest::newRow("nothing_due_before_any_answer")
            << none << QStringList{"faellig", "--am", "2026-02-01"} << 0 << kHeader
            << QStringLiteral("Am 01.02.2026 ist nichts fällig.\n");
        QTest::newRow("other_word_file")
            << none << QStringList{"faellig", "--am", "2026-03-02", "--file", "vokabix2.dat"} << 0 << kHeader + civis
            << QString();
        // A class test on 05.03.2026 over page 13 brings dominus, never answered, into the list
        // for kToday.
        QTest::newRow("test_date_brings_new_words")
            << QList<QStringList>{{"klassenarbeit", "05.03.2026", "13"}} << QStringList{"faellig", "--am", "2026-03-02"}
            << 0 << kHeader + dominus + civis << QString();
        // Once the class test of that day is called off, dominus drops out again.
        QTest::newRow("test_date_called_off")
            << QList<QStringList>{{"klassenarbeit", "5.3.2026", "12-13"}, {"klassenarbeit", "05.03.2026", "--absagen"}}
            << QStringList{"faellig", "--am", "2026-03-02"} << 0 << kHeader + civis << QString();
        // The pages "15-12" are reported as 12 to 15, so a reversed range is accepted and put in
        // order.
        QTest::newRow("test_date_told") << none << QStringList{"klassenarbeit", "12.01.2027", "15-12"} << 0
                                        << QByteArray()
                                        << QStringLiteral("Klassenarbeit am 12.01.2027 über die Seiten 12 bis 15 eingetragen.\n");
        QTest::newRow("test_date_one_page") << none << QStringList{"klassenarbeit", "12.01.2027", "7"} << 0
                                            << QByteArray()
                                            << QStringLiteral("Klassenarbeit am 12.01.2027 über Seite 7 eingetragen.\n");
        QTest::newRow("called_off_told") << none << QStringList{"klassenarbeit", "12.01.2027", "--absagen"} << 0
                                         << QByteArray()
                                         << QStringLiteral("Die Klassenarbeiten am 12.01.2027 sind gestrichen.\n");

        const QString missing = QStringLiteral("Die Wörterdatei „fehlt.dat“");
        // Exit code 1 marks a file that cannot be used; exit code 2 in the rows below marks a
        // wrong call.
        QTest::newRow("missing_word_file") << none << QStringList{"faellig", "--file", "fehlt.dat"} << 1
                                           << QByteArray() << missing;
        QTest::newRow("test_date_missing_word_file")
            << none << QStringList{"klassenarbeit", "12.01.2027", "12", "--file", "fehlt.dat"} << 1 << QByteArray()
            << missing;
        QTest::newRow("bad_day") << none << QStringList{"faellig", "--am", "2.3.2026"} << 2 << QByteArray()
                                 << QStringLiteral("„2.3.2026“ ist kein Tag der Form JJJJ-MM-TT.");
        QTest::newRow("too_much") << none << QStringList{"faellig", "heute"} << 2 << QByteArray()
                                  << QStringLiteral("Zu viele Angaben: „heute“.");
        QTest::newRow("unknown_option") << none << QStringList{"faellig", "--page", "3"} << 2 << QByteArray()
                                        << QStringLiteral("Die Option „--page“ gibt es bei faellig nicht.");
        QTest::newRow("test_bad_date") << none << QStringList{"klassenarbeit", "2027-01-12", "12"} << 2
                                       << QByteArray() << QStringLiteral("„2027-01-12“ ist kein Tag der Form TT.MM.JJJJ.");
        // The form is right but 30 February does not exist.
        QTest::newRow("test_no_such_date") << none << QStringList{"klassenarbeit", "30.02.2027", "12"} << 2
                                           << QByteArray() << QStringLiteral("„30.02.2027“ ist kein Tag");
        QTest::newRow("test_bad_pages") << none << QStringList{"klassenarbeit", "12.01.2027", "zwölf"} << 2
                                        << QByteArray() << QStringLiteral("„zwölf“ sind keine Seiten wie 12-15 oder 12.");
        QTest::newRow("test_without_pages") << none << QStringList{"klassenarbeit", "12.01.2027"} << 2
                                            << QByteArray() << QStringLiteral("Bitte den Tag und die Seiten angeben");
        QTest::newRow("test_called_off_with_pages")
            << none << QStringList{"klassenarbeit", "12.01.2027", "12", "--absagen"} << 2 << QByteArray()
            << QStringLiteral("Bitte nur den Tag angeben");
    }

    void calls()
    {
        QFETCH(QList<QStringList>, before);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QString, err);

        // Every earlier call in a row must succeed before the checked call.
        for (const QStringList &call : before)
            QCOMPARE(run(call).exitCode, 0);
        const QByteArray wordFile = m_folder->read(QStringLiteral("vokabix2.dat"));
        // The history files are counted before the checked call to see whether it adds one.
        const QStringList historyFiles = QDir(m_folder->file(QStringLiteral("Verlauf"))).entryList(QDir::Files);

        const ProgramOutcome outcome = run(arguments);
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.out, out);
        // An empty expected message means standard error must be empty; otherwise it need only
        // contain the text.
        if (err.isEmpty())
            QCOMPARE(outcome.err, err);
        else
            QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
        // No call may change the word file.
        QCOMPARE(m_folder->read(QStringLiteral("vokabix2.dat")), wordFile);
        // Only a class test kept adds this computer's history file.
        const qsizetype added = QDir(m_folder->file(QStringLiteral("Verlauf"))).entryList(QDir::Files).size()
                              - historyFiles.size();
        // Only a successful klassenarbeit as the only call adds a file; when an earlier call
        // already kept a class test, the file exists before the snapshot and the difference is 0.
        QCOMPARE(added, qsizetype(exitCode == 0 && arguments.first() == u"klassenarbeit" && before.isEmpty() ? 1 : 0));
    }

private:
    std::unique_ptr<TestFolder> m_folder;
};

QTEST_GUILESS_MAIN(TestDueCommand)
#include "tst_duecommand.moc"
