/*
 * Runs two subcommands of the list tool. One prints the words due on a day as a list with a
 * due-since column; the other enters or calls off a class test in the learning history. Both go
 * through Call, which holds a shared QCommandLineParser with the help and file options and writes
 * every message to the error device. Each command adds its own option, lets Call::parse settle
 * help and usage errors, then checks its positional arguments. Only then does it require the word
 * file to exist before reading or writing, and any FileError becomes exit code Refused.
 */
#include "duecommand.h"

#include "duetoday.h"
#include "fileerror.h"
#include "listcommand.h"
#include "listwriter.h"
#include "storemessages.h"
#include "testdates.h"
#include "wordfile.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

namespace lists {
namespace {

// Written unchanged to the output device for -h or --help.
const char *const kDueHelp =
    "Aufruf:\n"
    "  vokabix2-liste faellig [--am JJJJ-MM-TT] [--file WORTDATEI]\n"
    "\n"
    "Die Wörter, die an dem Tag (ohne --am: heute) zu üben sind, die dringendsten\n"
    "zuerst, höchstens 99, wie „vokabix2 --faellig“ sie abfragt: als Liste mit\n"
    "Kopfzeile Seite;Latein;Deutsch;fällig seit (UTF-8, das Datum als JJJJ-MM-TT).\n"
    "Die Klassenarbeiten im Lernverlauf (vokabix2-liste klassenarbeit) zählen mit.\n"
    "\n"
    "Optionen:\n"
    "  --am JJJJ-MM-TT     Der Tag (Vorgabe: heute).\n"
    "  --file WORTDATEI    Die Wörterdatei (Vorgabe: vokabix2.dat im Arbeitsordner).\n"
    "  -h, --help          Diese Hilfe anzeigen.\n"
    "\n"
    "Rückgabewert: 0 erfolgreich, 1 abgelehnt (dann wird nichts ausgegeben),\n"
    "2 falscher Aufruf.\n";

const char *const kTestHelp =
    "Aufruf:\n"
    "  vokabix2-liste klassenarbeit TT.MM.JJJJ SEITEN [--file WORTDATEI]\n"
    "  vokabix2-liste klassenarbeit TT.MM.JJJJ --absagen [--file WORTDATEI]\n"
    "\n"
    "Eine Klassenarbeit über die Seiten (etwa 12-15 oder 12) eintragen: bis zu dem\n"
    "Tag ist jedes Wort dieser Seiten noch einmal fällig, und Wörter, die bis dahin\n"
    "vergessen sein dürften, früher. Sie steht im Lernverlauf neben der Wörterdatei\n"
    "und kommt so auch auf den anderen Rechner. Mehrere Klassenarbeiten sind möglich;\n"
    "--absagen streicht alle Klassenarbeiten des Tages.\n"
    "\n"
    "Optionen:\n"
    "  --absagen           Die Klassenarbeiten des Tages streichen.\n"
    "  --file WORTDATEI    Die Wörterdatei (Vorgabe: vokabix2.dat im Arbeitsordner).\n"
    "  -h, --help          Diese Hilfe anzeigen.\n"
    "\n"
    "Rückgabewert: 0 erfolgreich, 1 abgelehnt (dann wird nichts eingetragen),\n"
    "2 falscher Aufruf.\n";

// What both commands share: the parser with their options, the messages.
class Call
{
public:
    // The command name is kept only to name the command in messages.
    Call(const char *command, QIODevice &output, QIODevice &errors)
        : m_command(QString::fromLatin1(command)), m_out(output), m_err(errors)
    {
        // Options after positional arguments still count as options, so a trailing --file is
        // parsed, not taken as a page or day.
        m_parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
        m_parser.addOptions({m_help, m_file});
    }

    // Each message goes to the error device as UTF-8 with its own trailing newline.
    void say(const QString &message) { m_err.write((message + u'\n').toUtf8()); }
    int usage(const QString &message)
    {
        // The help hint names the subcommand, e.g. the faellig command adds a line pointing to its
        // --help.
        say(message + QStringLiteral("\nHilfe: vokabix2-liste %1 --help").arg(m_command));
        return UsageError;
    }

