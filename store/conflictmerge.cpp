#include "conflictmerge.h"

#include "conflictcopies.h"
#include "dailybackup.h"
#include "fileerror.h"
#include "osfile.h"
#include "storemessages.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <vector>

namespace conflictmerge {
namespace {

constexpr int kNamedForms = 10;

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A file's bytes, mapped into memory where the system can (no copy of tens
// of megabytes), read otherwise.
class WholeFile
{
public:
    explicit WholeFile(const QString &path)
    {
        m_handle = osfile::open(path, osfile::Mode::ReadOnly);
        if (m_handle == osfile::kNoHandle) {
            m_error = osfile::lastError();
            return;
        }
        const qint64 size = osfile::size(m_handle);
        if (size < 0) {
            m_error = osfile::lastError();
            return;
        }
        if (const char *mapped = osfile::map(m_handle, size)) {
            m_mapped = mapped;
            m_mappedSize = size;
            m_bytes = QByteArray::fromRawData(mapped, size);
            return;
        }
        QByteArray bytes(size, Qt::Uninitialized);
        const qint64 read = osfile::readAt(m_handle, bytes.data(), size, 0);
        if (read != size) {
            // Shorter than its size: cut while we read, a fault of the disk.
            m_error = read < 0 ? osfile::lastError() : EIO;
            return;
        }
        m_bytes = bytes;
    }
    ~WholeFile()
    {
        m_bytes.clear();
        if (m_mapped)
            osfile::unmap(m_mapped, m_mappedSize);
        if (m_handle != osfile::kNoHandle)
            osfile::close(m_handle);
    }
    WholeFile(const WholeFile &) = delete;
    WholeFile &operator=(const WholeFile &) = delete;

    bool read() const { return m_handle != osfile::kNoHandle && m_error == 0; }
    // Why it could not be read, in German words.
    QString errorString() const { return storemessages::errorWords(m_error ? m_error : EIO); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    osfile::Handle m_handle = osfile::kNoHandle;
    const char *m_mapped = nullptr;
    qint64 m_mappedSize = 0;
    QByteArray m_bytes;
    int m_error = 0;
};

// The reason why a copy is no word file to merge, or nothing.
QString problemOf(const WholeFile &copy)
{
    if (!copy.read())
        return QStringLiteral("Sie lässt sich nicht lesen (%1).").arg(copy.errorString());
    if (copy.bytes().size() % kRecordSize != 0)
        return QStringLiteral("Sie ist beschädigt: Ihre Größe ist kein Vielfaches von %1 Bytes.").arg(kRecordSize);
    if (!wordmerge::isWordFile(copy.bytes()))
        return QStringLiteral("Sie enthält kein einziges Wort und ist daher keine Wörterdatei.");
    return {};
}

void requireWhole(const QString &path, const WholeFile &words)
{
    if (!words.read())
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ lässt sich nicht lesen: %2.").arg(path, words.errorString()));
    if (words.bytes().size() % kRecordSize != 0)
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ endet mit einem unvollständigen Eintrag. Bitte "
                                       "starten Sie Vokabix2 einmal; danach lässt sich die Kopie übernehmen.")
                            .arg(path));
}

// A free name in "Sicherungen": the copy's own, else with a number.
QString targetFor(const QString &copyPath, const QString &folder)
{
    const QFileInfo copy(copyPath);
    QString target = folder + u'/' + copy.fileName();
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = folder + u'/' + copy.completeBaseName() + u'-' + QString::number(n) + u'.' + copy.suffix();
    return target;
}

// Moves the copy into "Sicherungen"; the reason when it failed.
QString moveIntoBackups(const QString &wordFilePath, const QString &copyPath)
{
    const QString folder = dailybackup::folderFor(wordFilePath);
    if (!QFileInfo(folder).isDir() && !osfile::makeFolder(folder))
        return QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(folder);
    if (!osfile::rename(copyPath, targetFor(copyPath, folder)))
        return FileError::fromErrno(osfile::lastError()).description();
    // Lost in a power cut, the move leaves the copy beside the word file,
    // where the next merge finds nothing new in it and moves it again.
    osfile::syncFolder(folder);
    return {};
}

QString counted(int n, const char *one, const char *many)
{
    return n == 1 ? QStringLiteral("1 %1").arg(QString::fromUtf8(one))
                  : QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(many));
}

QString named(const QList<wordmerge::TwoForms> &words)
{
    QStringList shown;
    for (const wordmerge::TwoForms &word : words.mid(0, kNamedForms))
        shown << QStringLiteral("„%1“ (Seite %2)").arg(word.latin).arg(word.page);
    QString text = shown.join(QStringLiteral(", "));
    if (words.size() > kNamedForms)
        text += QStringLiteral(" und %1 weitere").arg(words.size() - kNamedForms);
    return text;
}

QString mergedSentence(const CopyOutcome &copy)
{
    const wordmerge::Counts &c = copy.counts;
    if (!c.changesFile())
        return QStringLiteral("„%1“ enthielt nichts, was nicht schon in der Wörterdatei stand.").arg(nameOf(copy.path));
    QStringList parts;
    if (c.added > 0)
        parts << counted(c.added, "neues Wort", "neue Wörter");
    if (c.practised > 0)
        parts << counted(c.practised, "Wort mit Übungen vom anderen Rechner", "Wörter mit Übungen vom anderen Rechner");
    if (c.otherRecords > 0)
        parts << counted(c.otherRecords, "weiterer Eintrag", "weitere Einträge");
    QString text = QStringLiteral("Aus „%1“ wurden übernommen: ").arg(nameOf(copy.path));
    text += parts.isEmpty() ? QStringLiteral("keine neuen Wörter") : parts.join(QStringLiteral(", "));
    if (!c.twoForms.isEmpty()) {
        const int n = int(c.twoForms.size());
        text += QStringLiteral("; %1 nun in zwei Fassungen da: %2")
                    .arg(n == 1 ? QStringLiteral("1 Wort steht") : QStringLiteral("%1 Wörter stehen").arg(n),
                         named(c.twoForms));
    }
    return text + u'.';
}

} // namespace

