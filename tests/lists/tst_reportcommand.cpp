// vokabix2-liste bericht as a user runs it: arguments against exit code,
// message and what lands in the folder; a refused or wrong call writes
// nothing, and the word file is only read.
#include "helperprogram.h"
#include "records.h"
#include "testfolder.h"

#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTest>

namespace {

struct Outcome
{
    int exitCode = -1;
    QString err;
};

// The helper program starts with the test folder as its working directory, so relative names such
// as bericht.csv, fehlt/bericht.pdf and the default vokabix2.dat all resolve inside that folder.
// "bericht" goes in front of the row's arguments.
Outcome runCommand(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(helperProgram(LIST_COMMAND), QStringList{"bericht"} + arguments);
    Outcome outcome;
    // A run that exceeds 60 seconds or crashes returns the default Outcome. Its exit code of -1
    // matches no row's expected 0, 1 or 2, so the row fails instead of reading a stale code.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return outcome;
    outcome.exitCode = process.exitCode();
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// pdftotext writes the text to stdout because the output name is "-". If it does not finish in
// time, the result is empty, and each expected text then fails with the "missing in" message.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000))
        return {};
    // The PDF's font joins "fi" into one glyph; read back as two letters.
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Four records, all from fresh values, so each call gives the same bytes for the before and after
// comparisons. The CSV row expects "Wörter;3": the record with Art 'X' is left out of the counts.
// It also expects page 3 to hold 2 words (rosa new, amicus gekonnt, giving 50 %) and page 4 to
// hold via, still being learned.
QByteArray wordFile()
{
    TWort amicus = testWord(3, "amicus", "Freund", 45000.0);
    amicus.Richtig1 = 5;
    amicus.Falsch = 2;
    amicus.Ergebnis = 1;
    TWort via = testWord(4, "via; viae", "Weg", 45000.5);
    via.Richtig2 = 1;
    via.Falsch = 1;
    TWort other = testWord(3, "kein Wort");
    other.Art = 'X';
    return fileBytes({amicus, other, testWord(3, "rosa", "Rose", 45001.0), via});
}

// For example, 2026-12-01 becomes 01.12.2026, the form the command uses in its messages and in the
// CSV.
QString germanDate(QDate date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TestReportCommand : public QObject
{
    Q_OBJECT

private slots:
    void report_data();
    void report();
};

void TestReportCommand::report_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("written");    // the file made, or empty
    QTest::addColumn<QStringList>("content");  // lines of a CSV, or texts of a PDF

    // The whole field is quoted because its text contains semicolons, and the semicolon is the CSV
    // separator.
    const QString note = QStringLiteral("Hinweis;\"2 Wörter wurden vor dem Verlauf geübt: Ihr Stand zählt in der Tabelle, "
                                        "ihre Fehler von damals stehen unter „vor dem Verlauf“; an welchen Tagen sie "
                                        "geübt wurden, ist nicht bekannt.\"");
    // The first line starts with a UTF-8 BOM. "via; viae" is quoted for the same reason as the
    // note. With no answers in the period, the first-try share shows "–" rather than a percentage.
    QTest::newRow("csv") << QStringList{"--von", "2026-12-01", "--bis", "2026-12-17", "--name", "Anna Muster", "-o", "bericht.csv"}
        << 0 << QStringLiteral("Bericht für 01.12.2026 bis 17.12.2026 in „bericht.csv“ gespeichert.") << "bericht.csv"
        << QStringList{"\xEF\xBB\xBF" "Bericht für die Lehrkraft", "Name;Anna Muster", "Zeitraum;01.12.2026 bis 17.12.2026",
                       "Tage geübt;0", "Antworten;0", "Beim ersten Versuch richtig;–", "Wörter;3", note, "",
                       "Seite;Wörter;neu;am Lernen;gekonnt;% gekonnt", "3;2;1;0;1;50", "4;1;0;1;0;0", "",
                       "Seite;Latein;Deutsch;Fehler im Zeitraum;vor dem Verlauf;Gegebene Antworten",
                       "3;amicus;Freund;0;2;", "4;\"via; viae\";Weg;0;2;", ""};
    // With no --von and no --bis, the period is 28 days ending today, both ends included: today
    // minus 27 days up to today.
    const QDate today = QDate::currentDate();
    QTest::newRow("pdf_last_four_weeks") << QStringList{"--name", "Jörg Weiß", "-o", "bericht.pdf"} << 0
        << QStringLiteral("Bericht für %1 bis %2 in „bericht.pdf“ gespeichert.").arg(germanDate(today.addDays(-27)), germanDate(today))
        << "bericht.pdf"
        << QStringList{"Bericht für die Lehrkraft", "Jörg Weiß", "Stand je Seite", "Am häufigsten falsch", "via; viae"};
    // With only --bis, the period still spans 28 days: 2026-02-28 minus 27 days is 2026-02-01. The
    // upper-case suffix is accepted, and a missing --name shows "–".
    QTest::newRow("suffix_in_capitals") << QStringList{"--bis", "2026-02-28", "-o", "BERICHT.CSV"} << 0
        << QStringLiteral("Bericht für 01.02.2026 bis 28.02.2026") << "BERICHT.CSV"
        << QStringList{"\xEF\xBB\xBF" "Bericht für die Lehrkraft", "Name;–"};

    // Usage errors exit with code 2 and must leave no new file, so the "written" and "content"
    // columns stay empty.
    const auto usage = [](const char *name, const QStringList &arguments, const char *message) {
        QTest::newRow(name) << arguments << 2 << QString::fromUtf8(message) << QString() << QStringList();
    };
    usage("no_output", {"--name", "Anna"}, "Bitte die Ausgabedatei mit -o angeben, auf .pdf oder .csv.");
    usage("other_suffix", {"-o", "bericht.txt"}, "Bitte die Ausgabedatei mit -o angeben, auf .pdf oder .csv.");
    usage("no_month_13", {"--von", "2026-13-01", "-o", "b.pdf"}, "„2026-13-01“ ist kein Tag der Form JJJJ-MM-TT.");
    // The German date form is refused here, even though the messages print dates in that form.
    usage("german_date_form", {"--bis", "17.12.2026", "-o", "b.pdf"}, "„17.12.2026“ ist kein Tag der Form JJJJ-MM-TT.");
    usage("period_backwards", {"--von", "2026-12-17", "--bis", "2026-12-01", "-o", "b.csv"},
          "Der Zeitraum endet vor seinem Beginn (17.12.2026 bis 01.12.2026).");
    usage("name_twice", {"--name", "A", "--name", "B", "-o", "b.csv"}, "Die Option --name bitte nur einmal angeben.");
    usage("unknown_option", {"--seite", "3", "-o", "b.csv"}, "Die Option „--seite“ gibt es bei bericht nicht.");
    usage("too_much", {"heute", "-o", "b.csv"}, "Zu viele Angaben: „heute“.");

    // Refused calls exit with code 1. Their arguments parse, but the files involved stop the run
    // before anything is written.
    const auto refused = [](const char *name, const QStringList &arguments, const char *message) {
        QTest::newRow(name) << arguments << 1 << QString::fromUtf8(message) << QString() << QStringList();
    };
    refused("no_word_file", {"--file", "fehlt.dat", "-o", "b.pdf"}, "Die Wörterdatei „fehlt.dat“ gibt es nicht; es wurde nichts geschrieben.");
    refused("word_file_without_words", {"--file", "leer.dat", "-o", "b.csv"}, "In „leer.dat“ stehen keine Wörter; es wurde nichts geschrieben.");
    // kopie.csv holds word-file bytes, so the command will not write over it even though it ends
    // in .csv.
    refused("output_is_a_word_file", {"-o", "kopie.csv"}, "„kopie.csv“ ist eine Wörterdatei mit Wörtern und wird nicht überschrieben.");
    // Only this beginning of the message is given; the check uses contains(), so any text after it
    // passes.
    refused("output_folder_missing", {"-o", "fehlt/bericht.pdf"}, "„fehlt/bericht.pdf“ lässt sich nicht speichern");
}

void TestReportCommand::report()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QFETCH(QString, written);
    QFETCH(QStringList, content);
    // Each row starts from the same three files: the default word file, an empty leer.dat, and a
    // word file named kopie.csv.
    TestFolder folder;
    folder.write("vokabix2.dat", wordFile());
    folder.write("leer.dat", {});
    folder.write("kopie.csv", wordFile());
    // Hidden files are included, so a temporary or stray file left by the command would break the
    // listing comparison at the end.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);

    const Outcome outcome = runCommand(arguments, folder.path());
    QTEST(outcome.exitCode, "exitCode");
    QVERIFY2(outcome.err.contains(message), qPrintable(outcome.err));
    // Both word files must stay byte for byte as they were after every row, including the refused
    // ones.
    QCOMPARE(folder.read("vokabix2.dat"), wordFile());
    QCOMPARE(folder.read("kopie.csv"), wordFile());
    // The expected listing is the earlier one plus the written name, sorted to match the directory
    // listing's order.
    QStringList after = before;
    if (!written.isEmpty())
        after = QStringList(before) << written;
    after.sort();
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), after);
    // A PDF is checked through its extracted text, with each expected piece found somewhere in it.
    // A CSV is checked line by line.
    if (written.endsWith(QStringLiteral(".pdf"))) {
        const QString text = pdfText(folder.file(written));
        for (const QString &expected : content)
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
    } else if (!written.isEmpty()) {
        // Lines are split on CRLF only, so a file with bare newlines would come back as a single
        // line and fail the comparison.
        const QStringList lines = QString::fromUtf8(folder.read(written)).split(QStringLiteral("\r\n"));
        // A row's last line "" ends the list there: no line may follow it.
        QCOMPARE(lines.mid(0, content.size()), content);
    }
}

// The command runs in its own process, so the test needs no widgets.
QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_reportcommand.moc"
