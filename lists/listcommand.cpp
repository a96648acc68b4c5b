/*
 * Entry point of the list tool's command line. runListCommand hands merge, bericht, faellig and
 * klassenarbeit to their own parsers when they stand right after the program name, and passes
 * everything else to Run. Run parses every option with one QCommandLineParser, refuses options
 * that do not belong to the chosen command, and fills a Command before calling export, import or
 * pdf. A FileError from those actions becomes a message and exit code Refused. Messages go to the
 * error device; help, version and exported lists go to the output device.
 */
#include "listcommand.h"

#include "duecommand.h"
#include "fileerror.h"
#include "listpdf.h"
#include "listreader.h"
#include "listwords.h"
#include "listwriter.h"
#include "mergecommand.h"
#include "reportcommand.h"
#include "wordfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileDevice>
#include <QIODevice>

#include <cerrno>
#include <cstring>

namespace lists {
namespace {

// Written unchanged to the output device for -h or --help.
const char *const kHelp =
    "Aufruf:\n"
    "  vokabix2-liste export [--file WORTDATEI] [--page N]... [--separator ';'|','|tab]\n"
    "                        [--progress] [-o AUSGABE]\n"
    "  vokabix2-liste import LISTE [--page N] (-o NEUE_WORTDATEI | --append WORTDATEI)\n"
    "  vokabix2-liste pdf [--file WORTDATEI] [--page N]... -o AUSGABE.pdf\n"
    "  vokabix2-liste merge [KOPIE]... [--file WORTDATEI]\n"
    "  vokabix2-liste bericht [--von TAG] [--bis TAG] [--name NAME] -o BERICHT.pdf\n"
    "  vokabix2-liste faellig [--am JJJJ-MM-TT] [--file WORTDATEI]\n"
    "  vokabix2-liste klassenarbeit TT.MM.JJJJ (SEITEN | --absagen) [--file WORTDATEI]\n"
    "\n"
    "Wortlisten für Vokabix2: Wörter als Liste für eine Tabellenkalkulation ausgeben,\n"
    "eine Liste in Wörter übernehmen, Seiten als PDF zum Ausdrucken speichern.\n"
    "\n"
    "Befehle:\n"
    "  export   Die Wörter der Seiten (ohne --page: aller Seiten) als Liste mit\n"
    "           Kopfzeile Seite;Latein;Deutsch, UTF-8, ohne -o auf die Standardausgabe.\n"
    "  import   Die Wörter einer Liste (Spalten Seite, Latein, Deutsch; Trennzeichen\n"
    "           ; , oder Tabulator) als neue Wörterdatei speichern (-o, etwa import.dat\n"
    "           für Seitenimport) oder an eine Wörterdatei anhängen (--append).\n"
    "  pdf      Eine druckbare Liste (A4) mit einer Tabelle Latein | Deutsch je Seite.\n"
    "  merge    Konfliktkopien der Wörterdatei Wort für Wort übernehmen\n"
    "           (vokabix2-liste merge --help).\n"
    "  bericht  Bericht für die Lehrkraft als PDF oder CSV (vokabix2-liste bericht --help).\n"
    "  faellig  Die heute fälligen Wörter als Liste (vokabix2-liste faellig --help).\n"
    "  klassenarbeit  Eine Klassenarbeit über Seiten eintragen oder absagen\n"
    "           (vokabix2-liste klassenarbeit --help).\n"
    "\n"
    "Optionen:\n"
    "  --file WORTDATEI     Die Wörterdatei (Vorgabe: vokabix2.dat im Arbeitsordner).\n"
    "  --page N             Nur Seite N; bei export und pdf mehrfach möglich. Bei import\n"
    "                       die Seite aller Zeilen der Liste.\n"
    "  --separator ZEICHEN  Trennzeichen der Ausgabe: ';' (Vorgabe), ',' oder tab.\n"
    "  --progress           Den Lernstand in weiteren Spalten mit ausgeben.\n"
    "  -o, --output DATEI   Die Ausgabedatei; sie wird vollständig neu geschrieben,\n"
    "                       eine Wörterdatei mit gelernten Wörtern aber nie ersetzt.\n"
    "  --append WORTDATEI   Die Wörter an diese Wörterdatei anhängen.\n"
    "  -h, --help           Diese Hilfe anzeigen.\n"
    "  -v, --version        Die Version anzeigen.\n"
    "\n"
    "Rückgabewert: 0 erfolgreich, 1 Eingabe abgelehnt (dann wird nichts geschrieben),\n"
    "2 falscher Aufruf.\n";

// The settings of one export, import or pdf run, filled by Run::run only after every argument
// check has passed.
struct Command
{
    QString name;
    // The list file to read; set only for import.
    QString list;
    QString wordFile = QString::fromLatin1(WordFile::kFileName);
    // Every --page value in the order given; import allows at most one, and an empty list means
    // all pages.
    QList<qint32> pages;
    QChar separator = u';';
    bool progress = false;
    // Empty when -o is not given; for export, empty or "-" means standard output.
    QString output;
    // Empty unless --append is given; only import accepts it.
    QString append;
};

class Run
{
public:
    Run(QIODevice &output, QIODevice &errors) : m_out(output), m_err(errors) {}

