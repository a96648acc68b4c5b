// The command vokabix2-liste as a user runs it: refused lists write nothing,
// usage errors are told apart, export and import give the same list back,
// and an append while the trainer writes back loses no word.
#include "datetime.h"
#include "helperprogram.h"
#include "records.h"
#include "wordkey.h"
#include "testfolder.h"
#include "wordstore.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

struct Outcome
{
    // Stays -1 when the program runs past 60 seconds or does not exit normally, so such a run
    // fails every exit-code comparison.
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs the list command in folder; with standardOutput set, output goes to that file and out stays
// empty.
Outcome runCommand(const QStringList &arguments, const QString &folder, const QString &standardOutput = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!standardOutput.isEmpty())
        process.setStandardOutputFile(standardOutput);
    process.start(helperProgram(LIST_COMMAND), arguments);
    Outcome outcome;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

QVector<TWort> sampleWords()
{
    // After the insert the order is amare (page 2), the non-word (page 2), rosa, "via; viae", and
    // the word with high bytes, so an export must skip the non-word and keep file order.
    QVector<TWort> words = {testWord(2, "amare", "lieben", 45000.25), testWord(1, "rosa", "die Rose"),
                            testWord(2, "via; viae", "der \"Weg\""), testWord(1, "M\xE4nner", "\x80 \x85")};
    TWort other = testWord(2, "kein Wort", "x");
    other.Art = 'X';
    words.insert(1, other);
    // amare counts as practised, so a file of these words holds learned words.
    words[0].Richtig1 = 3;
    return words;
}

} // namespace

class TestListCommand : public QObject
{
    Q_OBJECT

private slots:
    void refusedListWritesNothing_data();
    void refusedListWritesNothing();
    void usageErrors_data();
    void usageErrors();
    void learnedWordsNeverReplaced_data();
    void learnedWordsNeverReplaced();
    void failedWritesAndFilesNamed_data();
    void failedWritesAndFilesNamed();
    void printsEveryRefusedRow();
    void exportImportRoundTrip();
    void importedWordsAreNewWords();
    void appendWhileTrainerWritesBack();
};

void TestListCommand::refusedListWritesNothing_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("messages");
    const QByteArray header = "Seite;Latein;Deutsch\n";
    // Every row is run both for a new file with -o and for an append to the word file.
    for (const QString &target : {QStringLiteral("-o"), QStringLiteral("--append")}) {
        const QByteArray t = target.toUtf8();
        QTest::newRow(t + " several_bad_rows")
            << header + "1;amare;lieben\n1;;leer\nx;via;Weg\n1;\xC5\x82\xC3\xB3\x64\xC5\xBA;Boot\n" << target
            << QStringList{"Zeile 3, Feld „Latein“: Der lateinische Text fehlt.",
                           "Zeile 4, Feld „Seite“: „x“ ist keine ganze Zahl",
                           "Zeile 5, Feld „Latein“: Das Zeichen „ł“ (U+0142)"};
        QTest::newRow(t + " unclosed_quote") << header + "1;\"amare;lieben\n" << target
            << QStringList{"Zeile 2: Ein Anführungszeichen wird bis zum Ende der Liste nicht geschlossen."};
        QTest::newRow(t + " line_break") << header + "1;amare;\"lie\r\nben\"\n" << target
            << QStringList{"Zeile 2, Feld „Deutsch“: Ein Feld darf keinen Zeilenumbruch enthalten."};
        QTest::newRow(t + " too_long") << header + "1;" + QByteArray(81, 'a') + ";lang\n" << target
            << QStringList{"Zeile 2, Feld „Latein“: Der Text ist 81 Zeichen lang"};
        QTest::newRow(t + " too_few_columns") << header + "1;amare\n" << target
            << QStringList{"Zeile 2: Zu wenige Spalten (2 statt 3)."};
        // An empty list is refused as well instead of writing an empty file.
        QTest::newRow(t + " empty") << QByteArray() << target << QStringList{"Die Liste enthält keine Wörter."};
    }
    // Page 2 of the word file holds 100 words: two more do not fit.
    QTest::newRow("--append page_full_with_the_file") << header + "2;neu1;a\n2;neu2;b\n" << QStringLiteral("--append")
        << QStringList{"Zeile 3: Seite 2 hätte damit mehr als 101 Wörter (100 stehen schon in der Wörterdatei)."};
}

