/*
 * Builds the German texts that the store shows for its errors, warnings and merge reports. Each
 * public function takes paths, error numbers or counts and returns finished text. Many take a
 * reason produced by another message and pass it through sentence(), so it ends in exactly one
 * period before further text follows. The helpers in the unnamed namespaces choose singular or
 * plural by count, cap lists at ten named items and join sentences. The merge and replay reports
 * put their sentences together from optional parts, so zero counts leave no text.
 */
#include "storemessages.h"

#include <QDir>

#include "pagefit.h"
#include "twort.h"
#include "wordcheck.h"
#include "wordmerge.h"

#include <QFileInfo>

#include <cerrno>

namespace storemessages {
namespace {

// So many words a sentence names; the others are counted.
constexpr int kNamed = 10;

// Exactly 1 takes the singular word; every other number, 0 included, takes the plural, as in "0
// Wörter".
QString counted(int n, const char *one, const char *many)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QString::fromUtf8(one))
                  : QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(many));
}

QString quoted(const QString &text)
{
    // Wraps the text in the German low and high quotation marks.
    return QStringLiteral("„%1“").arg(text);
}

// The first ten, then "und 3 weitere".
QString listed(const QStringList &items)
{
    // An empty list gives an empty string. With 13 items, ten are joined by commas and " und 3
    // weitere" follows.
    QString text = items.mid(0, kNamed).join(QStringLiteral(", "));
    if (items.size() > kNamed)
        text += QStringLiteral(" und %1 weitere").arg(items.size() - kNamed);
    return text;
}

QString nameOf(const QString &path)
{
    // Only the last path component, so messages about copies show the file name without its
    // folder.
    return QFileInfo(path).fileName();
}

QString twoFormsSentence(const QList<wordmerge::TwoForms> &words)
{
    // The text starts with "; " because copyTaken and replayReport append it inside their own
    // sentence, before its period.
    QStringList shown;
    for (const wordmerge::TwoForms &word : words)
        shown << QStringLiteral("„%1“ (Seite %2)").arg(word.latin).arg(word.page);
    const int n = int(words.size());
    // n picks both the count and the verb, so one word reads "1 Wort steht" and three read "3
    // Wörter stehen". The list is capped at ten.
    return QStringLiteral("; %1 nun in zwei Fassungen da: %2")
        .arg(n == 1 ? QStringLiteral("1 Wort steht") : QStringLiteral("%1 Wörter stehen").arg(n), listed(shown));
}

QString joinedSentence(const QList<pagefit::OneWord> &words)
{
    QStringList shown;
    for (const pagefit::OneWord &word : words) {
        // The parenthesis stays open so that the note on the changed meaning can go inside it; it
        // is closed when the item is added.
        QString item = QStringLiteral("„%1“ (Seite %2").arg(word.latin).arg(word.page);
        if (!word.otherMeanings.isEmpty()) {
            QStringList others;
            for (const QString &meaning : word.otherMeanings)
                others << quoted(meaning);
            // Several replaced meanings are joined by " und ", as in „a“ und „b“.
            item += QStringLiteral("; Bedeutung jetzt „%1“ statt %2").arg(word.meaning, others.join(QStringLiteral(" und ")));
        }
        shown << item + u')';
    }
    // A single word is named directly; more words go through listed and are capped at ten. An
    // empty list would fall to the plural form with "0 Wörter" and no names, but both callers
    // check for an empty list first.
    if (words.size() == 1)
        return QStringLiteral("1 Wort stand auf seiner Seite mehrmals und ist jetzt ein Wort mit den Übungen "
                              "aller Fassungen: %1.").arg(shown.first());
    return QStringLiteral("%1 Wörter standen auf ihrer Seite mehrmals und sind jetzt je ein Wort mit den Übungen "
                          "aller Fassungen: %2.").arg(words.size()).arg(listed(shown));
}

QString movedSentence(const pagefit::Move &move)
{
    QStringList shown;
    for (const QString &latin : move.latin)
        shown << quoted(latin);
    const int n = int(move.latin.size());
    // Each chained arg fills the lowest free placeholder in order. Two words moved from page 3 to
    // page 5 give "2 Wörter von Seite 3 stehen jetzt auf Seite 5", followed by the page limit and
    // the two quoted words.
    return QStringLiteral("%1 von Seite %2 %3 jetzt auf Seite %4, weil eine Seite höchstens %5 Wörter fasst: %6.")
        .arg(counted(n, "Wort", "Wörter"))
        .arg(move.from)
        .arg(n == 1 ? QStringLiteral("steht") : QStringLiteral("stehen"))
        .arg(move.to)
        .arg(pagefit::kWordsPerPage)
        .arg(listed(shown));
}

