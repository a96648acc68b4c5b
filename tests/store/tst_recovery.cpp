// What a change cut off by a kill leaves, and what happens to it: every
// writer, in every kind of folder, after whatever another user or program did
// in between. A change reported as saved is never lost, and no record is a
// mixture.
#include "alongsidefile.h"
#include "changejournal.h"
#include "contenthash.h"
#include "conflictcopies.h"
#include "conflictmerge.h"
#include "dailybackup.h"
#include "filechange.h"
#include "fileerror.h"
#include "listreader.h"
#include "listwords.h"
#include "osfile.h"
#include "pageimport.h"
#include "records.h"
#include "settings.h"
#include "testfolder.h"
#include "twort.h"
#include "wordstore.h"
#include "writers.h"

#include <QCryptographicHash>
#include <QTest>

#include <cerrno>
#include <algorithm>
#include <filesystem>

namespace {

const QString kWordFile = QStringLiteral("vokabix2.dat");
const QString kCopy = QStringLiteral("vokabix2.sync-conflict-20261217-101500-ABCDEF7.dat");

const QVector<TWort> kOld{testWord(1, "aqua", "Wasser"), testWord(2, "ignis", "Feuer"), testWord(1, "terra", "Erde")};

// The change that is cut off: the second word retyped, two appended.
QVector<TWort> cutChange()
{
    QVector<TWort> words = kOld;
    words[1].Deutsch.setText("Flamme");
    words << testWord(3, "unda", "Welle") << testWord(3, "ventus", "Wind");
    return words;
}

enum class Kind { Normal, NoNewFiles, Link };
enum class Event {
    Nothing,           // the next start finds the file as the kill left it
    OtherUsersAppend,  // another user (another cache folder) appended five words
    CopyPutOver,       // a good copy written over the file, as cp does
    NewFileSamePath,   // the file removed and a new one made under its name (its inode may come back)
    SameBytesNewFile,  // the same bytes under a new inode, as after a remount under another device number
    RenamedFolder,     // the folder renamed
    JournalStuck,      // the journal cannot be removed
};

QVector<TWort> otherUsersWords()
{
    QVector<TWort> words;
    for (int i = 0; i < 5; ++i)
        words << testWord(9, QByteArray("alienum").append(char('0' + i)).constData(), "fremd");
    return words;
}

const QVector<TWort> kCopied{testWord(1, "aqua", "Wasser"), testWord(4, "copia", "Vorrat")};

// A journal folder whose files cannot be removed.
bool removeOutsideJournals(const QString &path)
{
    if (path.startsWith(changejournal::folder())) {
        errno = EACCES;
        return false;
    }
    return osfile::systemCalls().remove(path);
}

// Leaves the state of an in-place change killed after its journal and its
// first appended record: the file a mixture of old and new records, the
// journal on the disk.
void cutOffInPlace(const QString &path)
{
    const QByteArray old = fileBytes(kOld);
    const QByteArray now = fileBytes(cutChange());
    changejournal::Journal journal;
    journal.path = QFile::encodeName(path);
    journal.oldSize = old.size();
    journal.newSize = now.size();
    journal.from = std::mismatch(old.begin(), old.end(), now.begin()).first - old.begin();
    journal.frontHash = QCryptographicHash::hash(old.left(journal.from), QCryptographicHash::Sha1);
    journal.oldBytes = old.mid(journal.from);
    journal.newBytes = now.mid(journal.from);
    const osfile::Handle file = osfile::open(path, osfile::Mode::ReadWrite);
    QVERIFY(file >= 0);
    // The journal, the new bytes up to the end of the first new record, then
    // nothing: not even the rollback.
    osfile::failWritesAfterForTesting(changejournal::encode(journal).size() + 4 * kRecordSize - journal.from, EIO);
    QVERIFY_THROWS_EXCEPTION(FileError, changejournal::writeOver(path, file, now));
    osfile::failWritesAfterForTesting(-1, 0);
    osfile::close(file);
    QVERIFY(QFileInfo::exists(changejournal::journalPathFor(path)));
}

void writeOver(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(0));
    QCOMPARE(file.write(bytes), bytes.size());
}

