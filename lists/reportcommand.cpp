/*
 * Runs the report command ("bericht"): it parses and checks the arguments, works out the period
 * from --von and --bis, reads the learning record of the word file, builds the report and saves it
 * as PDF or CSV, chosen by the suffix of the output. Each check on the arguments and inputs comes
 * before the save, so a refused or malformed call writes nothing. Messages go as UTF-8 lines to
 * `errors`, and only the help goes to `output`.
 */
#include "reportcommand.h"

#include "fileerror.h"
#include "listcommand.h"
#include "listwords.h"
#include "progressinput.h"
#include "progressreport.h"
#include "reportpdf.h"
#include "wordfile.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QIODevice>

namespace lists {
namespace {

// Four weeks up to today, when no period is given.
constexpr int kDefaultDays = 28;

const char *const kHelp =
    "Aufruf:\n"
    "  vokabix2-liste bericht [--von JJJJ-MM-TT] [--bis JJJJ-MM-TT] [--name NAME]\n"
    "                         [--file WORTDATEI] -o BERICHT.pdf|BERICHT.csv\n"
    "\n"
    "Bericht für die Lehrkraft: Name, Zeitraum, Tage geübt, Antworten, Anteil beim\n"
    "ersten Versuch richtig, der Stand je Seite und die Wörter, die am häufigsten\n"
    "falsch beantwortet wurden. Als PDF (A4) oder, bei einer Ausgabe auf .csv, als\n"
    "Liste für eine Tabellenkalkulation.\n"
    "\n"
    "Optionen:\n"
    "  --von JJJJ-MM-TT    Der erste Tag des Zeitraums (Vorgabe: 27 Tage vor --bis).\n"
    "  --bis JJJJ-MM-TT    Der letzte Tag des Zeitraums (Vorgabe: heute).\n"
    "  --name NAME         Der Name der Schülerin oder des Schülers, wie angegeben.\n"
    "  --file WORTDATEI    Die Wörterdatei (Vorgabe: vokabix2.dat im Arbeitsordner).\n"
    "  -o, --output DATEI  Die Ausgabedatei, auf .pdf oder .csv.\n"
    "  -h, --help          Diese Hilfe anzeigen.\n"
    "\n"
    "Rückgabewert: 0 erfolgreich, 1 abgelehnt (dann wird nichts geschrieben),\n"
    "2 falscher Aufruf.\n";

} // namespace

int runReportCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    const auto say = [&](const QString &message) { errors.write((message + u'\n').toUtf8()); };
    const auto usage = [&](const QString &message) {
        say(message + QStringLiteral("\nHilfe: vokabix2-liste bericht --help"));
        return int(UsageError);
    };
    QCommandLineParser parser;
    // Options may follow positional arguments, so stray words anywhere are left for the positional
    // check below.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help({"h", "help"}, {}), from("von", {}, "JJJJ-MM-TT"), to("bis", {}, "JJJJ-MM-TT"),
        name("name", {}, "NAME"), file("file", {}, "WORTDATEI"), out({"o", "output"}, {}, "DATEI");
    parser.addOptions({help, from, to, name, file, out});
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            const QString option = parser.unknownOptionNames().first();
            return usage(QStringLiteral("Die Option „%1%2“ gibt es bei bericht nicht.")
                             .arg(option.size() > 1 ? "--" : "-", option));
        }
        // Any failure other than an unknown option is shown with the parser's own error text.
        return usage(QStringLiteral("Bei einer Option fehlt der Wert: %1").arg(parser.errorText()));
    }
    // Help is checked after parse errors but before every other check, so "bericht --help" works
    // without -o.
    if (parser.isSet(help)) {
        output.write(kHelp);
        return Success;
    }
    // The first positional argument is "bericht" itself; anything after it is refused, all of it
    // listed in one message.
    if (parser.positionalArguments().size() > 1)
        return usage(QStringLiteral("Zu viele Angaben: „%1“.").arg(parser.positionalArguments().mid(1).join(u' ')));
    // names().last() is the long name, so a repeated -o is reported as --output.
    for (const QCommandLineOption *single : {&from, &to, &name, &file, &out}) {
        if (parser.values(*single).size() > 1)
            return usage(QStringLiteral("Die Option --%1 bitte nur einmal angeben.").arg(single->names().last()));
    }
    // The suffix is compared in lower case, so "BERICHT.PDF" is accepted. A missing -o leaves the
    // target empty and is refused the same way.
    const QString target = parser.value(out);
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (target.isEmpty() || (suffix != u"pdf" && suffix != u"csv"))
        return usage(QStringLiteral("Bitte die Ausgabedatei mit -o angeben, auf .pdf oder .csv."));
    // An unset option takes the fallback. A given one must parse strictly as yyyy-MM-dd into a
    // real calendar day, so a February 30 fails.
    const auto dateOf = [&](const QCommandLineOption &option, QDate fallback, QDate &date) {
        if (!parser.isSet(option)) {
            date = fallback;
            return true;
        }
        date = QDate::fromString(parser.value(option), QStringLiteral("yyyy-MM-dd"));
        return date.isValid();
    };
    QDate last, first;
    // The end is worked out first because the default start depends on it: 1 - 28 = -27 days, so
    // the period covers 28 days counting both ends.
    if (!dateOf(to, QDate::currentDate(), last))
        return usage(QStringLiteral("„%1“ ist kein Tag der Form JJJJ-MM-TT.").arg(parser.value(to)));
    if (!dateOf(from, last.addDays(1 - kDefaultDays), first))
        return usage(QStringLiteral("„%1“ ist kein Tag der Form JJJJ-MM-TT.").arg(parser.value(from)));
    // A start equal to the end is allowed, as a one-day period.
    if (first > last)
        return usage(QStringLiteral("Der Zeitraum endet vor seinem Beginn (%1 bis %2).")
                         .arg(progress::germanDate(first), progress::germanDate(last)));

    const QString wordFile = parser.isSet(file) ? parser.value(file) : QString::fromLatin1(WordFile::kFileName);
    if (!QFileInfo(wordFile).isFile()) {
        say(QStringLiteral("Die Wörterdatei „%1“ gibt es nicht; es wurde nichts geschrieben.").arg(wordFile));
        return Refused;
    }
    try {
        // A FileError from reading the word file is caught below and refuses the run before
        // anything is saved.
        const progress::ProgressInput input = progress::readProgressInput(wordFile, progress::Answers::Kept);
        // A word file without words gives no report; nothing is written.
        if (input.words.isEmpty()) {
            say(QStringLiteral("In „%1“ stehen keine Wörter; es wurde nichts geschrieben.").arg(wordFile));
            return Refused;
        }
        const progress::Report report = progress::makeReport(input, parser.value(name), first, last);
        // The report is built first; a target that is a word file with words throws here, before
        // any bytes are saved over it.
        refuseWordFileAsOutput(target);
        // The suffix checked above picks the format, so only "pdf" and "csv" reach this point.
        saveFile(target, suffix == u"pdf" ? pdfOfReport(report) : progress::reportCsv(report));
        say(QStringLiteral("Bericht für %1 bis %2 in „%3“ gespeichert.")
                .arg(progress::germanDate(first), progress::germanDate(last), target));
        return Success;
    } catch (const FileError &error) {
        say(error.description());
        return Refused;
    }
}

} // namespace lists