// What a merge took, as the parts of "übernommen: …".
QStringList newAndPractised(int added, int practised)
{
    // Zero counts add no part. When both are zero the list is empty: copyTaken then writes "keine
    // neuen Wörter", and replayReport leaves out the "Übernommen" sentence.
    QStringList parts;
    if (added > 0)
        parts << counted(added, "neues Wort", "neue Wörter");
    if (practised > 0)
        parts << counted(practised, "Wort mit Übungen vom anderen Rechner", "Wörter mit Übungen vom anderen Rechner");
    return parts;
}

// Where the words that did not fit now stand, the first ten moves named.
QStringList movedSentences(const QList<pagefit::Move> &moves)
{
    // Each of the first ten moves gets its own sentence. The words of all further moves are added
    // up into a single sentence: with 12 moves whose last two carry 1 and 2 words, it reads "3
    // weitere Wörter stehen jetzt auf anderen Seiten".
    QStringList sentences;
    for (const pagefit::Move &move : moves.mid(0, kNamed))
        sentences << movedSentence(move);
    if (moves.size() > kNamed) {
        int more = 0;
        for (const pagefit::Move &move : moves.mid(kNamed))
            more += int(move.latin.size());
        sentences << QStringLiteral("%1 %2 jetzt auf anderen Seiten, weil ihre Seite voll war.")
                         .arg(counted(more, "weiteres Wort", "weitere Wörter"))
                         .arg(more == 1 ? QStringLiteral("steht") : QStringLiteral("stehen"));
    }
    return sentences;
}

} // namespace

QString sentence(const QString &text)
{
    // Adds a period only where the text lacks one, so a reason that already ends in a period does
    // not get a second one.
    return text.endsWith(u'.') ? text : text + u'.';
}

QString errorWords(int errorNumber)
{
    // Returns a short phrase without a final period, meant for use inside a longer sentence.
    // EACCES and EPERM share one wording, as do EBUSY and ETXTBSY. Any other number becomes
    // "Fehler Nr." followed by the number.
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("Auf dem Datenträger ist kein Platz mehr");
    case EACCES:
    case EPERM:
        return QStringLiteral("Die Berechtigung fehlt");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt");
#ifdef EDQUOT  // Windows tells a full quota as ENOSPC
    case EDQUOT:
        return QStringLiteral("Der Speicherplatz, der Ihnen zusteht, ist aufgebraucht");
#endif
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden");
    case EIO:
        return QStringLiteral("Der Datenträger meldet einen Fehler beim Lesen oder Schreiben");
    case EISDIR:
        return QStringLiteral("Das ist ein Ordner");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang");
    case ELOOP:
        return QStringLiteral("Zu viele Verknüpfungen führen im Kreis oder hintereinander");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei wird gerade benutzt");
    case EFBIG:
        return QStringLiteral("Die Datei wird zu groß für den Datenträger");
    case ENOTDIR:
        return QStringLiteral("Im Pfad steht eine Datei, wo ein Ordner sein müsste");
    default:
        return QStringLiteral("Fehler Nr. %1").arg(errorNumber);
    }
}