    int usage(const QString &message)
    {
        say(message + QStringLiteral("\nHilfe: vokabix2-liste --help"));
        return UsageError;
    }

    void say(const QString &message) { m_err.write((message + u'\n').toUtf8()); }

    // Standard output as a list's target: every byte must arrive.
    bool writeOut(const QByteArray &bytes)
    {
        // A QFileDevice is flushed as well, so bytes still held in its buffer count only once they
        // have been handed on.
        auto *file = qobject_cast<QFileDevice *>(&m_out);
        if (m_out.write(bytes) == bytes.size() && (!file || file->flush()))
            return true;
        // A full device gets its own message; any other failure quotes the device's error text.
        say(isErrorText(m_out.errorString(), ENOSPC)
                ? QStringLiteral("Die Standardausgabe ist voll; die Liste ist nicht vollständig geschrieben.")
                : QStringLiteral("Die Liste ließ sich nicht vollständig auf die Standardausgabe schreiben: %1")
                      .arg(m_out.errorString()));
        return false;
    }

    int run(const QStringList &arguments)
    {
        QCommandLineParser parser;
        // Options may follow the command and its list, e.g. "export --page 3" and "import
        // liste.csv --append datei" both parse.
        parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        const QCommandLineOption help({"h", "help"}, {}), version({"v", "version"}, {}),
            file("file", {}, "WORTDATEI"), page("page", {}, "N"), separator("separator", {}, "ZEICHEN"),
            progress("progress", {}), output({"o", "output"}, {}, "AUSGABE"), append("append", {}, "WORTDATEI");
        parser.addOptions({help, version, file, page, separator, progress, output, append});
        // The parser's error text is turned into a German message before exiting with a usage
        // error.
        if (!parser.parse(arguments))
            return usage(germanParseError(parser));
        if (parser.isSet(help)) {
            m_out.write(kHelp);
            return Success;
        }
        // The version comes from the application object, so it is whatever the program's main code
        // set there.
        if (parser.isSet(version)) {
            m_out.write(QStringLiteral("vokabix2-liste %1\n").arg(QCoreApplication::applicationVersion()).toUtf8());
            return Success;
        }
        const QStringList positional = parser.positionalArguments();
        if (positional.isEmpty())
            return usage(QStringLiteral("Bitte einen Befehl angeben: export, import, pdf, merge, bericht, faellig oder klassenarbeit."));
        // The parser takes the first argument as the program name, so the first positional
        // argument is the command.
        Command c;
        c.name = positional.first();
        // merge has a parser of its own, which only sees it in first place.
        if (c.name == u"merge")
            return usage(QStringLiteral("Bei merge stehen die Optionen hinter dem Befehl: "
                                        "vokabix2-liste merge [KOPIE]... [--file WORTDATEI]"));
        // Only these three are run here; the other commands are dispatched in runListCommand when
        // they come directly after the program name.
        if (c.name != u"export" && c.name != u"import" && c.name != u"pdf")
            return usage(QStringLiteral("Den Befehl „%1“ gibt es nicht; möglich sind export, import, pdf, merge, bericht, faellig und klassenarbeit.").arg(c.name));
        const bool isImport = c.name == u"import";
        // Import takes exactly the command and one list; export and pdf take the command alone.
        if (positional.size() != (isImport ? 2 : 1))
            return usage(isImport ? QStringLiteral("Bitte genau eine Liste zum Importieren angeben.")
                                  : QStringLiteral("Zu viele Angaben: „%1“.").arg(positional.mid(1).join(u' ')));
        if (isImport)
            c.list = positional.at(1);

        // Refuses an option the current command does not use, naming it by its long name.
        const auto notFor = [&](const QCommandLineOption &option) {
            return usage(QStringLiteral("Die Option --%1 gibt es bei %2 nicht.").arg(option.names().last(), c.name));
        };
        // Import reads the list and writes to -o or --append, never to --file.
        if (isImport && parser.isSet(file))
            return notFor(file);
        if (c.name != u"export" && parser.isSet(separator))
            return notFor(separator);
        if (c.name != u"export" && parser.isSet(progress))
            return notFor(progress);
        if (!isImport && parser.isSet(append))
            return notFor(append);
        // Every --page value must be a whole number: "--page 3 --page x" is refused at "x".
        for (const QString &value : parser.values(page)) {
            bool ok = false;
            c.pages.append(value.toInt(&ok));
            if (!ok)
                return usage(QStringLiteral("„%1“ ist keine Seitenzahl.").arg(value));
        }
        if (isImport && c.pages.size() > 1)
            return usage(QStringLiteral("Bei import gibt es höchstens eine Seite (--page)."));
        // --page may repeat and --progress is a flag; these four must not appear twice.
        for (const QCommandLineOption *single : {&file, &separator, &output, &append}) {
            if (parser.values(*single).size() > 1)
                return usage(QStringLiteral("Die Option --%1 bitte nur einmal angeben.").arg(single->names().last()));
        }
        if (parser.isSet(file))
            c.wordFile = parser.value(file);
        // ';' and ',' are taken as given; "tab" or a literal tab character gives a tab.
        if (parser.isSet(separator)) {
            const QString s = parser.value(separator);
            if (s == u";" || s == u",")
                c.separator = s.front();
            else if (s == u"tab" || s == u"\t")
                c.separator = u'\t';
            else
                return usage(QStringLiteral("Als Trennzeichen gehen ';', ',' oder tab, nicht „%1“.").arg(s));
        }
        c.progress = parser.isSet(progress);
        c.output = parser.value(output);
        c.append = parser.value(append);
        // A PDF is never written to standard output, so -o is required.
        if (c.name == u"pdf" && c.output.isEmpty())
            return usage(QStringLiteral("Bitte die PDF-Datei mit -o angeben."));
        // Exactly one target: both missing or both given make the two tests equal and end in a
        // usage error.
        if (isImport && c.output.isEmpty() == c.append.isEmpty())
            return usage(QStringLiteral("Bitte entweder -o NEUE_WORTDATEI oder --append WORTDATEI angeben."));
        try {
            // Each action reports its own messages and returns the exit code; only FileError is
            // turned into a message here.
            return c.name == u"export" ? exportList(c) : isImport ? importList(c) : printPdf(c);
        } catch (const FileError &error) {
            say(error.description());
            return Refused;
        }
    }

private:
    // Reads the parser's error text by its first words and by the name between its first and last
    // single quote. For a text such as "Unknown option 'x'." the name is x, shown as -x; a longer
    // name such as "page" gets two dashes. A text without quotes is used whole as the name.
    static QString germanParseError(const QCommandLineParser &parser)
    {
        const QString text = parser.errorText();
        const qsizetype open = text.indexOf(u'\''), close = text.lastIndexOf(u'\'');
        QString name = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : text;
        if (!name.startsWith(u'-'))
            name.prepend(name.size() > 1 ? QStringLiteral("--") : QStringLiteral("-"));
        // Anything that is neither a missing nor an unexpected value is reported as an unknown
        // option.
        if (text.startsWith(QLatin1String("Missing value")))
            return QStringLiteral("Bei der Option „%1“ fehlt der Wert.").arg(name);
        if (text.startsWith(QLatin1String("Unexpected value")))
            return QStringLiteral("Die Option „%1“ nimmt keinen Wert.").arg(name);
        return QStringLiteral("Die Option „%1“ gibt es nicht.").arg(name);
    }

