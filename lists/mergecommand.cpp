/*
 * Runs the merge command: it parses the arguments, checks that every named copy and the word file
 * exist, opens the word file once through the store as the trainer does at its start, and then
 * merges either the named copies or those found beside the word file. All messages go to `errors`
 * as UTF-8 lines, and only the help goes to `output`. Every check runs before any merge, so a
 * missing copy or word file refuses the whole run with nothing written. The merge outcome maps to
 * Success or Refused, and bad arguments map to UsageError.
 */
#include "mergecommand.h"

#include "conflictcopies.h"
#include "conflictmerge.h"
#include "fileerror.h"
#include "historymerge.h"
#include "listcommand.h"
#include "storemessages.h"
#include "wordfile.h"
#include "wordstore.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QIODevice>

namespace lists {
namespace {

const char *const kHelp =
    "Aufruf:\n"
    "  vokabix2-liste merge [KOPIE]... [--file WORTDATEI]\n"
    "\n"
    "Konfliktkopien der Wörterdatei, die ein Synchronisationsprogramm (Syncthing,\n"
    "Nextcloud, Dropbox, ownCloud) angelegt hat, Wort für Wort in die Wörterdatei\n"
    "übernehmen. Ohne KOPIE werden alle Konfliktkopien neben der Wörterdatei\n"
    "genommen. Danach liegt jede Kopie im Ordner „Sicherungen“. Die Wörterdatei\n"
    "selbst wird übersprungen, eine beschädigte Kopie abgelehnt; die übrigen\n"
    "werden trotzdem übernommen. Liegt im Ordner „Verlauf“ der Lernverlauf der\n"
    "Rechner, zählen die Übungen aller Rechner genau zusammen, und gelöschte\n"
    "Wörter bleiben gelöscht; für Wörter ohne Lernverlauf gilt je Übungszahl die\n"
    "größere.\n"
    "\n"
    "Optionen:\n"
    "  --file WORTDATEI  Die Wörterdatei (Vorgabe: vokabix2.dat im Arbeitsordner).\n"
    "  -h, --help        Diese Hilfe anzeigen.\n"
    "\n"
    "Rückgabewert: 0 erfolgreich, 1 abgelehnt (eine Kopie ist beschädigt oder keine\n"
    "Wörterdatei, oder die Wörterdatei ist gesperrt; aus ihr wird nichts\n"
    "geschrieben), 2 falscher Aufruf.\n";

} // namespace

int runMergeCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    // Every message becomes one UTF-8 line on `errors`; the store and the merge get this same
    // function as their notifier, so all their messages share that stream.
    const auto say = [&](const QString &message) { errors.write((message + u'\n').toUtf8()); };
    QCommandLineParser parser;
    // Options may follow positional arguments, so "merge KOPIE --file X" sets --file instead of
    // taking "--file" and "X" as further copies.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption help({"h", "help"}, {}), file("file", {}, "WORTDATEI");
    parser.addOptions({help, file});
    const auto usage = [&](const QString &message) {
        say(message + QStringLiteral("\nHilfe: vokabix2-liste merge --help"));
        return UsageError;
    };
    // An unknown option is shown with one dash for a one-letter name and two otherwise, as "-x" or
    // "--verbose". Any other parse failure is reported as --file lacking its value, since --file
    // is the only option here that takes one.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
        {
            const QString name = parser.unknownOptionNames().first();
            return usage(QStringLiteral("Die Option „%1%2“ gibt es bei merge nicht.").arg(name.size() > 1 ? "--" : "-", name));
        }
        return usage(QStringLiteral("Bei der Option „--file“ fehlt der Wert."));
    }
    // Given twice, --file would otherwise quietly use its last value, so the call is refused
    // instead.
    if (parser.values(file).size() > 1)
        return usage(QStringLiteral("Die Option --file bitte nur einmal angeben."));
    // Help is checked after the argument errors, so a malformed call that also has --help still
    // returns UsageError.
    if (parser.isSet(help)) {
        output.write(kHelp);
        return Success;
    }
    const QString wordFile = parser.isSet(file) ? parser.value(file) : QString::fromLatin1(WordFile::kFileName);
    // The parser leaves out the program name, so the positional arguments start with "merge";
    // mid(1) drops it.
    QStringList copies = parser.positionalArguments().mid(1);
    for (const QString &copy : std::as_const(copies)) {
        if (!QFileInfo(copy).isFile()) {
            say(storemessages::namedCopyMissing(copy));
            return Refused;
        }
    }
    if (!QFileInfo(wordFile).isFile()) {
        say(storemessages::wordFileMissing(wordFile) + u' ' + storemessages::nothingWritten());
        return Refused;
    }
    try {
        // An incomplete last record is set aside first, as at the trainer's start.
        WordStore store(wordFile);
        store.notify = say;
        // The store's own start problem is preferred when it gives one; otherwise a general
        // message names the word file.
        if (!store.openAtStart()) {
            say(store.startProblem().isEmpty() ? storemessages::wordFileNotOpened(wordFile) : store.startProblem());
            return Refused;
        }
        // The store only serves the opening check; its handle is closed here, before the merge
        // works on the word file.
        store.Wortdatei.close();
        // The hint is only looked for when no copy is named, that is, when the copies beside the
        // word file are searched for.
        const QString hint = copies.isEmpty() ? conflictmerge::nearMissHint(wordFile) : QString();
        if (copies.isEmpty())
            copies = conflictcopies::find(wordFile);
        // Finding no conflict copy counts as success, with the hint shown when there is one.
        if (copies.isEmpty()) {
            say(storemessages::noConflictCopy(wordFile));
            if (!hint.isEmpty())
                say(hint);
            return Success;
        }
        const conflictmerge::Outcome outcome = conflictmerge::mergeCopies(wordFile, copies, false,
                                                                          FileChange::kLockWaitMs, say,
                                                                          history::joinByHistory(wordFile));
        // When each copy turns out to be the word file itself, nothing was merged, and that is a
        // refusal.
        if (outcome.all(conflictmerge::CopyOutcome::State::WordFileItself)) {
            say(storemessages::onlyTheWordFileNamed(wordFile));
            return Refused;
        }
        say(conflictmerge::message(outcome));
        if (!hint.isEmpty())
            say(hint);
        // One refused copy makes the run Refused even when others were merged; "nothing written"
        // is added only when the word file stayed untouched.
        if (outcome.anyRefused()) {
            if (!outcome.wroteWordFile)
                say(storemessages::nothingWritten());
            return Refused;
        }
        return Success;
    } catch (const FileError &error) {
        say(error.description());
        say(storemessages::nothingWritten());
        return Refused;
    }
}

} // namespace lists