QString describe(const QString &path, int errorNumber)
{
    // QFileInfo asks the file system when the message is built, so the folder checks below show
    // the state at that moment, not the state at the time of the failure.
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    switch (errorNumber) {
    case ENOSPC:
        if (info.exists() && !info.isFile() && !info.isDir())  // a device, such as /dev/full
            return QStringLiteral("„%1“ ist voll.").arg(path);
        // A path that is itself a folder is named as it stands; for any other path its parent
        // folder is named.
        return QStringLiteral("Der Ordner „%1“ ist voll.").arg(info.isDir() ? info.absoluteFilePath() : folder);
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Der Speicherplatz, der Ihnen im Ordner „%1“ zusteht, ist aufgebraucht.")
            .arg(info.isDir() ? info.absoluteFilePath() : folder);
#endif
    case EFBIG:
        return QStringLiteral("„%1“ wird zu groß für den Datenträger.").arg(path);
    case EISDIR:
        return QStringLiteral("„%1“ ist ein Ordner.").arg(path);
    case EACCES:
    case EPERM:
        return QStringLiteral("Für „%1“ fehlt die Berechtigung.").arg(path);
    case ENOENT:
        // ENOENT tells a missing folder apart from a missing file in an existing folder.
        if (!QFileInfo(folder).isDir())
            return QStringLiteral("Den Ordner „%1“ gibt es nicht.").arg(folder);
        return QStringLiteral("„%1“ gibt es nicht.").arg(path);
    case ENOTDIR:
        return QStringLiteral("Im Pfad „%1“ steht eine Datei, wo ein Ordner sein müsste.").arg(path);
    case EROFS:
        return QStringLiteral("„%1“ liegt auf einem schreibgeschützten Datenträger.").arg(path);
    case ENAMETOOLONG:
        return QStringLiteral("Der Name „%1“ ist zu lang.").arg(path);
    case ELOOP:
        return QStringLiteral("Der Pfad „%1“ führt über zu viele Verknüpfungen.").arg(path);
    case EIO:
        return QStringLiteral("Beim Zugriff auf „%1“ meldet der Datenträger einen Fehler.").arg(path);
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("„%1“ wird gerade benutzt.").arg(path);
    default:
        // Errors without a wording of their own get the path followed by the phrase from
        // errorWords.
        return QStringLiteral("„%1“: %2.").arg(path, errorWords(errorNumber));
    }
}

QString cannotOpen(const QString &name, int errorNumber)
{
    // A missing file gets its own sentence; every other error appends the errorWords phrase.
    if (errorNumber == ENOENT)
        return QStringLiteral("Die Datei „%1“ wurde nicht gefunden.").arg(name);
    return QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden: %2.").arg(name, errorWords(errorNumber));
}

QString busy()
{
    return QStringLiteral("Die Wörterdatei wird gerade von einem anderen Programm "
                          "geändert. Bitte versuchen Sie es gleich noch einmal.");
}

QString leftoverLock(const QString &lockPath, const QString &owner)
{
    return QStringLiteral("Die Sperrdatei „%1“ hat ein abgebrochener Lauf des Benutzers „%2“ "
                          "hinterlassen, und sie lässt sich nicht entfernen. Bitte lassen Sie sie "
                          "von diesem Benutzer oder der Verwaltung des Rechners löschen.")
        .arg(lockPath, owner);
}

QString noLockPossible(const QString &folder)
{
    return QStringLiteral("Im Ordner „%1“ dürfen keine Dateien angelegt werden, und die Wörterdatei "
                          "lässt sich nicht sperren; es wurde nichts geändert.")
        .arg(folder);
}

QString nothingChanged(const QString &text)
{
    // sentence() keeps the joined text from ending up with two periods.
    return sentence(text) + QStringLiteral(" Es wurde nichts geändert.");
}

QString writeProtected(const QString &path, bool wordFile)
{
    // wordFile only picks between "Datei" and "Wörterdatei"; the rest of the text is the same.
    if (!wordFile)
        return nothingChanged(QStringLiteral("Die Datei „%1“ ist schreibgeschützt.").arg(path));
    return nothingChanged(QStringLiteral("Die Wörterdatei „%1“ ist schreibgeschützt.").arg(path));
}

QString otherOwner(const QString &path)
{
    return QStringLiteral("Die Datei „%1“ gehört einem anderen Benutzer. Sie wird nicht ersetzt, damit "
                          "er sie weiter öffnen kann; es wurde nichts geändert.")
        .arg(path);
}

QString fullDisk()
{
    return QStringLiteral("Auf dem Datenträger ist kein Platz mehr; die Wörterdatei ist unverändert.");
}

QString wordFileUnchanged(const QString &reason)
{
    return sentence(reason) + QStringLiteral(" Die Wörterdatei ist unverändert.");
}

QString shrankWhileSaving()
{
    return QStringLiteral("Die Wörterdatei wurde während des Speicherns kürzer.");
}

QString unconfirmed(const QString &reason)
{
    // The reason is given a final period so that "Bitte prüfen Sie" starts a new sentence after
    // it.
    return QStringLiteral("Die Wörterdatei wurde gespeichert, aber das System hat nicht bestätigt, "
                          "dass sie sicher auf dem Datenträger steht: %1 Bitte prüfen Sie den "
                          "Datenträger.")
        .arg(sentence(reason));
}