void TestListCommand::refusedListWritesNothing()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, target);
    QFETCH(QStringList, messages);
    TestFolder folder;
    QVector<TWort> file = sampleWords();
    // The fillers bring page 2 of the word file to 100 words for the page-full row.
    for (int i = 0; i < 98; ++i)
        file << testWord(2, "verbum", "Wort");
    QByteArray wordFile = fileBytes(file);
    folder.write("vokabix2.dat", wordFile);
    const QByteArray oldImport = fileBytes({testWord(9, "alt", "alt")});
    folder.write("import.dat", oldImport);
    folder.write("liste.csv", list);

    // -o targets import.dat, --append the word file; either way the old bytes must survive.
    const Outcome outcome = runCommand({"import", "liste.csv", target, target == u"-o" ? "import.dat" : "vokabix2.dat"},
                                       folder.path());
    QCOMPARE(outcome.exitCode, 1);
    for (const QString &message : messages)
        QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    QVERIFY(outcome.err.contains(QStringLiteral("es wurde nichts geschrieben")));
    QCOMPARE(folder.read("vokabix2.dat"), wordFile);
    QCOMPARE(folder.read("import.dat"), oldImport);
    // Hidden files are listed too, so a leftover temporary file fails the check.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"import.dat", "liste.csv", "vokabix2.dat"}));
}

void TestListCommand::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("no_command") << QStringList{} << "Bitte einen Befehl angeben: export, import, pdf, merge, bericht, faellig oder klassenarbeit.";
    QTest::newRow("unknown_command") << QStringList{"drucken"} << "Den Befehl „drucken“ gibt es nicht";
    QTest::newRow("unknown_command_names_every_command") << QStringList{"mischen"} << "möglich sind export, import, pdf, merge, bericht, faellig und klassenarbeit.";
    QTest::newRow("merge_after_an_option") << QStringList{"--file", "vokabix2.dat", "merge"} << "Bei merge stehen die Optionen hinter dem Befehl";
    QTest::newRow("unknown_option") << QStringList{"export", "--seite", "3"} << "Die Option „--seite“ gibt es nicht.";
    QTest::newRow("page_no_number") << QStringList{"export", "--page", "drei"} << "„drei“ ist keine Seitenzahl.";
    QTest::newRow("bad_separator") << QStringList{"export", "--separator", "|"} << "Als Trennzeichen gehen";
    QTest::newRow("import_without_target") << QStringList{"import", "liste.csv"} << "Bitte entweder -o";
    QTest::newRow("import_both_targets") << QStringList{"import", "liste.csv", "-o", "a.dat", "--append", "vokabix2.dat"} << "Bitte entweder -o";
    QTest::newRow("import_two_pages") << QStringList{"import", "liste.csv", "--page", "1", "--page", "2", "-o", "a.dat"} << "höchstens eine Seite";
    QTest::newRow("import_without_list") << QStringList{"import", "-o", "a.dat"} << "genau eine Liste";
    QTest::newRow("pdf_without_output") << QStringList{"pdf"} << "Bitte die PDF-Datei mit -o angeben.";
    QTest::newRow("append_for_export") << QStringList{"export", "--append", "x.dat"} << "Die Option --append gibt es bei export nicht.";
    QTest::newRow("missing_value") << QStringList{"export", "-o"} << "Bei der Option „-o“ fehlt der Wert.";
}

// Each wrong call must exit with 2, print nothing on standard output and create no file.
void TestListCommand::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    TestFolder folder;
    folder.write("vokabix2.dat", fileBytes(sampleWords()));
    folder.write("liste.csv", "1;amare;lieben\n");
    const Outcome outcome = runCommand(arguments, folder.path());
    QCOMPARE(outcome.exitCode, 2);
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    QVERIFY(outcome.out.isEmpty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"liste.csv", "vokabix2.dat"}));
}