bool Outcome::anyRefused() const
{
    return std::any_of(copies.begin(), copies.end(),
                       [](const CopyOutcome &c) { return c.state == CopyOutcome::State::Refused; });
}

Outcome mergeCopies(const QString &wordFilePath, const QStringList &copies, bool allOrNothing,
                    int lockWaitMs, StoreNotify notify)
{
    Outcome outcome;
    for (const QString &path : copies) {
        CopyOutcome copy;
        copy.path = path;
        outcome.copies.append(copy);
    }
    if (copies.isEmpty())
        return outcome;
    if (!QFileInfo::exists(wordFilePath))
        throw FileError(QStringLiteral("Die Wörterdatei „%1“ gibt es nicht.").arg(wordFilePath));

    FileChange change(wordFilePath, lockWaitMs, std::move(notify));
    // Read under the lock: a copy another run merged a moment ago is gone.
    std::vector<std::unique_ptr<WholeFile>> contents;
    std::vector<qsizetype> toMerge;
    for (qsizetype i = 0; i < outcome.copies.size(); ++i) {
        CopyOutcome &copy = outcome.copies[i];
        contents.push_back(std::make_unique<WholeFile>(copy.path));
        copy.problem = problemOf(*contents.back());
        if (copy.problem.isEmpty())
            toMerge.push_back(i);
        else
            copy.state = CopyOutcome::State::Refused;
    }
    if (toMerge.empty() || (allOrNothing && outcome.anyRefused()))
        return outcome;

    auto wordFile = std::make_unique<const WholeFile>(wordFilePath);
    requireWhole(wordFilePath, *wordFile);
    // Each copy into the result of those before it; the last one is written
    // straight from the files into the new word file.
    QByteArray words = wordFile->bytes();
    // Windows replaces or moves no file that is mapped or held open without
    // shared deletion, as these are.
    const auto release = [&] {
        words.clear();
        wordFile.reset();
        contents.clear();
    };
    bool changed = false;
    for (const qsizetype i : toMerge) {
        CopyOutcome &copy = outcome.copies[i];
        const QByteArray &bytes = contents[size_t(i)]->bytes();
        copy.state = CopyOutcome::State::Merged;
        if (i != toMerge.back()) {
            copy.counts = wordmerge::merge(words, bytes);
            changed = changed || copy.counts.changesFile();
            continue;
        }
        const wordmerge::Changes changes = wordmerge::changesFor(words, bytes);
        copy.counts = changes.counts;
        if (changed || copy.counts.changesFile()) {
            FileChange::Output &out = change.output();
            wordmerge::writeMerged(words, bytes, changes, [&out](const char *data, qint64 size) { out.write(data, size); });
            release();
            change.commit();
            outcome.wroteWordFile = true;
        }
    }
    release();
    for (CopyOutcome &copy : outcome.copies) {
        if (copy.state == CopyOutcome::State::Merged) {
            copy.problem = moveIntoBackups(wordFilePath, copy.path);
            copy.moved = copy.problem.isEmpty();
        }
    }
    return outcome;
}

QString message(const Outcome &outcome)
{
    QStringList sentences;
    int moved = 0;
    for (const CopyOutcome &copy : outcome.copies) {
        if (copy.state != CopyOutcome::State::Merged)
            continue;
        if (sentences.isEmpty())
            sentences << QStringLiteral("Die Wörterdatei war auf zwei Rechnern verändert worden.");
        sentences << mergedSentence(copy);
        if (copy.moved)
            ++moved;
        else
            sentences << QStringLiteral("„%1“ ließ sich nicht in den Ordner „Sicherungen“ verschieben: %2 Sie "
                                        "wird beim nächsten Mal noch einmal geprüft; doppelt übernommen wird "
                                        "dabei nichts.")
                             .arg(nameOf(copy.path), copy.problem);
    }
    if (moved == 1)
        sentences << QStringLiteral("Die Kopie liegt jetzt in „Sicherungen“.");
    else if (moved > 1)
        sentences << QStringLiteral("Die Kopien liegen jetzt in „Sicherungen“.");
    for (const CopyOutcome &copy : outcome.copies) {
        if (copy.state == CopyOutcome::State::Refused)
            sentences << QStringLiteral("Die Kopie „%1“ wurde nicht übernommen: %2 Sie bleibt, wo sie ist.")
                             .arg(nameOf(copy.path), copy.problem);
    }
    return sentences.join(u' ');
}

void mergeAtStart(const QString &wordFilePath, int lockWaitMs, const StoreNotify &notify)
{
    const QStringList copies = conflictcopies::find(wordFilePath);
    if (copies.isEmpty())
        return;
    QString text;
    try {
        text = message(mergeCopies(wordFilePath, copies, false, lockWaitMs, notify));
    } catch (const FileError &error) {
        text = QStringLiteral("Neben der Wörterdatei „%1“ liegen Konfliktkopien eines anderen Rechners, die "
                              "jetzt nicht übernommen werden konnten: %2 Sie bleiben, wo sie sind, und "
                              "werden beim nächsten Start noch einmal geprüft.")
                   .arg(wordFilePath, error.description());
    }
    if (notify)
        notify(text);
}

} // namespace conflictmerge
