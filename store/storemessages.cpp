#include "storemessages.h"

#include <QFileInfo>

#include <cerrno>

namespace storemessages {

QString sentence(const QString &text)
{
    return text.endsWith(u'.') ? text : text + u'.';
}

QString errorWords(int errorNumber)
{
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
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    switch (errorNumber) {
    case ENOSPC:
        if (info.exists() && !info.isFile() && !info.isDir())  // a device, such as /dev/full
            return QStringLiteral("„%1“ ist voll.").arg(path);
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
        return QStringLiteral("„%1“: %2.").arg(path, errorWords(errorNumber));
    }
}

QString cannotOpen(const QString &name, int errorNumber)
{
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
    return sentence(text) + QStringLiteral(" Es wurde nichts geändert.");
}

QString writeProtected(const QString &path, bool wordFile)
{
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
    return QStringLiteral("Die Wörterdatei wurde gespeichert, aber das System hat nicht bestätigt, "
                          "dass sie sicher auf dem Datenträger steht: %1 Bitte prüfen Sie den "
                          "Datenträger.")
        .arg(sentence(reason));
}

QString backupFailed(const QString &backupFolder, const QString &reason)
{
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
    return QStringLiteral("Die Einstellungen konnten nicht in „%1“ gespeichert werden: %2")
        .arg(path, sentence(reason));
}

QString journalKeptAside(const QString &wordFile, const QString &keptJournal, bool damaged)
{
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
    return QStringLiteral("Die Seite %1 hat mehr als %2 Wörter. Es werden nur die ersten %2 Wörter "
                          "verwendet; die übrigen bleiben unverändert in der Wörterdatei.")
        .arg(page)
        .arg(capacity);
}

QString tailMovedAside(const QString &wordFile, qint64 bytes, const QString &restFile)
{
    return QStringLiteral("Die Wörterdatei „%1“ endete mit einem unvollständigen Eintrag. "
                          "Die letzten %2 Bytes wurden in die Datei „%3“ verschoben; "
                          "alle vollständigen Einträge sind erhalten.")
        .arg(wordFile)
        .arg(bytes)
        .arg(restFile);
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
    const QString cause = sentence(reason);
    const QString retry = QStringLiteral("Bitte sorgen Sie dafür, dass der Ordner beschreibbar ist "
                                         "und der Datenträger genug Platz hat, und starten Sie "
                                         "Vokabix2 dann noch einmal.");
    const QString unchanged = QStringLiteral("Es wurde nichts verändert.");
    switch (step) {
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
        if (tailKept)
            return QStringLiteral("Der unvollständige Eintrag am Ende der Wörterdatei „%1“ wurde in "
                                  "die Datei „%2“ gesichert, konnte aber nicht aus der Wörterdatei "
                                  "entfernt werden: %3 %4 Die Wörterdatei selbst ist unverändert.")
                .arg(file, restFile, cause, retry);
        return QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag, der "
                              "nicht abgetrennt werden konnte: %2 %3 %4")
            .arg(file, cause, retry, unchanged);
    case StartStep::Reopen:
        break;
    }
    return QStringLiteral("Der unvollständige Eintrag am Ende der Wörterdatei „%1“ wurde in die "
                          "Datei „%2“ verschoben, danach konnte die Wörterdatei nicht wieder "
                          "geöffnet werden: %3 Bitte starten Sie Vokabix2 noch einmal.")
        .arg(file, restFile, cause);
}

} // namespace storemessages

namespace storemessages {
namespace {

// "9", "9 und 12", "9, 12 und 14"; the same with quoted texts.
QString listed(const QStringList &items)
{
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
    if (numbers.size() == 1)
        return QStringLiteral("Die Seite %1 war inzwischen auf einem anderen Rechner oder von einem "
                              "anderen Programm geändert worden; beide Änderungen sind jetzt gespeichert.")
            .arg(numbers.first());
    return QStringLiteral("Die Seiten %1 waren inzwischen auf einem anderen Rechner oder von einem "
                          "anderen Programm geändert worden; beide Änderungen sind jetzt gespeichert.")
        .arg(listed(numbers));
}

QString movedForRoom(qint32 from, qint32 to, const QStringList &latin, int capacity)
{
    QStringList quoted;
    for (const QString &text : latin)
        quoted << QStringLiteral("„%1“").arg(text);
    return QStringLiteral("Auf der Seite %1 haben höchstens %2 Wörter Platz; %3 %4 deshalb jetzt auf "
                          "der Seite %5.")
        .arg(QString::number(from), QString::number(capacity), listed(quoted),
             quoted.size() == 1 ? QStringLiteral("steht") : QStringLiteral("stehen"), QString::number(to));
}

QString cutOffRecord()
{
    return QStringLiteral("Lesefehler: Die Wörterdatei endet mitten in einem Eintrag.");
}

} // namespace storemessages