void TestListCommand::learnedWordsNeverReplaced_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    const QString wordFile = QStringLiteral("„%1“ ist eine Wörterdatei mit Wörtern und wird nicht überschrieben. Bitte "
                                            "wählen Sie einen anderen Namen; Wörter einer Liste kommen mit „import "
                                            "--append“ hinzu.");
    const QString append = QStringLiteral(" Um die Wörter der Liste hinzuzufügen, geben Sie „--append %1“ statt „-o“ an.");
    const QString learned = QStringLiteral("„%1“ hält gelernte Wörter und wird nicht ersetzt.") + append;
    const QString named = QStringLiteral("„%1“ ist die Wörterdatei des Ordners und wird nicht ersetzt.") + append;
    // export and pdf may not overwrite any word file that holds words, whatever its name.
    for (const char *target : {"vokabix2.dat", "gelernt.dat"}) {
        const QString t = QString::fromLatin1(target);
        QTest::newRow(qPrintable("export " + t)) << QStringList{"export", "-o", t} << t << wordFile.arg(t);
        QTest::newRow(qPrintable("pdf " + t)) << QStringList{"pdf", "-o", t} << t << wordFile.arg(t);
    }
    QTest::newRow("import vokabix2.dat") << QStringList{"import", "liste.csv", "-o", "vokabix2.dat"}
        << QStringLiteral("vokabix2.dat") << named.arg(QStringLiteral("vokabix2.dat"));
    QTest::newRow("import gelernt.dat") << QStringList{"import", "liste.csv", "-o", "gelernt.dat"}
        << QStringLiteral("gelernt.dat") << learned.arg(QStringLiteral("gelernt.dat"));
    // Named as the word file, even before any word was practised.
    QTest::newRow("import VOKABIX2.DAT of new words") << QStringList{"import", "liste.csv", "-o", "VOKABIX2.DAT"}
        << QStringLiteral("VOKABIX2.DAT") << named.arg(QStringLiteral("VOKABIX2.DAT"));
}

void TestListCommand::learnedWordsNeverReplaced()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, target);
    QFETCH(QString, message);
    TestFolder folder;
    const QByteArray learned = fileBytes(sampleWords());
    folder.write("vokabix2.dat", learned);
    folder.write("gelernt.dat", learned);
    // A file of new words only, which an import with -o may replace.
    const QByteArray fresh = fileBytes({testWord(9, "novus", "neu")});
    // Where names ignore case (Windows), "VOKABIX2.DAT" is the word file itself.
    const bool oneName = QFileInfo::exists(folder.file("VOKABIX2.DAT"));
    if (!oneName)
        folder.write("VOKABIX2.DAT", fresh);
    folder.write("import.dat", fresh);
    folder.write("liste.csv", "1;amare;lieben\n");
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

    const Outcome outcome = runCommand(arguments, folder.path());
    QCOMPARE(outcome.exitCode, 1);
    // The refusal is the last line of standard error.
    QCOMPARE(outcome.err.trimmed().split(u'\n').last(), message);
    // On a case-sensitive system the upper-case file holds only new words and still may not be
    // replaced, because its name is the word file's.
    QCOMPARE(folder.read(target), target == u"VOKABIX2.DAT" && !oneName ? fresh : learned);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), files);

    // New words from a list still replace new words.
    QCOMPARE(runCommand({"import", "liste.csv", "-o", "import.dat"}, folder.path()).exitCode, 0);
    QCOMPARE(recordsOf(folder.read("import.dat")).first().Latein.text(), QByteArray("amare"));
}

void TestListCommand::failedWritesAndFilesNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("standardOutput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Files are written to a link to the full device: a program that
    // replaced its output would replace the link, never the device.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // /dev/full refuses every write, so a full standard output must be reported instead of
        // silently cut off.
        QTest::newRow("export_to_full_standard_output") << QStringList{"export"} << QStringLiteral("/dev/full") << 1
            << QStringLiteral("Die Standardausgabe ist voll; die Liste ist nicht vollständig geschrieben.");
        // "voll" is a link to /dev/full, so writing through it fails for export, pdf and import
        // alike.
        for (const QStringList &arguments : {QStringList{"export", "-o", "voll"}, QStringList{"pdf", "-o", "voll"},
                                             QStringList{"import", "liste.csv", "-o", "voll"}})
            QTest::newRow(qPrintable(arguments.first() + "_to_full_device")) << arguments << QString() << 1
                << QStringLiteral("„voll“ lässt sich nicht speichern: „voll“ ist voll.");
    }
    QTest::newRow("missing_word_file") << QStringList{"export", "--file", "fehlt.dat", "-o", "liste2.csv"} << QString() << 1
        << QStringLiteral("Die Wörterdatei lässt sich nicht öffnen: „fehlt.dat“ gibt es nicht.");
    QTest::newRow("missing_list") << QStringList{"import", "fehlt.csv", "-o", "neu.dat"} << QString() << 1
        << QStringLiteral("Die Liste lässt sich nicht öffnen: „fehlt.csv“ gibt es nicht.");
    QTest::newRow("output_is_a_folder") << QStringList{"export", "-o", "ordner"} << QString() << 1
        << QStringLiteral("„ordner“ lässt sich nicht speichern: „ordner“ ist ein Ordner.");
    QTest::newRow("append_to_a_folder") << QStringList{"import", "liste.csv", "--append", "ordner"} << QString() << 1
        << QStringLiteral("Die Wörter wurden nicht angehängt: „ordner“ ist ein Ordner.");
    // Page 1 holds only rosa, so the message uses the singular.
    QTest::newRow("one_word") << QStringList{"export", "--page", "1", "-o", "eins.csv"} << QString() << 0
        << QStringLiteral("1 Wort in „eins.csv“ gespeichert.");
}

