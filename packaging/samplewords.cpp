// Writes a small sample vocabulary into a folder: "vokabix2.dat" with a few
// textbook pages and some practice history, "import.dat" with two more pages
// for the importer, and "Vokabix2.ini" opening page 10. The screenshots are
// taken over these files.
#include "ansitext.h"
#include "datetime.h"
#include "fileerror.h"
#include "settings.h"
#include "twort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <vector>

namespace {

// One sample word: its textbook page, its Latin form and its German meaning.
struct Entry
{
    int page;
    const char *latin;
    const char *german; // UTF-8
};

// Pages 8 to 16 are in the word file, 17 and 18 only in the import file.
const Entry kWords[] = {
    {8, "amicus", "der Freund"},
    {8, "servus", "der Sklave, der Diener"},
    {8, "villa", "das Landhaus, das Haus"},
    {8, "laborare", "arbeiten, sich anstrengen"},
    {8, "clamare", "rufen, schreien"},
    {8, "ridere", "lachen, auslachen"},
    {8, "sed", "aber, sondern"},
    {8, "iam", "schon, bereits, nun"},
    {9, "dominus", "der Herr"},
    {9, "ancilla", "die Sklavin, die Magd"},
    {9, "ecce", "sieh(e) da!, schau!"},
    {9, "cur", "warum?"},
    {9, "cena", "die Mahlzeit, das Essen"},
    {9, "parare", "(vor)bereiten, erwerben"},
    {9, "intrare", "eintreten, betreten"},
    {9, "exspectare", "warten, erwarten"},
    {10, "forum", "der Marktplatz, das Forum"},
    {10, "templum", "der Tempel"},
    {10, "populus", "das Volk"},
    {10, "videre", "sehen"},
    {10, "audire", "hören"},
    {10, "venire", "kommen"},
    {10, "statim", "sofort"},
    {10, "clamor", "das Geschrei, der Lärm"},
    {11, "puella", "das Mädchen"},
    {11, "puer", "der Junge, der Knabe"},
    {11, "ludus", "die Schule, das Spiel"},
    {11, "magister", "der Lehrer"},
    {11, "discere", "lernen, kennenlernen"},
    {11, "scribere", "schreiben"},
    {11, "legere", "lesen, sammeln"},
    {11, "semper", "immer"},
    {12, "aqua", "das Wasser"},
    {12, "terra", "die Erde, das Land"},
    {12, "bellum", "der Krieg"},
    {12, "pax", "der Friede(n)"},
    {12, "miles", "der Soldat"},
    {12, "pugnare", "kämpfen"},
    {12, "vincere", "siegen, besiegen"},
    {12, "timere", "(sich) fürchten, Angst haben"},
    {13, "urbs", "die Stadt"},
    {13, "porta", "das Tor"},
    {13, "via", "der Weg, die Straße"},
    {13, "navis", "das Schiff"},
    {13, "mare", "das Meer"},
    {13, "navigare", "segeln, mit dem Schiff fahren"},
    {13, "per", "durch"},
    {14, "deus", "der Gott"},
    {14, "dea", "die Göttin"},
    {14, "ara", "der Altar"},
    {14, "orare", "beten, bitten"},
    {14, "credere", "glauben, anvertrauen"},
    {14, "caelum", "der Himmel"},
    {14, "donum", "das Geschenk"},
    {15, "pater", "der Vater"},
    {15, "mater", "die Mutter"},
    {15, "filius", "der Sohn"},
    {15, "filia", "die Tochter"},
    {15, "frater", "der Bruder"},
    {15, "soror", "die Schwester"},
    {15, "amare", "lieben, gern haben"},
    {16, "nox", "die Nacht"},
    {16, "dies", "der Tag"},
    {16, "hora", "die Stunde"},
    {16, "annus", "das Jahr"},
    {16, "hodie", "heute"},
    {16, "saepe", "oft"},
    {16, "numquam", "niemals, nie"},
    {17, "rex", "der König"},
    {17, "regina", "die Königin"},
    {17, "imperium", "der Befehl, die Herrschaft, das Reich"},
    {17, "regere, rego, rexi, rectum", "lenken, leiten, beherrschen"},
    {17, "oppidum", "die Stadt, die Kleinstadt"},
    {18, "mons", "der Berg"},
    {18, "flumen", "der Fluss"},
    {18, "silva", "der Wald"},
    {18, "ager", "der Acker, das Feld, das Gebiet"},
    {18, "longus, a, um", "lang, weit"},
};

// Pages 15 and 16 were typed in but never practised; the earlier pages were
// practised the more the lower their number.
constexpr int kFirstNewPage = 15;
// Words from this page on go into import.dat only and get no history.
constexpr int kFirstImportPage = 17;

// The one word of page 10 whose latest first answer was not right at once, so
// that "Problemfälle üben" on page 10 asks exactly this word.
constexpr const char *kProblemWord = "clamor";

// Derives counts, a result and timestamps from the page and the running index alone, so every run
// writes the same counts and times relative to now. For page 8 and index 0: rounds is 14 and skill
// is 24 % 10 = 4, so Richtig1 = 98/12 = 8, Richtig2 = 70/30 = 2, Richtig3 = 70/45 = 1 and Falsch =
// (14-8-2-1)/2 = 1, all in integer division. Ergebnis is 1 for skill 4 or more, 2 for skill 2 or 3
// and 4 below that.
void addHistory(TWort &word, int index, double now)
{
    const int rounds = 2 * (kFirstNewPage - word.Lektion); // page 8: 14, page 14: 2
    // A fixed pattern, so the files are the same at every run.
    const int skill = (index * 7 + word.Lektion * 3) % 10; // 0 (weak) to 9 (strong)
    word.Richtig1 = quint16(rounds * (3 + skill) / 12);
    word.Richtig2 = quint16(rounds * (9 - skill) / 30);
    word.Richtig3 = quint16(rounds * (9 - skill) / 45);
    word.Falsch = quint16(qMax(0, rounds - word.Richtig1 - word.Richtig2 - word.Richtig3) / 2);
    word.Ergebnis = skill >= 4 ? 1 : skill >= 2 ? 2 : 4;
    // On page 10 the skill pattern is overridden: only kProblemWord gets 4 and every other word
    // gets 1.
    if (word.Lektion == 10)
        word.Ergebnis = qstrcmp(word.Latein.text().constData(), kProblemWord) == 0 ? 4 : 1;
    word.Status = 1;
    // Lower pages were asked longer ago: page 8 at index 0 gives now minus 17.5, and each index
    // step in a group of three moves it back by a further 0.3.
    const double asked = now - (kFirstNewPage - word.Lektion) * 2.5 - (index % 3) * 0.3;
    word.Geuebt = word.Gefragt = asked;
    // The right answer and the day, week and month marks lie 1 before the last question, and the
    // last error 4 before it.
    word.RichtigAm = word.TagMarke = word.WocheMarke = word.MonatMarke = asked - 1.0;
    word.FehlerAm = asked - 4.0;
}

// Writes each record as its raw bytes, sizeof TWort apiece, with no header. QSaveFile replaces the
// file only on a successful commit(), and commit() fails if any write failed, so a failure leaves
// no partial file. An empty vector gives an empty file.
bool writeRecords(const QString &path, const std::vector<TWort> &records)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const TWort &word : records)
        file.write(reinterpret_cast<const char *>(&word), sizeof word);
    return file.commit();
}

} // namespace