    // Names the requested pages that have no words, but only when at least one requested page has
    // words. With no --page given, or no words at all, nothing is said, because the callers report
    // those cases themselves.
    void noteEmptyPages(const Command &c, const QList<qint32> &found)
    {
        QStringList empty;
        for (qint32 p : c.pages) {
            if (!found.contains(p))
                empty << QString::number(p);
        }
        if (!empty.isEmpty() && !found.isEmpty())
            say(QStringLiteral("Hinweis: Auf Seite %1 stehen keine Wörter.").arg(empty.join(QStringLiteral(", "))));
    }

    int exportList(const Command &c)
    {
        QList<qint32> found;
        // With pages chosen and none of them holding words, the export stops before anything is
        // written.
        if (!c.pages.isEmpty()) {
            found = pagesIn(c.wordFile, c.pages);
            if (found.isEmpty()) {
                say(QStringLiteral("Auf den gewählten Seiten stehen keine Wörter; es wurde nichts geschrieben."));
                return Refused;
            }
        }
        noteEmptyPages(c, found);
        // No -o, or "-", sends the list to the output device through writeOut.
        if (c.output.isEmpty() || c.output == u"-") {
            int count = 0;
            return writeOut(lists::exportList(c.wordFile, c.pages, c.separator, c.progress, count)) ? Success
                                                                                                    : Refused;
        }
        // The target is checked before anything is written to it.
        refuseWordFileAsOutput(c.output);
        // The whole word file is listed, even when it holds no words.
        const int count = exportListTo(c.output, c.wordFile, c.pages, c.separator, c.progress, true);
        // Confirms with the number of words written to the file.
        say(QStringLiteral("%1 in „%2“ gespeichert.").arg(wordCount(count), c.output));
        return Success;
    }