void TestListCommand::failedWritesAndFilesNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, standardOutput);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    TestFolder folder;
    folder.write("vokabix2.dat", fileBytes({testWord(1, "rosa", "die Rose"), testWord(2, "via", "Weg")}));
    folder.write("liste.csv", "1;amare;lieben\n");
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("ordner")));
    const bool fullDevice = QFileInfo::exists(QStringLiteral("/dev/full"));
    if (fullDevice)
        QVERIFY(QFile::link(QStringLiteral("/dev/full"), folder.file("voll")));
    const Outcome outcome = runCommand(arguments, folder.path(), standardOutput);
    QCOMPARE(outcome.exitCode, exitCode);
    // The last line: a PDF may start with a note of the platform.
    QCOMPARE(outcome.err.trimmed().split(u'\n').last(), message);
    // eins.csv appears only on success; NoSymLinks leaves out the link "voll".
    const QStringList files = (exitCode == 0 ? QStringList{"eins.csv"} : QStringList{}) + QStringList{"liste.csv", "vokabix2.dat"};
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks), files);
    if (fullDevice)
        QCOMPARE(QFileInfo(folder.file("voll")).symLinkTarget(), QStringLiteral("/dev/full"));
}

void TestListCommand::printsEveryRefusedRow()
{
    TestFolder folder;
    QByteArray list = "Seite;Latein;Deutsch\n";
    for (int i = 0; i < 10000; ++i)
        list += "1;;leer\n";
    folder.write("liste.csv", list);
    const Outcome outcome = runCommand({"import", "liste.csv", "-o", "neu.dat"}, folder.path());
    QCOMPARE(outcome.exitCode, 1);
    const QStringList lines = outcome.err.trimmed().split(u'\n');
    QCOMPARE(lines.size(), 10001);
    QCOMPARE(lines[9999], QStringLiteral("Zeile 10001, Feld „Latein“: Der lateinische Text fehlt."));
    QVERIFY(!QFileInfo::exists(folder.file("neu.dat")));
}

// The export to a file must equal the export to standard output, and importing that list and
// exporting again must give the same bytes back.
void TestListCommand::exportImportRoundTrip()
{
    TestFolder folder;
    folder.write("vokabix2.dat", fileBytes(sampleWords()));

    const Outcome toFile = runCommand({"export", "-o", "liste.csv"}, folder.path());
    QCOMPARE(toFile.exitCode, 0);
    const QByteArray list = folder.read("liste.csv");
    // BOM, CRLF, the non-word left out, fields with ';' or '"' quoted with doubled quotes, and
    // high record bytes written as UTF-8.
    QCOMPARE(list, QByteArray("\xEF\xBB\xBFSeite;Latein;Deutsch\r\n2;amare;lieben\r\n1;rosa;die Rose\r\n"
                              "2;\"via; viae\";\"der \"\"Weg\"\"\"\r\n1;M\xC3\xA4nner;\xE2\x82\xAC \xE2\x80\xA6\r\n"));
    const Outcome toStdout = runCommand({"export"}, folder.path());
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, list);

    QCOMPARE(runCommand({"import", "liste.csv", "-o", "neu.dat"}, folder.path()).exitCode, 0);
    const Outcome again = runCommand({"export", "--file", "neu.dat"}, folder.path());
    QCOMPARE(again.exitCode, 0);
    QCOMPARE(again.out, list);

    // With a tab separator "via; viae" needs no quotes, but the field with quotes is still quoted.
    const Outcome pageTwo = runCommand({"export", "--page", "2", "--separator", "tab"}, folder.path());
    QCOMPARE(pageTwo.out, QByteArray("\xEF\xBB\xBFSeite\tLatein\tDeutsch\r\n2\tamare\tlieben\r\n"
                                     "2\tvia; viae\t\"der \"\"Weg\"\"\"\r\n"));
}

