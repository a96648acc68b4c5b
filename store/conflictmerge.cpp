/*
 * Merges the conflict copies a sync tool left beside the word file into it, under one FileChange
 * that holds the change's lock for the whole run. The word file and each copy are read whole
 * through WholeFile, and every copy is sorted: it is the word file itself, gone, refused, merged
 * before, or to be merged. The copies to merge are either replayed together by the history join or
 * merged one after another with wordmerge and fitted with pagefit. The result is written through
 * the change, and every mapping and handle is dropped before the commit. Merged copies then move
 * into the backup folder, and message turns the Outcome into sentences for the user.
 */
#include "conflictmerge.h"

#include "conflictcopies.h"
#include "dailybackup.h"
#include "fileerror.h"
#include "mergedcopies.h"
#include "osfile.h"
#include "storemessages.h"
#include "wordcheck.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <vector>

namespace conflictmerge {
namespace {

// A file's bytes, mapped into memory where the system can (no copy of tens
// of megabytes), read otherwise.
class WholeFile
{
public:
    // On any failure m_error keeps the system's error and the bytes stay empty, so callers test
    // read() before using bytes().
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
            // fromRawData copies nothing, so m_bytes points into the mapping and is valid only
            // while this object lives.
            m_bytes = QByteArray::fromRawData(mapped, size);
            return;
        }
        QByteArray bytes(size, Qt::Uninitialized);
        const qint64 read = osfile::readAt(m_handle, bytes.data(), size, 0);
        // The whole file is read in one call; fewer bytes than the size it reported means it was
        // cut meanwhile, which is reported as EIO.
        if (read != size) {
            // Shorter than its size: cut while we read, a fault of the disk.
            m_error = read < 0 ? osfile::lastError() : EIO;
            return;
        }
        m_bytes = bytes;
    }
    ~WholeFile()
    {
        // The bytes are dropped first, then the mapping, then the handle: the reverse of the order
        // in which they were made.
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
QString problemOf(const WholeFile &copy, const QByteArray &wordFile)
{
    // The first failing check gives the reason, in this order. For example, a copy of three whole
    // records plus 5 bytes is refused as not whole records before its words are looked at.
    if (!copy.read())
        return storemessages::copyUnreadable(copy.errorString());
    if (copy.bytes().size() % kRecordSize != 0)
        return storemessages::copyNotWholeRecords();
    if (!wordmerge::isWordFile(copy.bytes()))
        return storemessages::copyHoldsNoWord();
    if (const wordcheck::Finding found = wordcheck::firstFault(copy.bytes(), wordFile); found.fault != wordcheck::Fault::None)
        return storemessages::copyDamaged(found);
    return {};
}

// Unlike a copy, a word file that is unreadable or ends inside a record stops the whole merge with
// a throw.
void requireWhole(const QString &path, const WholeFile &words)
{
    if (!words.read())
        throw FileError(storemessages::wordFileUnreadable(path, words.errorString()));
    if (words.bytes().size() % kRecordSize != 0)
        throw FileError(storemessages::wordFileEndsIncomplete(path));
}

// The same file by another name, a link or a hard link.
bool sameFile(const QString &a, const QString &b)
{
    quint64 deviceA = 0, inodeA = 0, deviceB = 0, inodeB = 0;
    // Device and inode must both match; if either file cannot be identified, the two count as
    // different files.
    return osfile::identify(a, &deviceA, &inodeA) && osfile::identify(b, &deviceB, &inodeB) && deviceA == deviceB
        && inodeA == inodeB;
}

// A free name in "Sicherungen": the copy's own, else with a number.
QString targetFor(const QString &copyPath, const QString &folder)
{
    const QFileInfo copy(copyPath);
    QString target = folder + u'/' + copy.fileName();
    // An existing name or a dangling link, which exists() does not see, moves on to numbered
    // names. If "a.dat" is taken, "a-2.dat" is tried, then "a-3.dat", and so on.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = folder + u'/' + copy.completeBaseName() + u'-' + QString::number(n) + u'.' + copy.suffix();
    return target;
}

// Moves the copy into "Sicherungen"; the reason when it failed.
QString moveIntoBackups(const QString &wordFilePath, const QString &copyPath)
{
    const QString folder = dailybackup::folderFor(wordFilePath);
    // The folder is made only when it is missing; if that fails, the folder's name goes back as
    // the reason.
    if (!QFileInfo(folder).isDir() && !osfile::makeFolder(folder))
        return storemessages::folderNotMade(folder);
    if (!osfile::rename(copyPath, targetFor(copyPath, folder)))
        return FileError::fromErrno(osfile::lastError()).description();
    // Lost in a power cut, the move leaves the copy beside the word file,
    // where the next merge finds nothing new in it and moves it again.
    osfile::syncFolder(folder);
    return {};
}

// What a copy brought, as the fit leaves it: a form with the same Latin text
// joined into its word is no new word and not two forms.
void takeCounts(CopyOutcome &copy, const wordmerge::Counts &counts, const pagefit::Report &fit)
{
    copy.tookSomething = true;
    copy.counts = counts;
    copy.fit = fit;
    wordmerge::Counts &c = copy.counts;
    const qsizetype forms = c.twoForms.size();
    c.twoForms.removeIf([&fit](const wordmerge::TwoForms &f) {
        return std::any_of(fit.joined.begin(), fit.joined.end(),
                           [&f](const pagefit::OneWord &w) { return w.latin == f.latin && w.page == f.page; });
    });
    // Forms the fit joined into one word are dropped from twoForms, and those removals are
    // deducted from the fit's absorbed count before it lowers added, with a floor of zero.
    // Example: added 5, absorbed 3, and 2 of the forms joined: added = 5 − (3 − 2) = 4.
    c.added = std::max(0, c.added - (fit.absorbed - int(forms - c.twoForms.size())));
}

// The copies merged now or before go into "Sicherungen"; one that cannot
// is remembered, so that it is never merged again.
void moveMerged(const QString &wordFilePath, Outcome &outcome)
{
    for (CopyOutcome &copy : outcome.copies) {
        if (copy.state != CopyOutcome::State::Merged && copy.state != CopyOutcome::State::MergedBefore)
            continue;
        copy.problem = moveIntoBackups(wordFilePath, copy.path);
        copy.moved = copy.problem.isEmpty();
        // A copy merged in this run that cannot be moved is read again and its bytes remembered,
        // so a later run marks it MergedBefore instead of merging it twice. A copy already merged
        // before is known and is not remembered again.
        if (!copy.moved && copy.state == CopyOutcome::State::Merged) {
            const WholeFile again(copy.path);
            copy.remembered = again.read() && mergedcopies::remember(again.bytes());
        }
    }
}

} // namespace

bool Outcome::anyRefused() const
{
    return std::any_of(copies.begin(), copies.end(),
                       [](const CopyOutcome &c) { return c.state == CopyOutcome::State::Refused; });
}

bool Outcome::all(CopyOutcome::State state) const
{
    // On an empty list this is true; mergeCopies checks for no copies before it relies on this.
    return std::all_of(copies.begin(), copies.end(), [state](const CopyOutcome &c) { return c.state == state; });
}

Outcome mergeCopies(const QString &wordFilePath, const QStringList &copies, bool allOrNothing,
                    int lockWaitMs, StoreNotify notify, const HistoryJoin &join)
{
    using State = CopyOutcome::State;
    Outcome outcome;
    for (const QString &path : copies) {
        CopyOutcome copy;
        copy.path = path;
        // This is checked before any lock is taken; such a copy is never read or moved.
        if (sameFile(path, wordFilePath))
            copy.state = State::WordFileItself;
        outcome.copies.append(copy);
    }
    if (copies.isEmpty() || outcome.all(State::WordFileItself))
        return outcome;
    // A missing word file throws before the change is begun.
    if (!QFileInfo::exists(wordFilePath))
        throw FileError(storemessages::wordFileMissing(wordFilePath));

    // From here on, the word file and the copies are read while the lock is held.
    FileChange change(wordFilePath, lockWaitMs, std::move(notify));
    auto wordFile = std::make_unique<const WholeFile>(wordFilePath);
    requireWhole(wordFilePath, *wordFile);
    // Read under the lock: a copy another run merged a moment ago is gone.
    std::vector<std::unique_ptr<WholeFile>> contents(size_t(outcome.copies.size()));
    std::vector<qsizetype> toMerge;
    for (qsizetype i = 0; i < outcome.copies.size(); ++i) {
        CopyOutcome &copy = outcome.copies[i];
        if (copy.state == State::WordFileItself)
            continue;
        contents[size_t(i)] = std::make_unique<WholeFile>(copy.path);
        const WholeFile &content = *contents[size_t(i)];
        // A copy counts as gone only when it could not be read and nothing, not even a dangling
        // link, is at its path. moved then tells whether a file of its name lies in the backup
        // folder.
        if (!content.read() && !QFileInfo::exists(copy.path) && !QFileInfo(copy.path).isSymLink()) {
            copy.state = State::Gone;
            copy.moved = QFileInfo::exists(dailybackup::folderFor(wordFilePath) + u'/' + QFileInfo(copy.path).fileName());
            continue;
        }
        copy.problem = problemOf(content, wordFile->bytes());
        if (!copy.problem.isEmpty())
            copy.state = State::Refused;
        else if (mergedcopies::known(content.bytes()))
            copy.state = State::MergedBefore;
        else
            toMerge.push_back(i);
    }
    // In all-or-nothing mode, one refused copy leaves the word file and every copy untouched:
    // nothing is written or moved.
    if (allOrNothing && outcome.anyRefused())
        return outcome;

    std::optional<HistoryJoined> replayed;
    if (join && !toMerge.empty()) {
        std::vector<QByteArray> versions;
        QStringList paths;
        for (const qsizetype i : toMerge) {
            versions.push_back(contents[size_t(i)]->bytes());
            paths << outcome.copies[i].path;
        }
        // The join receives the word file and the copies in toMerge order; if it returns nothing,
        // the copies are merged one by one instead.
        replayed = join(wordFile->bytes(), versions, paths);
    }
    if (replayed) {
        // Every copy the join was given counts as Merged, even when the replayed words equal the
        // file and nothing is written.
        const bool took = replayed->words != wordFile->bytes();
        for (const qsizetype i : toMerge) {
            CopyOutcome &copy = outcome.copies[i];
            copy.state = State::Merged;
            copy.byHistory = true;
            copy.tookSomething = took;
        }
        if (took) {
            outcome.historyReport = replayed->report;
            if (replayed->record)
                replayed->record(change);
            change.output().write(replayed->words.constData(), replayed->words.size());
        }
        // The replay, the word file and the copies are released before the commit, for the same
        // reason as the releases further down.
        replayed.reset();
        wordFile.reset();
        contents.clear();
        if (took) {
            change.commit();
            outcome.wroteWordFile = true;
        }
        moveMerged(wordFilePath, outcome);
        return outcome;
    }

    // Each copy into the result of those before it; the last result is
    // written straight from the files and the few records the merge made.
    QByteArray words = wordFile->bytes();
    std::unique_ptr<wordmerge::Changes> changes;  // its joined records, which `fitted` points at
    std::unique_ptr<pagefit::Fitted> fitted;
    // The previous fitted result becomes the words only when another copy follows, so the last
    // result is written by fitted->write without first being built as one array. A copy that
    // changes nothing, or whose fit equals the words, stays Merged with tookSomething false.
    for (const qsizetype i : toMerge) {
        CopyOutcome &copy = outcome.copies[i];
        const QByteArray &bytes = contents[size_t(i)]->bytes();
        copy.state = State::Merged;
        if (fitted) {
            const QByteArray next = fitted->bytes();
            fitted.reset();
            words = next;
        }
        auto merged = std::make_unique<wordmerge::Changes>(wordmerge::changesFor(words, bytes));
        if (!merged->counts.changesFile())
            continue;
        auto result = std::make_unique<pagefit::Fitted>(pagefit::fitMerged(words, bytes, *merged));
        if (result->sameAs(words))
            continue;  // all it brought was taken before
        takeCounts(copy, merged->counts, result->report);
        changes = std::move(merged);
        fitted = std::move(result);
    }
    // The pointer comparison catches a fit that was already turned into words when a later copy
    // brought nothing. In that case fitted is empty, but the words no longer share the word file's
    // data.
    const bool changed = fitted || words.constData() != wordFile->bytes().constData();
    if (changed) {
        FileChange::Output &out = change.output();
        const auto write = [&out](const char *data, qint64 size) { out.write(data, size); };
        if (fitted)
            fitted->write(write);
        else
            write(words.constData(), words.size());
    }
    // Windows replaces or moves no file that is mapped or held open without
    // shared deletion, as these are.
    fitted.reset();
    words.clear();
    wordFile.reset();
    contents.clear();
    if (changed) {
        // The commit comes only after every mapped or open copy and the word file have been
        // released.
        change.commit();
        outcome.wroteWordFile = true;
    }
    // Copies are moved only after the commit, so each one leaves only once its content stands in
    // the word file. This also runs when nothing was written.
    moveMerged(wordFilePath, outcome);
    return outcome;
}

QString message(const Outcome &outcome)
{
    using State = CopyOutcome::State;
    QStringList sentences;
    // The heading appears only if at least one copy took something. Sentences about merged copies
    // come first, then the history report and the count of moved copies, then gone, self and
    // refused copies.
    if (std::any_of(outcome.copies.begin(), outcome.copies.end(), [](const CopyOutcome &c) { return c.tookSomething; }))
        sentences << storemessages::mergeHeading();
    int moved = 0;
    for (const CopyOutcome &copy : outcome.copies) {
        if (copy.state == State::Merged) {
            if (!copy.tookSomething)
                sentences << storemessages::copyBroughtNothing(copy.path);
            else if (copy.byHistory)
                sentences << storemessages::copyReplayed(copy.path);
            else
                sentences << storemessages::copyTaken(copy.path, copy.counts, copy.fit);
            if (copy.moved)
                ++moved;
            else
                sentences << storemessages::copyNotMoved(copy.path, copy.problem, copy.remembered);
        } else if (copy.state == State::MergedBefore) {
            sentences << storemessages::copyMergedBefore(copy.path, copy.problem);
        }
    }
    if (!outcome.historyReport.isEmpty())
        sentences << outcome.historyReport;
    if (moved > 0)
        sentences << storemessages::copiesMoved(moved);
    for (const CopyOutcome &copy : outcome.copies) {
        if (copy.state == State::Gone)
            sentences << storemessages::copyGone(copy.path, copy.moved);
        else if (copy.state == State::WordFileItself)
            sentences << storemessages::copyIsWordFile(copy.path);
        else if (copy.state == State::Refused)
            sentences << storemessages::copyRefused(copy.path, copy.problem);
    }
    // Each sentence is joined with a single space into one text.
    return sentences.join(u' ');
}

QString nearMissHint(const QString &wordFilePath)
{
    const QStringList names = conflictcopies::nearMisses(wordFilePath);
    return names.isEmpty() ? QString() : storemessages::nearMissCopies(names);
}

void mergeAtStart(const QString &wordFilePath, int lockWaitMs, const StoreNotify &notify, const HistoryJoin &join)
{
    const QStringList copies = conflictcopies::find(wordFilePath);
    QStringList text;
    if (!copies.isEmpty()) {
        try {
            // allOrNothing is false here, so good copies are merged even when others are refused.
            // An error becomes a sentence instead of leaving this function.
            text << message(mergeCopies(wordFilePath, copies, false, lockWaitMs, notify, join));
        } catch (const FileError &error) {
            text << storemessages::mergeAtStartFailed(wordFilePath, error.description());
        }
    }
    text << nearMissHint(wordFilePath);
    // Either part may be an empty string; dropping those means notify is called only when there is
    // something to say.
    text.removeAll(QString());
    if (notify && !text.isEmpty())
        notify(text.join(u' '));
}

} // namespace conflictmerge