QString backupFailed(const QString &backupFolder, const QString &reason)
{
    // The text itself says that the change is still being saved after the backup has failed.
    return QStringLiteral("Die tägliche Sicherung der Wörterdatei in den Ordner „%1“ ist nicht "
                          "gelungen: %2 Ihre Änderung wird trotzdem gespeichert. Bitte prüfen Sie, "
                          "ob der Ordner beschreibbar ist und der Datenträger genug Platz hat.")
        .arg(backupFolder, sentence(reason));
}

QString folderNotMade(const QString &folder)
{
    return QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(folder);
}

QString settingsNotSaved(const QString &path, const QString &reason)
{
    // Called by Settings::SpeichereOptionen when the error text does not already name the settings
    // file.
    return QStringLiteral("Die Einstellungen konnten nicht in „%1“ gespeichert werden: %2")
        .arg(path, sentence(reason));
}

QString journalKeptAside(const QString &wordFile, const QString &keptJournal, bool damaged)
{
    // damaged picks between a backup that was not applied because it is damaged and one that was
    // kept because the word file has changed since.
    if (damaged)
        return QStringLiteral("Die Sicherung einer abgebrochenen Änderung der Wörterdatei „%1“ ist "
                              "beschädigt und wurde nicht angewandt; sie liegt zur Prüfung in „%2“.")
            .arg(wordFile, keptJournal);
    return QStringLiteral("Eine abgebrochene Änderung der Wörterdatei „%1“ wurde nicht zurückgenommen, "
                          "weil die Datei seither anders verändert wurde; ihre Sicherung liegt zur "
                          "Prüfung in „%2“.")
        .arg(wordFile, keptJournal);
}

QString journalStuck(const QString &journal, const QString &wordFile, int errorNumber)
{
    // The error phrase goes in parentheses, inside the sentence.
    return QStringLiteral("Die Sicherung „%1“ einer früheren Änderung der Wörterdatei „%2“ lässt sich "
                          "nicht entfernen (%3); solange sie da ist, wird die Wörterdatei nicht an Ort "
                          "und Stelle geändert. Bitte entfernen Sie die Sicherung.")
        .arg(journal, wordFile, errorWords(errorNumber));
}

QString rollBackFailed(const QString &wordFile, int errorNumber)
{
    return QStringLiteral("Eine abgebrochene Änderung der Wörterdatei „%1“ konnte nicht zurückgenommen "
                          "werden: %2. Ihre Sicherung bleibt und wird beim nächsten Start wieder "
                          "angewandt.")
        .arg(wordFile, errorWords(errorNumber));
}

QString changeCutOff(const QString &wordFile, int errorNumber)
{
    return QStringLiteral("Die Wörterdatei „%1“ konnte nicht vollständig geschrieben und auch nicht "
                          "zurückgesetzt werden: %2. Der alte Inhalt ist gesichert und wird bei der "
                          "nächsten Änderung oder beim nächsten Start wiederhergestellt.")
        .arg(wordFile, errorWords(errorNumber));
}

QString pendingForReading(const QString &wordFile, const QString &reason)
{
    return QStringLiteral("Die Wörterdatei „%1“ wird nicht gelesen, weil eine abgebrochene Änderung "
                          "noch nicht zurückgenommen ist: %2")
        .arg(wordFile, sentence(reason));
}

QString noWholeAsideFile(const QString &wordFile)
{
    return QStringLiteral("Die Wörterdatei „%1“ fehlt, und keine der daneben zur Seite gelegten "
                          "Fassungen ist vollständig")
        .arg(wordFile);
}

QString asideFilesKept(const QString &wordFile, const QStringList &kept)
{
    QStringList names;
    for (const QString &path : kept)
        names << QStringLiteral("„%1“").arg(path);
    return QStringLiteral("Neben der Wörterdatei „%1“ liegen ältere Fassungen mit Wörtern, die in ihr "
                          "fehlen; sie bleiben zur Prüfung liegen: %2.")
        .arg(wordFile, names.join(QStringLiteral(", ")));
}

QString consistency()
{
    return QStringLiteral("Interner Programmierungsfehler in der Funktion SpeichereWoerter. "
                          "Fehler: Doppelte Wörter müssten doch bereits entfernt sein!");
}

QString pageTooLong(qint32 page, int capacity)
{
    // Both %2 markers are filled by the single arg(capacity): with page 7 and a capacity of 30,
    // both read 30.
    return QStringLiteral("Die Seite %1 hat mehr als %2 Wörter. Es werden nur die ersten %2 Wörter "
                          "verwendet; die übrigen bleiben unverändert in der Wörterdatei.")
        .arg(page)
        .arg(capacity);
}