void append(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(bytes), bytes.size());
}

QVector<QByteArray> latinOf(const QVector<TWort> &words)
{
    QVector<QByteArray> latin;
    for (const TWort &w : words)
        latin << w.Latein.text();
    return latin;
}

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Event)

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init() { dailybackup::resetForTesting(); }
    void cleanup()
    {
        osfile::refuseNewFilesForTesting({});
        osfile::failWritesAfterForTesting(-1, 0);
        osfile::setCalls(osfile::systemCalls());
    }

    void afterAKill_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Event>("event");
        const std::pair<const char *, Writer> writers[] = {{"write_back", Writer::WriteBack},
                                                           {"page_import", Writer::PageImport},
                                                           {"list_append", Writer::ListAppend},
                                                           {"merge", Writer::Merge}};
        const std::pair<const char *, Kind> kinds[] = {
            {"normal", Kind::Normal}, {"no_new_files", Kind::NoNewFiles}, {"link", Kind::Link}};
        const std::pair<const char *, Event> events[] = {
            {"nothing", Event::Nothing},
            {"other_users_append", Event::OtherUsersAppend},
            {"copy_put_over", Event::CopyPutOver},
            {"new_file_same_path", Event::NewFileSamePath},
            {"same_bytes_new_inode", Event::SameBytesNewFile},
            {"renamed_folder", Event::RenamedFolder},
            {"journal_stuck", Event::JournalStuck}};
        for (const auto &[writerName, writer] : writers)
            for (const auto &[kindName, kind] : kinds)
                for (const auto &[eventName, event] : events)
                    QTest::addRow("%s/%s/%s", writerName, kindName, eventName) << writer << kind << event;
    }
    void afterAKill()
    {
        QFETCH(Writer, writer);
        QFETCH(Kind, kind);
        QFETCH(Event, event);
#ifdef Q_OS_WIN
        if (kind == Kind::Link)
            QSKIP("symbolic links need the developer mode or administrator rights on Windows");
#endif
        TestFolder folder;
        QDir top(folder.path());
        QVERIFY(top.mkdir(QStringLiteral("klasse")) && top.mkdir(QStringLiteral("echt")));
        // Where the words are, and where the writers look for them.
        QString wordsFolder = folder.file(QStringLiteral("klasse"));
        QString targetFolder = kind == Kind::Link ? folder.file(QStringLiteral("echt")) : wordsFolder;
        const auto target = [&] { return QDir(targetFolder).filePath(kWordFile); };
        const auto link = [&] {
            std::filesystem::remove(QFile::encodeName(QDir(wordsFolder).filePath(kWordFile)).toStdString());
            std::filesystem::create_symlink(QFile::encodeName(target()).toStdString(),
                                            QFile::encodeName(QDir(wordsFolder).filePath(kWordFile)).toStdString());
        };
        {
            QFile f(target());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes(kOld));
        }
        if (kind == Kind::Link)
            link();
        cutOffInPlace(osfile::resolved(target()));

        QVector<TWort> saved;  // words someone was told are saved
        switch (event) {
        case Event::Nothing:
        case Event::JournalStuck:
            break;
        case Event::OtherUsersAppend:
            append(target(), fileBytes(otherUsersWords()));
            saved << otherUsersWords();
            break;
        case Event::CopyPutOver:
            writeOver(target(), fileBytes(kCopied));
            saved << kCopied;
            break;
        case Event::NewFileSamePath:
            QVERIFY(QFile::remove(target()));
            {
                QFile f(target());
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(fileBytes(kCopied));
            }
            saved << kCopied;
            break;
        case Event::SameBytesNewFile: {
            QFile in(target());
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray mixed = in.readAll();
            in.close();
            QVERIFY(QFile::remove(target()));
            QFile out(target());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(mixed);
            break;
        }
        case Event::RenamedFolder: {
            const QString renamed = targetFolder + QStringLiteral("-neu");
            QVERIFY(QDir().rename(targetFolder, renamed));
            if (targetFolder == wordsFolder)
                wordsFolder = renamed;
            targetFolder = renamed;
            if (kind == Kind::Link)
                link();
            break;
        }
        }
        QVERIFY(QDir(wordsFolder).mkdir(QStringLiteral("Sicherungen")));
        QDir::setCurrent(wordsFolder);
        {
            QFile import(QStringLiteral("import.dat"));
            QVERIFY(import.open(QIODevice::WriteOnly));
            import.write(fileBytes({testWord(5, "navis", "Schiff")}));
        }
        if (writer == Writer::Merge) {
            QFile copy(kCopy);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(fileBytes({kOld[0], testWord(5, "navis", "Schiff")}));
        }
        if (kind == Kind::NoNewFiles)
            osfile::refuseNewFilesForTesting(targetFolder);
        if (event == Event::JournalStuck) {
            osfile::Calls calls = osfile::calls();
            calls.remove = &removeOutsideJournals;
            osfile::setCalls(calls);
        }

        const bool refused = event == Event::JournalStuck && kind == Kind::NoNewFiles;
        try {
            WordStore store;
            // The trainer's start settles what waits; the imports settle it themselves.
            if (writer == Writer::WriteBack)
                QVERIFY(store.openAtStart());
            changeAs(writer, store, kCopy);
            QVERIFY2(!refused, "a change in place went ahead beside a journal that cannot go");
        } catch (const FileError &error) {
            QVERIFY2(refused, qPrintable(error.description()));
            QVERIFY2(error.description().contains(QStringLiteral("lässt sich nicht entfernen")),
                     qPrintable(error.description()));
        }
        osfile::refuseNewFilesForTesting({});

        QFile result(target());
        QVERIFY(result.open(QIODevice::ReadOnly));
        const QVector<TWort> words = recordsOf(result.readAll());
        // Whoever was told "saved" finds the words there.
        for (const QByteArray &latin : latinOf(saved))
            QVERIFY2(latinOf(words).contains(latin), latin.constData());
        if (!refused)
            QVERIFY(latinOf(words).contains("navis"));
        // Every record is whole: one of the old, the cut change's, the
        // others' or the writer's, never half of one and half of another.
        QVector<TWort> known = kOld + cutChange() + otherUsersWords() + kCopied;
        known << testWord(5, "navis", "Schiff") << testWord(1, "navis", "Schiff");
        for (const TWort &w : QVector<TWort>(known)) {
            TWort retyped = w;
            retyped.Deutsch.setText("eins");
            known << retyped;
        }
        for (const TWort &w : words) {
            const bool whole = std::any_of(known.begin(), known.end(), [&](const TWort &k) {
                return GleicheWoerter(k, w) || (k.Latein.sameText(w.Latein) && k.Deutsch.sameText(w.Deutsch)
                                                && w.Lektion == 5);
            });
            QVERIFY2(whole, w.Latein.text().constData());
        }
        // A mixture the kill left, on a file no one touched since, is the old content again.
        if (event == Event::Nothing || event == Event::SameBytesNewFile || event == Event::RenamedFolder
            || (event == Event::JournalStuck && refused)) {
            QVERIFY(!latinOf(words).contains("unda"));
            QVERIFY(!words.isEmpty() && words[1].Deutsch.text() == "Feuer");
        }
    }

    // Read-only programs never read a mixture: the export settles the change first.
    void readerSettlesFirst()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kOld));
        cutOffInPlace(osfile::resolved(folder.file(kWordFile)));
        QVector<TWort> seen;
        lists::forEachWord(kWordFile, {}, [&](const TWort &w) { seen << w; });
        QCOMPARE(latinOf(seen), latinOf(kOld));
        QCOMPARE(folder.read(kWordFile), fileBytes(kOld));
    }

    // A file that grows with a change of the word file (this computer's
    // learning history) agrees with the word file after a commit, a failed
    // commit, and a kill between its append and the commit, whatever the word
    // file holds at the next change.
    void fileGrowingAlongside_data()
    {
        QTest::addColumn<QString>("happened");
        QTest::addColumn<bool>("kept");
        QTest::newRow("committed") << "committed" << true;
        QTest::newRow("commit_failed") << "failed" << false;
        QTest::newRow("killed_before_the_commit") << "killed_old" << false;
        QTest::newRow("killed_after_the_commit") << "killed_new" << true;
        QTest::newRow("killed_then_changed_by_another") << "killed_other" << false;
        // A mark an earlier version left names the content by its SHA-1.
        QTest::newRow("earlier_version_killed_before_the_commit") << "killed_old_sha1" << false;
        QTest::newRow("earlier_version_killed_after_the_commit") << "killed_new_sha1" << true;
        // The history is an addition: where it cannot grow, the words are saved without it.
        QTest::newRow("history_cannot_grow") << "cannot_grow" << false;
    }
    void fileGrowingAlongside()
    {
        QFETCH(QString, happened);
        QFETCH(bool, kept);
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kOld));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Verlauf")));
        folder.write(QStringLiteral("Verlauf/rechner.verlauf"), "vorher");
        const QString wordFile = osfile::resolved(folder.file(kWordFile));
        const QString grown = folder.file(QStringLiteral("Verlauf/rechner.verlauf"));
        const QByteArray newBytes = fileBytes(kOld + QVector<TWort>{testWord(5, "navis", "Schiff")});
        const alongsidefile::BytesFor bytesFor = [](osfile::Handle, qint64 size) {
            return QByteArray("+neu@") + QByteArray::number(size);
        };
        QStringList told;
        if (happened == "committed" || happened == "failed" || happened == "cannot_grow") {
            FileChange change(kWordFile, FileChange::kLockWaitMs, [&told](const QString &m) { told << m; });
            change.growAlongside(happened == "cannot_grow" ? grown + QStringLiteral("/darunter") : grown, bytesFor);
            change.output().write(newBytes);
            if (happened == "failed") {
                osfile::failNextForTesting(osfile::Call::Rename, EIO);
                QVERIFY_THROWS_EXCEPTION(FileError, change.commit());
            } else {
                change.commit();
            }
        } else if (happened.endsWith("_sha1")) {
            QVERIFY(changejournal::makeFolders(changejournal::folder()));
            QFile mark(changejournal::journalPathFor(wordFile) + QStringLiteral(".mit"));
            QVERIFY(mark.open(QIODevice::WriteOnly));
            mark.write("vokabix2 mitwachsende Datei 1\n" + wordFile.toUtf8() + '\n' + grown.toUtf8() + "\n6\n"
                       + QByteArray::number(newBytes.size()) + '\n'
                       + QCryptographicHash::hash(newBytes, QCryptographicHash::Sha1).toHex() + '\n');
            mark.close();
            folder.write(QStringLiteral("Verlauf/rechner.verlauf"), "vorher+neu@6");
            if (happened == "killed_new_sha1")
                folder.write(kWordFile, newBytes);
            QVERIFY(FileChange::hasUnfinishedChange(kWordFile));
            FileChange next(kWordFile);
        } else {
            // What a change leaves when it is killed after its append.
            alongsidefile::append(wordFile, grown, bytesFor, newBytes.size(),
                                  contenthash::of(newBytes.constData(), newBytes.size()));
            QVERIFY(FileChange::hasUnfinishedChange(kWordFile));
            if (happened == "killed_new")
                folder.write(kWordFile, newBytes);
            else if (happened == "killed_other")
                folder.write(kWordFile, fileBytes(kOld + otherUsersWords()));
            FileChange next(kWordFile);
        }
        QCOMPARE(folder.read(QStringLiteral("Verlauf/rechner.verlauf")),
                 kept ? QByteArray("vorher+neu@6") : QByteArray("vorher"));
        QVERIFY(!FileChange::hasUnfinishedChange(kWordFile));
        QCOMPARE(folder.read(kWordFile) == newBytes, kept || happened == "cannot_grow");
        QCOMPARE(told.size(), happened == "cannot_grow" ? 1 : 0);
        if (happened == "cannot_grow")
            QVERIFY2(told.first().startsWith(QStringLiteral("Der Lernverlauf")), qPrintable(told.first()));
    }

    // Two old files set aside by replacements in two steps, the word file
    // missing: the whole one with the newest records comes back; the other
    // stays while it holds a word the first one lacks, and goes otherwise.
    void twoAsideFiles_data()
    {
        QTest::addColumn<QVector<TWort>>("older");
        QTest::addColumn<bool>("olderStays");
        QTest::newRow("older_holds_a_word_the_newer_lacks") << QVector<TWort>{kOld[2], testWord(7, "vetus", "alt")} << true;
        QTest::newRow("older_holds_nothing_more") << QVector<TWort>{kOld[0], kOld[2]} << false;
    }
    void twoAsideFiles()
    {
        QFETCH(QVector<TWort>, older);
        QFETCH(bool, olderStays);
        TestFolder folder;
        QVector<TWort> newer = kOld;
        newer[0].Geuebt = 46000.0;
        // Named so that the older one comes first, and made last: neither
        // order of names nor file times may decide.
        folder.write(QStringLiteral("vokabix2.dat.vorher-ZZZZZZ"), fileBytes(newer));
        folder.write(QStringLiteral("vokabix2.dat.vorher-AAAAAA"), fileBytes(older));
        folder.write(QStringLiteral("vokabix2.dat.vorher-BBBBBB"),
                     fileBytes({testWord(8, "fragmentum", "Bruchstück"), kOld[0]}).left(500));
        QStringList messages;
        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")}, [&](const QString &m) { messages << m; });
        QCOMPARE(latinOf(recordsOf(folder.read(kWordFile))), latinOf(newer) << "navis");
        QCOMPARE(QFileInfo::exists(folder.file(QStringLiteral("vokabix2.dat.vorher-AAAAAA"))), olderStays);
        // A piece of a file is never taken, and holds a word the word file has not.
        QVERIFY(QFileInfo::exists(folder.file(QStringLiteral("vokabix2.dat.vorher-BBBBBB"))));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("vokabix2.dat.vorher-ZZZZZZ"))));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("vorher-BBBBBB")), qPrintable(messages[0]));
    }

    // Where a held file cannot be replaced in one step, the change takes two.
    void replacedInTwoStepsWhereOneIsRefused()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kOld));
        FileChange change(kWordFile);
        change.output().write(fileBytes(cutChange()));
        osfile::failNextForTesting(osfile::Call::Rename, EBUSY);
        change.commit();
        QCOMPARE(change.strategy(), FileChange::Strategy::ReplaceInTwoSteps);
        QCOMPARE(folder.read(kWordFile), fileBytes(cutChange()));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), (QStringList{kWordFile, "vokabix2.dat.lock"}));
    }

    // The file replaced by another program while a change waited for its
    // lock: the change is made in the file that now has the name, not in the
    // old one it had opened before the lock was free.
    void fileReplacedWhileWaitingForTheLock()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kOld));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("anderswo")));
        folder.write(QStringLiteral("anderswo/vokabix2.dat"), fileBytes(kCopied));
        osfile::refuseNewFilesForTesting(folder.path());
        static osfile::Handle holder = osfile::kNoHandle;
        static QString replacement, wordFile;
        holder = osfile::open(folder.file(kWordFile), osfile::Mode::ReadWrite);
        QVERIFY(holder >= 0 && osfile::tryLock(holder));
        replacement = folder.file(QStringLiteral("anderswo/vokabix2.dat"));
        wordFile = folder.file(kWordFile);
        // Between opening the file and getting its lock, the holder puts a new
        // file in its place and lets go.
        osfile::Calls calls = osfile::calls();
        calls.tryLock = [](osfile::Handle handle, osfile::LockKind kind) {
            if (holder != osfile::kNoHandle && handle != holder) {
                osfile::systemCalls().rename(replacement, wordFile);
                osfile::close(holder);
                holder = osfile::kNoHandle;
            }
            return osfile::systemCalls().tryLock(handle, kind);
        };
        osfile::setCalls(calls);
        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")});
        QCOMPARE(latinOf(recordsOf(folder.read(kWordFile))), latinOf(kCopied) << "navis");
    }

    // A journal whose file is gone (a stick unplugged) is pending only for a
    // file of a length its change could have left.
    void journalOfAGoneFileLooksOnlyAtFittingLengths()
    {
        TestFolder folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("stick")));
        const QString onStick = folder.file(QStringLiteral("stick/vokabix2.dat"));
        folder.write(QStringLiteral("stick/vokabix2.dat"), fileBytes(kOld));
        cutOffInPlace(onStick);
        QVERIFY(QDir(folder.file(QStringLiteral("stick"))).removeRecursively());
        folder.write(kWordFile, fileBytes(kCopied));
        QVERIFY(!FileChange::hasUnfinishedChange(folder.file(kWordFile)));
        folder.write(kWordFile, fileBytes(kOld));
        QVERIFY(FileChange::hasUnfinishedChange(folder.file(kWordFile)));
    }

    // A relative cache folder is not used: every program must find the journal.
    void journalFolderIsAbsolute()
    {
        TestFolder folder;
        qputenv("XDG_CACHE_HOME", "relativ");
        QVERIFY(QDir::isAbsolutePath(changejournal::folder()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.cachePath()));
        QCOMPARE(changejournal::folder(), QDir::cleanPath(folder.cachePath() + QStringLiteral("/vokabix2")));
    }

    // The settings file like the word file: refused when write-protected,
    // changed where a link points.
    void settingsProtectedAndLinked()
    {
#ifdef Q_OS_WIN
        QSKIP("symbolic links need the developer mode or administrator rights on Windows");
#else
        TestFolder folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("echt")));
        folder.write(QStringLiteral("echt/Vokabix2.ini"), QByteArray(16, '\0'));
        std::filesystem::create_symlink("echt/Vokabix2.ini", QFile::encodeName(folder.file("Vokabix2.ini")).toStdString());
        Settings settings;
        settings.LadeOptionen();
        settings.Einstellungen.Seite = 12;
        settings.SpeichereOptionen();
        QVERIFY(QFileInfo(folder.file("Vokabix2.ini")).isSymLink());
        QCOMPARE(folder.read(QStringLiteral("echt/Vokabix2.ini")).at(0), '\x0c');

        QVERIFY(QFile::setPermissions(folder.file("echt/Vokabix2.ini"), QFile::ReadOwner));
        settings.Einstellungen.Seite = 13;
        try {
            settings.SpeichereOptionen();
            QFAIL("a write-protected settings file was replaced");
        } catch (const FileError &error) {
            QVERIFY2(error.description().contains(QStringLiteral("schreibgeschützt"))
                         && error.description().contains(QStringLiteral("Vokabix2.ini")),
                     qPrintable(error.description()));
        }
        QCOMPARE(folder.read(QStringLiteral("echt/Vokabix2.ini")).at(0), '\x0c');
#endif
    }

    // Error numbers are told in German words, never in the system's English.
    void errorsInGerman_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("words");
        QTest::newRow("full") << ENOSPC << "Auf dem Datenträger ist kein Platz mehr.";
        QTest::newRow("rights") << EACCES << "Die Berechtigung fehlt.";
        QTest::newRow("not_permitted") << EPERM << "Die Berechtigung fehlt.";
        QTest::newRow("read_only_disk") << EROFS << "Der Datenträger ist schreibgeschützt.";
        QTest::newRow("missing") << ENOENT << "Die Datei oder der Ordner ist nicht vorhanden.";
        QTest::newRow("disk_fault") << EIO << "Der Datenträger meldet einen Fehler beim Lesen oder Schreiben.";
        QTest::newRow("unknown") << 9999 << "Fehler Nr. 9999.";
    }
    void errorsInGerman()
    {
        QFETCH(int, error);
        QFETCH(QString, words);
        QCOMPARE(FileError::fromErrno(error).description(), words);
    }
};

QTEST_GUILESS_MAIN(TestRecovery)
#include "tst_recovery.moc"