void TestListCommand::importedWordsAreNewWords()
{
    TestFolder folder;
    // A list without a header line and with commas; the page comes from --page 7.
    folder.write("liste.csv", "amare,lieben\nrosa,die Rose\n");
    const Outcome outcome = runCommand({"import", "liste.csv", "--page", "7", "-o", "import.dat"}, folder.path());
    QCOMPARE(outcome.exitCode, 0);
    QVERIFY2(outcome.err.contains(QStringLiteral("2 Wörter auf Seite 7")), qPrintable(outcome.err));
    const QVector<TWort> records = recordsOf(folder.read("import.dat"));
    QCOMPARE(records.size(), 2);
    const double now = records[0].Eingegeben;
    // Eingegeben counts days, so 1.0 / 24 allows one hour between the stamp and now.
    QVERIFY(std::abs(now - datetime::now()) < 1.0 / 24);
    QCOMPARE(recordBytes(records[0]), recordBytes(newWord(7, "amare", "lieben", {}, now)));
    // Each word its own stamp, its identity: a millisecond apart, in list order.
    QCOMPARE(wordkey::millisecondOf(records[1].Eingegeben), wordkey::millisecondOf(now) + 1);
    QCOMPARE(recordBytes(records[1]), recordBytes(newWord(7, "rosa", "die Rose", {}, records[1].Eingegeben)));
}

// The trainer's write-back in this process and appends by the command in
// other processes, at the same time on one word file: nothing may be lost.
void TestListCommand::appendWhileTrainerWritesBack()
{
    constexpr int kRounds = 20;
    TestFolder folder;
    const QVector<TWort> start = {testWord(1, "amare", "lieben"), testWord(2, "via", "Weg"),
                                  testWord(1, "laudare", "loben"), testWord(1, "monere", "mahnen")};
    folder.write("vokabix2.dat", fileBytes(start));
    folder.write("liste.csv", "Seite;Latein;Deutsch\n7;porta;Tor\n7;rex;König\n");

    WordStore store;
    QVERIFY(store.openAtStart());
    QProcess command;
    command.setWorkingDirectory(folder.path());
    int appends = 0, round = 0;
    // Starts a new append whenever the previous one has finished, and runs a trainer round each
    // pass until both have done 20; after the last round it only waits in 100 ms steps.
    while (appends < kRounds || round < kRounds) {
        if (command.state() == QProcess::NotRunning && appends < kRounds) {
            // Checks the exit code of the append just finished before starting the next.
            if (appends > 0)
                QVERIFY2(command.exitCode() == 0, command.readAllStandardError().constData());
            command.start(helperProgram(LIST_COMMAND), {"import", "liste.csv", "--append", "vokabix2.dat"});
            QVERIFY(command.waitForStarted());
            ++appends;
        }
        if (round < kRounds) {
            store.LadeLektion(1);
            // Appends only add page-7 words, so page 1 must still hold exactly three words.
            QCOMPARE(store.Anzahl, 3);
            store.Woerter[round % 3].Deutsch.setText("Runde " + QByteArray::number(round));
            store.SpeichereWoerter();
            ++round;
        } else {
            command.waitForFinished(100);
        }
    }
    if (command.state() != QProcess::NotRunning)
        QVERIFY(command.waitForFinished(60000));
    QVERIFY2(command.exitCode() == 0, command.readAllStandardError().constData());

    const QVector<TWort> after = recordsOf(folder.read("vokabix2.dat"));
    QCOMPARE(folder.read("vokabix2.dat").size() % kRecordSize, qint64(0));
    // Four start words plus two per append over 20 appends: 44 records.
    QCOMPARE(after.size(), start.size() + 2 * kRounds);
    QStringList page7;
    QMap<QByteArray, QByteArray> page1;
    for (const TWort &w : after) {
        if (w.Lektion == 7)
            page7 << QString::fromLatin1(w.Latein.text() + "=" + w.Deutsch.text());
        else if (w.Lektion == 1)
            page1.insert(w.Latein.text(), w.Deutsch.text());
    }
    QStringList expected;
    for (int i = 0; i < kRounds; ++i)
        expected << QStringLiteral("porta=Tor") << QString::fromLatin1("rex=K\xF6nig");
    // Porta and rex must alternate, so the two rows of one append were never split by a
    // write-back.
    QCOMPARE(page7, expected);
    const QMap<QByteArray, QByteArray> lastChanges = {
        {"amare", "Runde 18"}, {"laudare", "Runde 19"}, {"monere", "Runde 17"}};
    // The last rounds 17, 18 and 19 set the final texts, so no write-back was lost to an append.
    QCOMPARE(page1, lastChanges);
}

QTEST_GUILESS_MAIN(TestListCommand)
#include "tst_listcommand.moc"