QString tailMovedAside(const QString &wordFile, qint64 bytes, const QString &restFile)
{
    // bytes is the size, in bytes, of the incomplete tail that was moved to restFile.
    return QStringLiteral("Die Wörterdatei „%1“ endete mit einem unvollständigen Eintrag. "
                          "Die letzten %2 Bytes wurden in die Datei „%3“ verschoben; "
                          "alle vollständigen Einträge sind erhalten.")
        .arg(wordFile)
        .arg(bytes)
        .arg(restFile);
}

QString endsInsideRecord()
{
    return QStringLiteral("Lesefehler: Die Wörterdatei endet mitten in einem Eintrag.");
}

QString notOpen()
{
    return QStringLiteral("Die Wörterdatei ist nicht geöffnet.");
}

QString badPosition()
{
    return QStringLiteral("Ungültige Position in der Wörterdatei.");
}

QString startRollBackFailed(const QString &wordFile, const QString &reason)
{
    return QStringLiteral("Eine abgebrochene Änderung der Wörterdatei „%1“ konnte nicht zurückgenommen "
                          "werden: %2 Bitte prüfen Sie den Datenträger und starten Sie Vokabix2 dann "
                          "noch einmal.")
        .arg(wordFile, sentence(reason));
}

QString startRepairFailed(StartStep step, const QString &file, const QString &restFile,
                          const QString &reason, bool tailKept)
{
    // The cause, the advice to retry and the note that nothing changed are built once and shared
    // by the cases below.
    const QString cause = sentence(reason);
    const QString retry = QStringLiteral("Bitte sorgen Sie dafür, dass der Ordner beschreibbar ist "
                                         "und der Datenträger genug Platz hat, und starten Sie "
                                         "Vokabix2 dann noch einmal.");
    const QString unchanged = QStringLiteral("Es wurde nichts verändert.");
    switch (step) {
    // The Lock case uses neither restFile nor reason.
    case StartStep::Lock:
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag, der vor "
                              "dem Start abgetrennt werden muss. Das geht jetzt nicht: Ein anderes "
                              "Programm (etwa Seitenimport) ändert die Wörterdatei gerade und ist "
                              "auch nach längerem Warten nicht fertig. Bitte warten Sie, bis es "
                              "fertig ist, und starten Sie Vokabix2 dann noch einmal. %2")
            .arg(file, unchanged);
    case StartStep::Rest:
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag. Er "
                              "konnte nicht in die Datei „%2“ gesichert werden: %3 %4 %5")
            .arg(file, restFile, cause, retry, unchanged);
    case StartStep::Cut:
        // tailKept is read only in the Cut case: it tells whether the tail was already saved to
        // restFile before cutting it off failed.
        if (tailKept)
            return QStringLiteral("Der unvollständige Eintrag am Ende der Wörterdatei „%1“ wurde in "
                                  "die Datei „%2“ gesichert, konnte aber nicht aus der Wörterdatei "
                                  "entfernt werden: %3 %4 Die Wörterdatei selbst ist unverändert.")
                .arg(file, restFile, cause, retry);
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag, der "
                              "nicht abgetrennt werden konnte: %2 %3 %4")
            .arg(file, cause, retry, unchanged);
    case StartStep::Reopen:
        // Reopen leaves the switch for the final return, which also covers any step value not
        // listed here.
        break;
    }
    return QStringLiteral("Der unvollständige Eintrag am Ende der Wörterdatei „%1“ wurde in die "
                          "Datei „%2“ verschoben, danach konnte die Wörterdatei nicht wieder "
                          "geöffnet werden: %3 Bitte starten Sie Vokabix2 noch einmal.")
        .arg(file, restFile, cause);
}

QString historyNotWritten(const QString &path, const QString &reason)
{
    // Only this message shows the path with the platform's native separators, such as backslashes
    // on Windows; the others show paths as given.
    return QStringLiteral("Der Lernverlauf „%1“ kann nicht fortgeschrieben werden: %2 Die Wörter werden ohne ihn "
                          "gespeichert; der Verlauf zeigt diese Übungen nicht.")
        .arg(QDir::toNativeSeparators(path), sentence(reason));
}

QString mergeHeading()
{
    return QStringLiteral("Die Wörterdatei war auf zwei Rechnern verändert worden.");
}

QString copyUnreadable(const QString &reason)
{
    // The reason is placed in parentheses without going through sentence().
    return QStringLiteral("Sie lässt sich nicht lesen (%1).").arg(reason);
}