// Exits with 2 on wrong usage and 1 on any write error or an existing word file.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: sample_words ORDNER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString wordFile = folder.filePath(QStringLiteral("vokabix2.dat"));
    // A sample must never replace somebody's real words.
    if (QFileInfo::exists(wordFile)) {
        std::fprintf(stderr, "%s gibt es schon; es bleibt unverändert.\n",
                     qPrintable(QDir::toNativeSeparators(wordFile)));
        return 1;
    }

    const double now = datetime::now();
    std::vector<TWort> words;
    std::vector<TWort> imports;
    int index = 0;
    for (const Entry &e : kWords) {
        // Words are dated by page: page 8 was entered at now minus 28 and page 18 at now minus 13.
        const double entered = now - 40.0 + e.page * 1.5;
        TWort word = newWord(e.page, ansi::fromUnicode(QString::fromLatin1(e.latin)),
                             ansi::fromUnicode(QString::fromUtf8(e.german)), {}, entered);
        // Import words skip the history and do not advance the index, which counts only the words
        // in vokabix2.dat.
        if (e.page >= kFirstImportPage) {
            imports.push_back(word);
            continue;
        }
        // Pages 15 and 16 still count in the index but keep the blank history of newWord.
        if (e.page < kFirstNewPage)
            addHistory(word, index, now);
        words.push_back(word);
        ++index;
    }

    Settings settings(folder.filePath(QString::fromLatin1(Settings::kFileName)));
    // Starts from the defaults and changes only the opening page.
    settings.Einstellungen = Settings::defaults();
    settings.Einstellungen.Seite = 10;
    try {
        // Failures of the settings file arrive as FileError and end the run before any word file
        // is written.
        settings.SpeichereOptionen();
    } catch (const FileError &error) {
        std::fprintf(stderr, "Die Einstellungen können nicht geschrieben werden: %s\n", error.what());
        return 1;
    }
    if (!writeRecords(wordFile, words)
        || !writeRecords(folder.filePath(QStringLiteral("import.dat")), imports)) {
        std::fprintf(stderr, "Die Beispieldateien können nicht geschrieben werden.\n");
        return 1;
    }
    std::printf("%zu Wörter in vokabix2.dat, %zu in import.dat\n", words.size(), imports.size());
    return 0;
}