    int importList(const Command &c)
    {
        // The new file is checked before the list is even read.
        if (!c.output.isEmpty())
            refuseReplacingLearnedWords(c.output);
        // A --page value replaces the page of every row in the list; without one, the rows keep
        // their own pages.
        ListReading reading = readList(readListFile(c.list), c.pages.isEmpty() ? std::nullopt
                                                                            : std::optional<qint32>(c.pages.first()));
        if (reading.accepted()) {
            if (!c.output.isEmpty()) {
                writeNewWordFile(c.output, reading);
                say(QStringLiteral("%1 in „%2“ gespeichert.").arg(describeWords(reading), c.output));
                return Success;
            }
            // The store's notes are passed on to the error device as they arrive.
            if (appendToWordFile(c.append, reading, [this](const QString &m) { say(m); })) {
                say(QStringLiteral("%1 an „%2“ angehängt.").arg(describeWords(reading), c.append));
                return Success;
            }
        }
        // Every message, written at once: a list of many bad rows is told quickly.
        say(reading.messages().join(u'\n'));
        say(QStringLiteral("Die Liste wurde nicht übernommen; es wurde nichts geschrieben."));
        return Refused;
    }

    int printPdf(const Command &c)
    {
        // Without --page this holds every word in the file.
        const QVector<TWort> words = wordsOfPages(c.wordFile, c.pages);
        // Pages asked for but missing from the words are named before the PDF is built.
        noteEmptyPages(c, pagesOf(words));
        if (words.isEmpty()) {
            say(QStringLiteral("Es gibt keine Wörter zum Drucken; es wurde nichts geschrieben."));
            return Refused;
        }
        refuseWordFileAsOutput(c.output);
        // The words are grouped by page, in the order that c.pages gives.
        saveFile(c.output, pdfOfWords(groupedByPage(words, c.pages)));
        say(QStringLiteral("%1 in „%2“ gespeichert.").arg(wordCount(int(words.size())), c.output));
        return Success;
    }

    QIODevice &m_out;
    QIODevice &m_err;
};

} // namespace

// With only the program name, arguments.value(1) is empty, so the call falls through to Run, which
// asks for a command.
int runListCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    if (arguments.value(1) == u"merge")
        return runMergeCommand(arguments, output, errors);
    if (arguments.value(1) == u"bericht")
        return runReportCommand(arguments, output, errors);
    if (arguments.value(1) == u"faellig")
        return runDueCommand(arguments, output, errors);
    if (arguments.value(1) == u"klassenarbeit")
        return runTestDateCommand(arguments, output, errors);
    return Run(output, errors).run(arguments);
}

// Looks at every argument, not just the command position, so "pdf" or "bericht" anywhere in the
// call makes it true.
bool wantsPdf(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "pdf") == 0 || std::strcmp(argv[i], "bericht") == 0)
            return true;
    }
    return false;
}

} // namespace lists