    // Parses; a usage error or the help ends the call with its exit code.
    std::optional<int> parse(const QStringList &arguments, const char *help,
                             const QList<const QCommandLineOption *> &single)
    {
        if (!m_parser.parse(arguments)) {
            // An unknown option is told by name; any other parse failure is reported as a missing
            // value, with the parser's own text appended.
            if (!m_parser.unknownOptionNames().isEmpty()) {
                const QString option = m_parser.unknownOptionNames().first();
                // One-letter names get a single dash and longer ones two: an unknown "x" is shown
                // as -x, "foo" as --foo.
                return usage(QStringLiteral("Die Option „%1%2“ gibt es bei %3 nicht.")
                                 .arg(option.size() > 1 ? "--" : "-", option, m_command));
            }
            return usage(QStringLiteral("Bei einer Option fehlt der Wert: %1").arg(m_parser.errorText()));
        }
        // Help wins over every later check and exits with Success, even when other arguments are
        // wrong.
        if (m_parser.isSet(m_help)) {
            m_out.write(help);
            return Success;
        }
        // --file is always checked, besides the options passed as `single`, so "--file a --file b"
        // is refused as a usage error.
        for (const QCommandLineOption *option : single + QList<const QCommandLineOption *>{&m_file}) {
            if (m_parser.values(*option).size() > 1)
                return usage(QStringLiteral("Die Option --%1 bitte nur einmal angeben.").arg(option->names().last()));
        }
        return std::nullopt;
    }

    // The default is the bare word file name, so it is looked up in the working directory.
    QString wordFile() const
    {
        return m_parser.isSet(m_file) ? m_parser.value(m_file) : QString::fromLatin1(WordFile::kFileName);
    }
    // The word file must be there; false with the reason told.
    bool wordFileThere()
    {
        // A folder or a missing path both fail this test.
        if (QFileInfo(wordFile()).isFile())
            return true;
        say(storemessages::wordFileMissing(wordFile()));
        return false;
    }