QString copyNotWholeRecords()
{
    return QStringLiteral("Sie ist beschädigt: Ihre Größe ist kein Vielfaches von %1 Bytes.").arg(kRecordSize);
}

QString copyHoldsNoWord()
{
    return QStringLiteral("Sie enthält kein einziges Wort und ist daher keine Wörterdatei.");
}

QString copyDamaged(const wordcheck::Finding &finding)
{
    // finding.record + 1 is shown, so record 0 reads as the 1st entry.
    const QString entry = QStringLiteral("Sie ist beschädigt: Ihr %1. Eintrag").arg(finding.record + 1);
    switch (finding.fault) {
    case wordcheck::Fault::Page:
        return QStringLiteral("%1 steht auf Seite %2; Seiten gehen von %3 bis %4.")
            .arg(entry)
            .arg(finding.page)
            .arg(wordcheck::kLowestPage)
            .arg(wordcheck::kHighestPage);
    case wordcheck::Fault::Text:
        return QStringLiteral("%1 enthält einen Text mit Steuerzeichen oder mit mehr als %2 Zeichen.")
            .arg(entry)
            .arg(ShortString::kCapacity);
    case wordcheck::Fault::Practice:
        return QStringLiteral("%1 hat Übungszahlen, die beim Üben nicht entstehen.").arg(entry);
    case wordcheck::Fault::Moment:
        return QStringLiteral("%1 hat einen Zeitpunkt, der kein Datum zwischen 1899 und 9999 ist.").arg(entry);
    case wordcheck::Fault::None:
        break;
    }
    // Fault::None gives an empty string.
    return {};
}

QString wordFileUnreadable(const QString &wordFile, const QString &reason)
{
    return QStringLiteral("Die Wörterdatei „%1“ lässt sich nicht lesen: %2.").arg(wordFile, reason);
}

QString wordFileEndsIncomplete(const QString &wordFile)
{
    return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag. Bitte starten Sie "
                          "Vokabix2 einmal; danach lässt sich die Kopie übernehmen.")
        .arg(wordFile);
}

QString wordFileMissing(const QString &wordFile)
{
    return QStringLiteral("Die Wörterdatei „%1“ gibt es nicht.").arg(wordFile);
}

QString copyTaken(const QString &copy, const wordmerge::Counts &c, const pagefit::Report &fit)
{
    // Builds one "übernommen" sentence from the counts, with the two-forms note appended before
    // its period, then adds the joined and moved sentences, all separated by spaces. With added 2,
    // practised 0 and otherRecords 1 it begins "Aus „x“ wurden übernommen: 2 neue Wörter, 1
    // weiterer Eintrag."
    QStringList parts = newAndPractised(c.added, c.practised);
    if (c.otherRecords > 0)
        parts << counted(c.otherRecords, "weiterer Eintrag", "weitere Einträge");
    QString text = QStringLiteral("Aus „%1“ wurden übernommen: ").arg(nameOf(copy));
    text += parts.isEmpty() ? QStringLiteral("keine neuen Wörter") : parts.join(QStringLiteral(", "));
    if (!c.twoForms.isEmpty())
        text += twoFormsSentence(c.twoForms);
    QStringList sentences{text + u'.'};
    if (!fit.joined.isEmpty())
        sentences << joinedSentence(fit.joined);
    // No moves add no sentence.
    sentences << movedSentences(fit.moved);
    return sentences.join(u' ');
}

QString copyReplayed(const QString &copy)
{
    return QStringLiteral("„%1“ wurde mit dem Lernverlauf aller Rechner zusammengeführt.").arg(nameOf(copy));
}

QString replayReport(const ReplayCounts &c)
{
    // Every sentence below is optional, so all-zero counts with no flags set give an empty string.
    QStringList parts = newAndPractised(c.added, c.practised);
    if (c.changed > 0)
        parts << counted(c.changed, "geändertes Wort", "geänderte Wörter");
    if (c.deleted > 0)
        parts << counted(c.deleted, "auf einem anderen Rechner gelöschtes Wort", "auf einem anderen Rechner gelöschte Wörter");
    QStringList sentences;
    if (!parts.isEmpty())
        sentences << QStringLiteral("Übernommen: %1.").arg(parts.join(QStringLiteral(", ")));
    if (c.exact)
        sentences << QStringLiteral("Die Übungen aller Rechner sind dabei genau zusammengezählt.");
    if (c.back > 0)
        sentences << QStringLiteral("%1 wieder da, weil %2 nach dem Löschen auf einem anderen Rechner geübt oder "
                                    "geändert %3.")
                         .arg(c.back == 1 ? QStringLiteral("1 gelöschtes Wort ist")
                                          : QStringLiteral("%1 gelöschte Wörter sind").arg(c.back),
                              c.back == 1 ? QStringLiteral("es") : QStringLiteral("sie"),
                              c.back == 1 ? QStringLiteral("wurde") : QStringLiteral("wurden"));
    if (c.ahead > 0)
        sentences << QStringLiteral("Bei %1 zeigte eine Fassung mehr Übungen, als der Lernverlauf kennt (sein Verlauf "
                                    "ist noch nicht angekommen, oder ein Rechner hat eine ältere Version); dort gilt "
                                    "die größere Zahl.")
                         .arg(counted(c.ahead, "Wort", "Wörtern"));
    if (c.withoutHistory) {
        QString text = QStringLiteral("Für Wörter ohne Lernverlauf (aus einer älteren Wörterdatei oder von einem "
                                      "Rechner mit einer älteren Version) gilt wie bisher: von jeder Übungszahl die "
                                      "größere");
        // Here the two-forms note is added only when withoutHistory is set, inside that sentence.
        if (!c.twoForms.isEmpty())
            text += twoFormsSentence(c.twoForms);
        sentences << text + u'.';
    }
    if (!c.oneWord.isEmpty())
        sentences << joinedSentence(c.oneWord);
    sentences << movedSentences(c.moved);
    // Any empty sentence is removed so that joining leaves no double spaces.
    sentences.removeAll(QString());
    return sentences.join(u' ');
}

QString copyBroughtNothing(const QString &copy)
{
    return QStringLiteral("„%1“ enthielt nichts, was nicht schon in der Wörterdatei stand.").arg(nameOf(copy));
}

QString copyNotMoved(const QString &copy, const QString &reason, bool remembered)
{
    // remembered picks the ending: either the copy will not be merged again, or it will be merged
    // again next time, with the warning that words deleted before then would come back.
    const QString head = QStringLiteral("„%1“ ließ sich nicht in den Ordner „Sicherungen“ verschieben: %2")
                             .arg(nameOf(copy), sentence(reason));
    if (remembered)
        return head + QStringLiteral(" Sie wird nicht noch einmal übernommen; bitte verschieben oder löschen Sie "
                                     "sie selbst.");
    return head + QStringLiteral(" Sie wird beim nächsten Mal noch einmal übernommen, und Wörter, die Sie bis "
                                 "dahin löschen, kämen dabei wieder; bitte verschieben oder löschen Sie sie selbst.");
}

QString copiesMoved(int count)
{
    // Exactly 1 takes the singular; every other count, 0 included, takes the plural.
    if (count == 1)
        return QStringLiteral("Die Kopie liegt jetzt in „Sicherungen“.");
    return QStringLiteral("Die Kopien liegen jetzt in „Sicherungen“.");
}

QString copyMergedBefore(const QString &copy, const QString &moveProblem)
{
    // An empty moveProblem means the copy was moved into "Sicherungen".
    if (moveProblem.isEmpty())
        return QStringLiteral("„%1“ war schon früher übernommen worden und liegt jetzt in „Sicherungen“.")
            .arg(nameOf(copy));
    return QStringLiteral("„%1“ war schon früher übernommen worden und wird nicht noch einmal übernommen. Sie "
                          "lässt sich weiter nicht in den Ordner „Sicherungen“ verschieben: %2 Bitte verschieben "
                          "oder löschen Sie sie selbst.")
        .arg(nameOf(copy), sentence(moveProblem));
}

QString copyRefused(const QString &copy, const QString &problem)
{
    return QStringLiteral("Die Kopie „%1“ wurde nicht übernommen: %2 Sie bleibt, wo sie ist.")
        .arg(nameOf(copy), sentence(problem));
}

QString copyIsWordFile(const QString &copy)
{
    // Shows the full path as given, not just the file name.
    return QStringLiteral("„%1“ ist die Wörterdatei selbst und keine Kopie von ihr; sie wurde übersprungen.")
        .arg(copy);
}