    // Public so that each command can add its own option and read values directly.
    QCommandLineParser m_parser;
    const QString m_command;
    QIODevice &m_out;

private:
    QIODevice &m_err;
    // No description is given because the help text is written in full from kDueHelp or kTestHelp.
    const QCommandLineOption m_help{{"h", "help"}, {}};
    const QCommandLineOption m_file{"file", {}, "WORTDATEI"};
};

// The due words as a list: the list export's line of each word with the day
// it is due since behind it.
QByteArray dueList(const schedule::DueToday &due)
{
    // A fresh writer holds only the header line.
    ListWriter writer;
    QByteArray out = writer.bytes();
    // Drops the header's two-byte line end so the extra column title and a new line end can
    // follow.
    out.chop(2);
    out += QByteArrayLiteral(";fällig seit\r\n");
    // records and due run in step: index i of both belongs to the same word.
    for (qsizetype i = 0; i < due.records.size(); ++i) {
        // Cleared before each word so data() holds that word's line alone; size() - 2 cuts its
        // line end so the date column can join it.
        writer.clear();
        writer.add(due.records.at(i));
        // The ISO form is digits and dashes only, so toLatin1 loses nothing.
        out += QByteArray(writer.data(), writer.size() - 2) + ';'
             + due.due.at(i).dueSince.toString(Qt::ISODate).toLatin1() + "\r\n";
    }
    return out;
}

QString germanDate(QDate date)
{
    // Day and month with leading zeros, as the messages show them to the user.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

int runDueCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    Call call("faellig", output, errors);
    const QCommandLineOption day("am", {}, "JJJJ-MM-TT");
    call.m_parser.addOption(day);
    if (const std::optional<int> ended = call.parse(arguments, kDueHelp, {&day}))
        return *ended;
    // One positional argument is the command name itself, so any second one is surplus.
    if (call.m_parser.positionalArguments().size() > 1)
        return call.usage(QStringLiteral("Zu viele Angaben: „%1“.")
                              .arg(call.m_parser.positionalArguments().mid(1).join(u' ')));
    // Today by the local clock, unless --am gives another day.
    QDate today = QDate::currentDate();
    if (call.m_parser.isSet(day)) {
        // Only the yyyy-MM-dd form is accepted; anything else is a usage error with exit code 2.
        today = QDate::fromString(call.m_parser.value(day), Qt::ISODate);
        if (!today.isValid())
            return call.usage(QStringLiteral("„%1“ ist kein Tag der Form JJJJ-MM-TT.").arg(call.m_parser.value(day)));
    }
    // Checked after all argument checks, so a wrong call is reported as a usage error even when
    // the word file is missing too.
    if (!call.wordFileThere())
        return Refused;
    try {
        const schedule::DueToday due = schedule::readDueToday(call.wordFile(), today);
        const QByteArray list = dueList(due);
        // A short write is reported as a refusal, quoting the device's own error text.
        if (output.write(list) != list.size()) {
            call.say(QStringLiteral("Die Liste ließ sich nicht vollständig auf die Standardausgabe schreiben: %1")
                         .arg(output.errorString()));
            return Refused;
        }
        // An empty list still prints its header on the output; the note that nothing is due goes
        // to the error device and the exit stays Success.
        if (due.due.isEmpty())
            call.say(call.m_parser.isSet(day) ? QStringLiteral("Am %1 ist nichts fällig.").arg(germanDate(today))
                                              : QStringLiteral("Heute ist nichts fällig."));
        return Success;
    } catch (const FileError &error) {
        call.say(error.description());
        return Refused;
    }
}

int runTestDateCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors)
{
    Call call("klassenarbeit", output, errors);
    const QCommandLineOption cancel("absagen", {});
    call.m_parser.addOption(cancel);
    if (const std::optional<int> ended = call.parse(arguments, kTestHelp, {}))
        return *ended;
    // mid(1) drops the command name, leaving the day and, without --absagen, the pages.
    const QStringList given = call.m_parser.positionalArguments().mid(1);
    const bool off = call.m_parser.isSet(cancel);
    // --absagen takes the day alone; otherwise exactly the day and the pages are needed.
    if (given.size() != (off ? 1 : 2))
        return call.usage(off ? QStringLiteral("Bitte nur den Tag angeben: klassenarbeit TT.MM.JJJJ --absagen")
                              : QStringLiteral("Bitte den Tag und die Seiten angeben: klassenarbeit TT.MM.JJJJ 12-15"));
    // Day and month are taken with or without a leading zero; the year needs four digits.
    const QDate date = QDate::fromString(given.at(0), QStringLiteral("d.M.yyyy"));
    if (!date.isValid())
        return call.usage(QStringLiteral("„%1“ ist kein Tag der Form TT.MM.JJJJ.").arg(given.at(0)));
    // The pages stay 0 when a test is called off.
    schedule::TestDate test{date, 0, 0};
    if (!off) {
        // One page, or a range joined by a hyphen or an en dash with optional spaces around it:
        // "12", "12-15" and "12 – 15" all match.
        static const QRegularExpression pages(QStringLiteral("^(\\d+)\\s*(?:[-–]\\s*(\\d+))?$"));
        const QRegularExpressionMatch match = pages.match(given.at(1));
        // toOk starts true so that a single page needs only the first number; fromOk stays false
        // when nothing matched.
        bool fromOk = false, toOk = true;
        if (match.hasMatch()) {
            test.fromPage = match.captured(1).toInt(&fromOk);
            // A single page becomes a range of one, e.g. "12" gives 12 to 12.
            test.toPage = match.captured(2).isEmpty() ? test.fromPage : match.captured(2).toInt(&toOk);
        }
        if (!fromOk || !toOk)
            return call.usage(QStringLiteral("„%1“ sind keine Seiten wie 12-15 oder 12.").arg(given.at(1)));
        // A reversed range is put in order: "15-12" becomes 12 to 15.
        if (test.fromPage > test.toPage)
            std::swap(test.fromPage, test.toPage);
    }
    if (!call.wordFileThere())
        return Refused;
    try {
        // False means this computer has no id for the history; errors while writing arrive as
        // FileError instead.
        if (!schedule::recordTestDate(call.wordFile(), test, off)) {
            call.say(QStringLiteral("Dieser Rechner hat keine Kennung für den Lernverlauf (sein Einstellungsordner "
                                    "nimmt keine Datei an); es wurde nichts eingetragen."));
            return Refused;
        }
    } catch (const FileError &error) {
        call.say(error.description() + QStringLiteral(" Es wurde nichts eingetragen."));
        return Refused;
    }
    // The confirmation goes to the error device, so the output device stays empty for this
    // command.
    if (off)
        call.say(QStringLiteral("Die Klassenarbeiten am %1 sind gestrichen.").arg(germanDate(date)));
    else if (test.fromPage == test.toPage)
        call.say(QStringLiteral("Klassenarbeit am %1 über Seite %2 eingetragen.").arg(germanDate(date)).arg(test.fromPage));
    else
        call.say(QStringLiteral("Klassenarbeit am %1 über die Seiten %2 bis %3 eingetragen.")
                     .arg(germanDate(date)).arg(test.fromPage).arg(test.toPage));
    return Success;
}

} // namespace lists