QString copyGone(const QString &copy, bool inBackups)
{
    // inBackups picks between a copy already taken over into "Sicherungen" and one that has
    // disappeared.
    if (inBackups)
        return QStringLiteral("„%1“ hat inzwischen ein anderes Programm übernommen; sie liegt schon in "
                              "„Sicherungen“.")
            .arg(nameOf(copy));
    return QStringLiteral("„%1“ ist inzwischen verschwunden, bevor sie übernommen werden konnte.").arg(nameOf(copy));
}

QString mergeAtStartFailed(const QString &wordFile, const QString &reason)
{
    return QStringLiteral("Neben der Wörterdatei „%1“ liegen Konfliktkopien eines anderen Rechners, die jetzt "
                          "nicht übernommen werden konnten: %2 Sie bleiben, wo sie sind, und werden beim nächsten "
                          "Start noch einmal geprüft.")
        .arg(wordFile, sentence(reason));
}

QString nearMissCopies(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names)
        shown << quoted(name);
    // The verbs follow the number of names, and the list is capped at ten.
    return QStringLiteral("Neben der Wörterdatei %1 wie eine Kopie von ihr, %2 aber nicht von selbst übernommen: "
                          "%3. Stehen darin Wörter vom anderen Rechner, übernehmen Sie sie mit "
                          "„vokabix2-liste merge NAME“.")
        .arg(names.size() == 1 ? QStringLiteral("heißt eine Datei") : QStringLiteral("heißen Dateien"),
             names.size() == 1 ? QStringLiteral("wird") : QStringLiteral("werden"), listed(shown));
}

QString namedCopyMissing(const QString &copy)
{
    return QStringLiteral("Die Kopie „%1“ gibt es nicht; es wurde nichts geschrieben.").arg(copy);
}

QString onlyTheWordFileNamed(const QString &wordFile)
{
    return QStringLiteral("„%1“ ist die Wörterdatei selbst; übernommen werden Kopien von ihr. Es wurde nichts "
                          "geschrieben.")
        .arg(wordFile);
}

QString noConflictCopy(const QString &wordFile)
{
    return QStringLiteral("Neben „%1“ liegt keine Konfliktkopie; es gibt nichts zu übernehmen.").arg(wordFile);
}

QString wordFileNotOpened(const QString &wordFile)
{
    return QStringLiteral("Die Wörterdatei „%1“ kann nicht geöffnet werden.").arg(wordFile);
}

QString nothingWritten()
{
    return QStringLiteral("Es wurde nichts geschrieben.");
}

} // namespace storemessages

namespace storemessages {
namespace {

// "9", "9 und 12", "9, 12 und 14"; the same with quoted texts.
QString joinedWithAnd(const QStringList &items)
{
    // An empty list gives an empty string, and a single item is returned as it is.
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" und ") + items.last();
}

} // namespace

QString pagesChangedMeanwhile(const QList<qint32> &pages)
{
    QStringList numbers;
    for (const qint32 page : pages)
        numbers << QString::number(page);
    // One page takes the singular. Any other count takes the plural with the numbers joined, as in
    // "Die Seiten 9, 12 und 14 waren"; an empty list would give the plural with no numbers.
    if (numbers.size() == 1)
        return QStringLiteral("Die Seite %1 war inzwischen auf einem anderen Rechner oder von einem "
                              "anderen Programm geändert worden; beide Änderungen sind jetzt gespeichert.")
            .arg(numbers.first());
    return QStringLiteral("Die Seiten %1 waren inzwischen auf einem anderen Rechner oder von einem "
                          "anderen Programm geändert worden; beide Änderungen sind jetzt gespeichert.")
        .arg(joinedWithAnd(numbers));
}

QString movedForRoom(qint32 from, qint32 to, const QStringList &latin, int capacity)
{
    // The local list called quoted hides the helper function of the same name, so the quotation
    // marks are added inline here.
    QStringList quoted;
    for (const QString &text : latin)
        quoted << QStringLiteral("„%1“").arg(text);
    // The numbers are turned into strings first so that a single multi-argument arg fills all five
    // markers. Two words moving from page 4 to page 6 with a capacity of 30 read "„a“ und „b“
    // stehen deshalb jetzt auf der Seite 6".
    return QStringLiteral("Auf der Seite %1 haben höchstens %2 Wörter Platz; %3 %4 deshalb jetzt auf "
                          "der Seite %5.")
        .arg(QString::number(from), QString::number(capacity), joinedWithAnd(quoted),
             quoted.size() == 1 ? QStringLiteral("steht") : QStringLiteral("stehen"), QString::number(to));
}

} // namespace storemessages
