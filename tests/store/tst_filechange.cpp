// The path every change of the word file takes: daily backups, durable
// replacing, removal of leftovers, and a start that cannot repair the file;
// every writer in every kind of folder, locked, told honestly on a full disk.
#include "changejournal.h"
#include "dailybackup.h"
#include "fileerror.h"
#include "listreader.h"
#include "listwords.h"
#include "osfile.h"
#include "pageimport.h"
#include "records.h"
#include "settings.h"
#include "testfolder.h"
#include "twort.h"
#include "filechange.h"
#include "wordstore.h"
#include "writers.h"

#include <QDirIterator>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sys/stat.h>

Q_DECLARE_METATYPE(QVector<TWort>)

namespace {

const QString kWordFile = QStringLiteral("vokabix2.dat");
const QDate kDay(2026, 3, 14);

QString backupName(QDate day)
{
    return QStringLiteral("Sicherungen/vokabix2-%1.dat").arg(day.toString(Qt::ISODate));
}

// Every file under the folder with its bytes, to show that nothing changed.
std::map<QString, QByteArray> everyFile(const TestFolder &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder.path()).relativeFilePath(path);
        files[name] = it.fileInfo().isDir() ? QByteArray("<folder>") : folder.read(name);
    }
    return files;
}

QStringList backupFolder(const TestFolder &folder)
{
    return QDir(folder.file(QStringLiteral("Sicherungen"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// The trainer's write-back of page 1 with its first German meaning changed.
void retypeFirstWord(WordStore &store, const char *german)
{
    store.LadeLektion(1);
    QVERIFY(store.Anzahl > 0);
    store.Woerter[0].Deutsch.setText(german);
    store.SpeichereWoerter();
}

const QVector<TWort> kFile{testWord(1, "aqua", "Wasser"), testWord(2, "ignis", "Feuer"),
                           testWord(1, "terra", "Erde")};

const QString kFullDisk = QStringLiteral("Auf dem Datenträger ist kein Platz mehr; die Wörterdatei ist unverändert.");

void addWriterRows(const char *name, const std::function<void(const QByteArray &, Writer)> &row)
{
    row(QByteArray(name) + "/write_back", Writer::WriteBack);
    row(QByteArray(name) + "/page_import", Writer::PageImport);
    row(QByteArray(name) + "/list_append", Writer::ListAppend);
}

// The words every writer's change leaves in a file of `before`.
QVector<QByteArray> expectedLatin(const QVector<TWort> &before)
{
    QVector<QByteArray> latin;
    for (const TWort &w : before)
        latin << w.Latein.text();
    latin << "navis";
    return latin;
}

QVector<QByteArray> latinOf(const QByteArray &bytes)
{
    QVector<QByteArray> latin;
    for (const TWort &w : recordsOf(bytes))
        latin << w.Latein.text();
    return latin;
}

QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

enum class Kind { Normal, NoNewFiles, RelativeLink, AbsoluteLink, WriteProtected };

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Kind)

class TestFileChange : public QObject
{
    Q_OBJECT

    QDate m_today;

private slots:
    void init()
    {
        dailybackup::resetForTesting();
        m_today = kDay;
        dailybackup::setTodayForTesting([this] { return m_today; });
    }
    void cleanup()
    {
        dailybackup::resetForTesting();
        osfile::refuseNewFilesForTesting({});
        osfile::failWritesAfterForTesting(-1, 0);
    }

    void backupBeforeFirstChangeOfDay_data()
    {
        QTest::addColumn<bool>("byImport");
        QTest::newRow("trainer_write_back") << false;
        QTest::newRow("page_import") << true;
    }
    void backupBeforeFirstChangeOfDay()
    {
        QFETCH(bool, byImport);
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        WordStore store;
        QStringList messages;
        store.notify = [&](const QString &m) { messages << m; };
        QVERIFY(store.openAtStart());
        const auto change = [&](const char *german) {
            if (byImport)
                appendRecords(kWordFile, {testWord(5, "navis", german)});
            else
                retypeFirstWord(store, german);
        };

        change("eins");
        const QByteArray afterFirst = folder.read(kWordFile);
        QVERIFY(afterFirst != fileBytes(kFile));
        QCOMPARE(backupFolder(folder), QStringList{QFileInfo(backupName(kDay)).fileName()});
        QCOMPARE(folder.read(backupName(kDay)), fileBytes(kFile));

        // The second change of the day keeps the copy from before the first.
        change("zwei");
        QVERIFY(folder.read(kWordFile) != afterFirst);
        QCOMPARE(backupFolder(folder).size(), 1);
        QCOMPARE(folder.read(backupName(kDay)), fileBytes(kFile));

        // The next day begins with a copy of the file as the last day left it.
        const QByteArray endOfDay = folder.read(kWordFile);
        m_today = kDay.addDays(1);
        change("drei");
        QCOMPARE(backupFolder(folder).size(), 2);
        QCOMPARE(folder.read(backupName(kDay.addDays(1))), endOfDay);
        QCOMPARE(folder.read(backupName(kDay)), fileBytes(kFile));
        QVERIFY(messages.isEmpty());
    }

    void noBackupWhenNothingChanged()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        WordStore store;
        QVERIFY(store.openAtStart());
        store.LadeLektion(1);
        store.SpeichereWoerter();
        appendRecords(kWordFile, {});
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Sicherungen"))));
        QCOMPARE(folder.read(kWordFile), fileBytes(kFile));
    }

    void rotationKeepsTenNewest_data()
    {
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("kept");  // besides today's new copy

        QStringList eleven;
        for (int day = 1; day <= 11; ++day)
            eleven << QStringLiteral("vokabix2-2026-02-%1.dat").arg(day, 2, 10, QLatin1Char('0'));
        QTest::newRow("oldest_two_of_eleven_go") << eleven << eleven.mid(2);
        QTest::newRow("fewer_than_ten_all_stay") << eleven.mid(0, 9) << eleven.mid(0, 9);
        QTest::newRow("year_change_orders_by_date")
            << QStringList{"vokabix2-2025-12-31.dat", "vokabix2-2026-01-01.dat", "vokabix2-2024-06-30.dat"}
                   + eleven.mid(0, 8)
            << QStringList{"vokabix2-2026-01-01.dat"} + eleven.mid(0, 8);
        const QStringList users{"notizen.txt", "vokabix2-2026-2-1.dat", "vokabix2-2020-01-01.dat.bak",
                                "vokabix2-2020-01-01.DAT", "alt-vokabix2-2020-01-01.dat"};
        QTest::newRow("other_names_are_the_users") << eleven + users << eleven.mid(2) + users;
        QTest::newRow("killed_copy_removed")
            << QStringList{"vokabix2-2026-03-14.dat.Ab12Cd", "vokabix2-2026-03-01.dat"}
            << QStringList{"vokabix2-2026-03-01.dat"};

        // A clock that once ran ahead: its copies stay, but never push out a real day.
        QStringList future;
        for (int day = 1; day <= 10; ++day)
            future << QStringLiteral("vokabix2-2099-01-%1.dat").arg(day, 2, 10, QLatin1Char('0'));
        QTest::newRow("future_dates_never_push_out_real_ones") << eleven + future << eleven.mid(2) + future;
        const QStringList invalid{"vokabix2-2026-13-45.dat", "vokabix2-2026-02-30.dat", "vokabix2-0000-00-00.dat"};
        QTest::newRow("invalid_dates_count_for_nothing") << eleven + invalid << eleven.mid(2) + invalid;
        // The clock set back onto a day that has a copy: that copy stays as it
        // is, the days after it are kept, and no earlier one goes.
        QStringList around;
        for (int day = 5; day <= 24; ++day)
            around << QStringLiteral("vokabix2-2026-03-%1.dat").arg(day, 2, 10, QLatin1Char('0'));
        QTest::newRow("clock_set_back_onto_a_day_with_a_copy") << around << around;
    }
    void rotationKeepsTenNewest()
    {
        QFETCH(QStringList, present);
        QFETCH(QStringList, kept);
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sicherungen")));
        for (const QString &name : present)
            folder.write(QStringLiteral("Sicherungen/") + name, name.toUtf8());
        const QString today = QFileInfo(backupName(kDay)).fileName();
        const bool todayWasThere = present.contains(today);

        // Twice the same day: the copy from before the first change stays.
        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")});
        appendRecords(kWordFile, {testWord(5, "ratis", "Floß")});

        if (!todayWasThere)
            kept << today;
        kept.sort();
        QCOMPARE(backupFolder(folder), kept);
        QCOMPARE(folder.read(backupName(kDay)), todayWasThere ? today.toUtf8() : fileBytes(kFile));
        for (const QString &name : kept) {
            if (name != today)
                QCOMPARE(folder.read(QStringLiteral("Sicherungen/") + name), name.toUtf8());
        }
    }

    // Each writer in each kind of folder: the change is made where the file
    // is (beside a link's target, the link kept), with a real backup, and a
    // write-protected file is refused with nothing changed.
    void everyWriterInEveryFolder_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Kind>("kind");
        const std::pair<const char *, Kind> kinds[] = {
            {"normal", Kind::Normal}, {"no_new_files", Kind::NoNewFiles},
            {"relative_link", Kind::RelativeLink}, {"absolute_link", Kind::AbsoluteLink},
            {"write_protected", Kind::WriteProtected}};
        for (const auto &[name, kind] : kinds)
            addWriterRows(name, [kind](const QByteArray &row, Writer writer) {
                QTest::newRow(row.constData()) << writer << kind;
            });
    }
    void everyWriterInEveryFolder()
    {
        QFETCH(Writer, writer);
        QFETCH(Kind, kind);
        TestFolder folder;
        QTemporaryDir elsewhere;
        folder.write(QStringLiteral("import.dat"), fileBytes({testWord(5, "navis", "Schiff")}));
        QString target = folder.file(kWordFile);
#ifdef Q_OS_WIN
        if (kind == Kind::RelativeLink || kind == Kind::AbsoluteLink)
            QSKIP("symbolic links need the developer mode or administrator rights on Windows");
#endif
        if (kind == Kind::RelativeLink) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("echt")));
            target = folder.file(QStringLiteral("echt/vokabix2.dat"));
            std::filesystem::create_symlink("echt/vokabix2.dat", QFile::encodeName(folder.file(kWordFile)).toStdString());
        } else if (kind == Kind::AbsoluteLink) {
            target = QDir(elsewhere.path()).filePath(kWordFile);
            std::filesystem::create_symlink(QFile::encodeName(target).toStdString(),
                                            QFile::encodeName(folder.file(kWordFile)).toStdString());
        }
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileBytes(kFile));
        }
        if (kind == Kind::NoNewFiles) {
            // Backups need a folder of their own that takes files.
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sicherungen")));
            osfile::refuseNewFilesForTesting(folder.path());
        }
        WordStore store;
        QVERIFY(store.openAtStart());
        // Protected after the start, as by another program: every writer looks again.
        if (kind == Kind::WriteProtected)
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto before = everyFile(folder);
        const QStringList namesBefore = namesIn(folder.path());

        if (kind == Kind::WriteProtected) {
            try {
                changeAs(writer, store);
                QFAIL("a write-protected word file was changed");
            } catch (const FileError &error) {
                QVERIFY2(error.description().contains(QStringLiteral("schreibgeschützt")), qPrintable(error.description()));
            }
            QVERIFY(everyFile(folder) == before);
            return;
        }
        changeAs(writer, store);

        QFile changed(target);
        QVERIFY(changed.open(QIODevice::ReadOnly));
        QCOMPARE(latinOf(changed.readAll()), expectedLatin(kFile));
        QCOMPARE(folder.read(backupName(kDay)), fileBytes(kFile));
        QVERIFY(!QFileInfo(folder.file(backupName(kDay))).isSymLink());
        switch (kind) {
        case Kind::NoNewFiles:
            QCOMPARE(namesIn(folder.path()), namesBefore);
            QCOMPARE(namesIn(changejournal::folder()), QStringList());
            break;
        case Kind::RelativeLink:
        case Kind::AbsoluteLink:
            QVERIFY(QFileInfo(folder.file(kWordFile)).isSymLink());
            QCOMPARE(QFileInfo(folder.file(kWordFile)).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
            break;
        default:
            break;
        }
    }

    // With no lock file possible, the lock of the word file itself keeps two
    // changes apart; where that lock is not to be had either, nothing is changed.
    void lockedWithoutLockFile_data()
    {
        QTest::addColumn<int>("lockError");  // 0: another program holds the lock
        QTest::addColumn<QString>("says");
        QTest::newRow("held_by_another_program")
            << 0 << "Die Wörterdatei wird gerade von einem anderen Programm geändert.";
        QTest::newRow("not_lockable") << EINVAL << "dürfen keine Dateien angelegt werden, und die Wörterdatei lässt sich nicht sperren";
    }
    void lockedWithoutLockFile()
    {
        QFETCH(int, lockError);
        QFETCH(QString, says);
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        osfile::refuseNewFilesForTesting(folder.path());
        WordStore store;
        store.lockTimeoutMs = 300;
        QVERIFY(store.openAtStart());
        store.LadeLektion(1);
        store.Woerter[0].Deutsch.setText("eins");
        const osfile::Handle other = osfile::open(folder.file(kWordFile), osfile::Mode::ReadWrite);
        QVERIFY(other >= 0);
        if (lockError == 0)
            QVERIFY(osfile::tryLock(other));
        else
            osfile::failNextForTesting(osfile::Call::Lock, lockError);
        const auto before = everyFile(folder);

        try {
            store.SpeichereWoerter();
            QFAIL("changed without a lock");
        } catch (const FileError &error) {
            QVERIFY2(error.description().contains(says), qPrintable(error.description()));
            QVERIFY2(error.description().contains(QStringLiteral("nichts geändert")) || lockError == 0,
                     qPrintable(error.description()));
        }
        QVERIFY(everyFile(folder) == before);
        osfile::close(other);
        // Free again: the kept lists carry the change.
        store.SpeichereWoerter();
        QCOMPARE(recordsOf(folder.read(kWordFile)).at(0).Deutsch.text(), QByteArray("eins"));
    }

    // A full disk, whenever it strikes, is told as such and leaves the file as it was.
    void fullDiskToldAndFileUnchanged_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("noNewFiles");
        QTest::addColumn<bool>("realDisk");  // a small tmpfs filled up, else a failing write
        for (bool realDisk : {true, false})
            for (bool noNewFiles : {false, true})
                addWriterRows(QByteArray(realDisk ? "tmpfs" : "fault") + (noNewFiles ? "/no_new_files" : "/normal"),
                              [=](const QByteArray &row, Writer writer) {
                                  QTest::newRow(row.constData()) << writer << noNewFiles << realDisk;
                              });
    }
    void fullDiskToldAndFileUnchanged()
    {
        QFETCH(Writer, writer);
        QFETCH(bool, noNewFiles);
        QFETCH(bool, realDisk);
        TestFolder folder;
        const QString disk = folder.file(QStringLiteral("disk"));
        QVERIFY(QDir().mkdir(disk));
        if (realDisk && QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
            QSKIP("no tmpfs can be mounted here; the rows with a failing write show the same");
        const auto unmount = qScopeGuard([&] {
            QDir::setCurrent(folder.path());
            if (realDisk)
                QProcess::execute(QStringLiteral("umount"), {disk});
        });
        QDir::setCurrent(disk);
        // Twelve words end just short of a 4 KiB page, so one more needs a new one.
        QVector<TWort> words;
        for (int i = 0; i < 12; ++i)
            words << testWord(1, QByteArray("verbum%1").replace("%1", QByteArray::number(i)).constData(), "Wort");
        {
            QFile f(QStringLiteral("vokabix2.dat"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes(words));
            QFile import(QStringLiteral("import.dat"));
            QVERIFY(import.open(QIODevice::WriteOnly));
            import.write(fileBytes({testWord(5, "navis", "Schiff")}));
        }
        QVERIFY(QDir().mkdir(QStringLiteral("Sicherungen")));
        WordStore store;
        QVERIFY(store.openAtStart());
        if (realDisk) {
            QFile filler(QStringLiteral("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(1024, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        } else {
            // Today's copy is there, and the learning history cannot grow (a
            // file stands where its folder would), so the failing write is the change's own.
            QFile copy(QStringLiteral("Sicherungen/vokabix2-2026-03-14.dat"));
            QVERIFY(copy.open(QIODevice::WriteOnly));
            QFile history(QStringLiteral("Verlauf"));
            QVERIFY(history.open(QIODevice::WriteOnly));
            osfile::failNextForTesting(osfile::Call::Write, ENOSPC);
        }
        if (noNewFiles)
            osfile::refuseNewFilesForTesting(disk);
        const QByteArray before = fileBytes(words);

        try {
            changeAs(writer, store);
            QFAIL("a full disk went unnoticed");
        } catch (const FileError &error) {
            // In place, the first write is the journal's: its folder is told, not the word file's disk.
            if (noNewFiles && !realDisk)
                QVERIFY2(error.description().contains(QStringLiteral("„%1“ ist voll").arg(changejournal::folder()))
                             && error.description().contains(QStringLiteral("Wörterdatei ist unverändert")),
                         qPrintable(error.description()));
            else
                QCOMPARE(error.description(), kFullDisk);
        }
        osfile::failWritesAfterForTesting(-1, 0);
        QFile after(QStringLiteral("vokabix2.dat"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        QCOMPARE(namesIn(changejournal::folder()), QStringList());
    }

    // A replacement stays the file of its owner, with its rights; where that
    // cannot be, the file is left alone.
    void replacementKeepsOwnerAndRights()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows files have no POSIX owner and rights; a new file takes its folder's");
#else
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        QVERIFY(QFile::setPermissions(folder.file(kWordFile), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const bool root = ::geteuid() == 0;
        if (root)
            QVERIFY(::chown(QFile::encodeName(folder.file(kWordFile)).constData(), 65534, 65534) == 0);
        const QFileInfo before(folder.file(kWordFile));

        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")});
        QFileInfo after(folder.file(kWordFile));
        QCOMPARE(after.ownerId(), before.ownerId());
        QCOMPARE(after.groupId(), before.groupId());
        QCOMPARE(after.permissions(), before.permissions());
        if (!root)
            return;

        // Where the owner cannot be given to the new file, nothing is replaced.
        const QByteArray bytes = folder.read(kWordFile);
        osfile::failNextForTesting(osfile::Call::Chown, EPERM);
        try {
            appendRecords(kWordFile, {testWord(5, "ratis", "Floß")});
            QFAIL("another user's file was taken over");
        } catch (const FileError &error) {
            QVERIFY2(error.description().contains(QStringLiteral("gehört einem anderen Benutzer")), qPrintable(error.description()));
        }
        QCOMPARE(folder.read(kWordFile), bytes);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{kWordFile});
#endif
    }

    // A change in place cut off half-way (its journal on the disk, the file
    // partly written) is rolled back at the next start.
    void cutOffChangeInPlaceRolledBackAtStart()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        osfile::refuseNewFilesForTesting(folder.path());
        QVector<TWort> grown = kFile;
        grown[1].Deutsch.setText("Flamme");
        grown << testWord(5, "navis", "Schiff");
        // The write fails half-way and so does the rollback: the journal stays.
        osfile::failWritesAfterForTesting(-1, 0);
        // The journal: mark, path, three numbers, hash of the front, the old
        // bytes from the second record on, the new ones, its checksum.
        const qint64 journalBytes = 8 + 8 + QFile::encodeName(osfile::resolved(folder.file(kWordFile))).size() + 24
            + 8 + 20 + 8 + 2 * kRecordSize + 8 + 3 * kRecordSize + 20;
        osfile::failWritesAfterForTesting(journalBytes + 400, EIO);
        const QString path = osfile::resolved(folder.file(kWordFile));
        const osfile::Handle file = osfile::open(path, osfile::Mode::ReadWrite);
        QVERIFY_THROWS_EXCEPTION(FileError, changejournal::writeOver(path, file, fileBytes(grown)));
        osfile::close(file);
        osfile::failWritesAfterForTesting(-1, 0);
        QVERIFY(folder.read(kWordFile) != fileBytes(kFile));
        QVERIFY(changejournal::pending(path));

        WordStore store;
        QVERIFY(store.openAtStart());
        QCOMPARE(folder.read(kWordFile), fileBytes(kFile));
        QVERIFY(!changejournal::pending(path));
        QCOMPARE(namesIn(changejournal::folder()), QStringList());
    }

    // Where a file held open is replaced in two steps, a kill between them
    // leaves the old file only under its aside name: every writer puts it
    // back before it changes anything, and an aside file beside a word file
    // that stands is from after the second step and goes.
    void cutOffReplacementPutBack_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<bool>("wordFileGone");
        for (const bool gone : {true, false})
            addWriterRows(gone ? "word_file_aside" : "stale_aside_file", [gone](const QByteArray &row, Writer writer) {
                QTest::newRow(row.constData()) << writer << gone;
            });
    }
    void cutOffReplacementPutBack()
    {
        QFETCH(Writer, writer);
        QFETCH(bool, wordFileGone);
        TestFolder folder;
        folder.write(QStringLiteral("import.dat"), fileBytes({testWord(5, "navis", "Schiff")}));
        const QString aside = folder.file(kWordFile) + QStringLiteral(".vorher-AbC123");
        if (wordFileGone) {
            folder.write(QFileInfo(aside).fileName(), fileBytes(kFile));
        } else {
            folder.write(kWordFile, fileBytes(kFile));
            // Holding no word the word file lacks, it may go.
            folder.write(QFileInfo(aside).fileName(), fileBytes({kFile[2], kFile[0]}));
        }
        QCOMPARE(FileChange::hasUnfinishedChange(folder.file(kWordFile)), wordFileGone);
        WordStore store;
        // The trainer finds it at its start, the imports when they append.
        if (writer == Writer::WriteBack)
            QVERIFY(store.openAtStart());
        changeAs(writer, store);

        QCOMPARE(latinOf(folder.read(kWordFile)), expectedLatin(kFile));
        QVERIFY(!QFileInfo::exists(aside));
        QCOMPARE(FileChange::hasUnfinishedChange(folder.file(kWordFile)), false);
    }

    // An export that reads the word file while a change replaces it: the
    // change goes through (on Windows a reader that shares no deletion would
    // make it fail) and the export reads the file as it was.
    void changeWhileAnExportReads()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        int seen = 0;
        lists::forEachWord(kWordFile, {}, [&](const TWort &) {
            if (seen++ == 0)
                appendRecords(kWordFile, {testWord(5, "navis", "Schiff")});
        });
        QCOMPARE(seen, kFile.size());
        QCOMPARE(latinOf(folder.read(kWordFile)), expectedLatin(kFile));
    }

    void failedBackupLetsChangesThroughWithOneMessage()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        // A file where the folder should be: no copy can be made there.
        folder.write(QStringLiteral("Sicherungen"), "mine");
        WordStore store;
        QStringList messages;
        store.notify = [&](const QString &m) { messages << m; };
        QVERIFY(store.openAtStart());

        retypeFirstWord(store, "eins");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("Sicherung")) && messages[0].contains(QStringLiteral("trotzdem")),
                 qPrintable(messages[0]));
        QCOMPARE(recordsOf(folder.read(kWordFile)).at(0).Deutsch.text(), QByteArray("eins"));

        // The import of the same program run goes through without telling again.
        QStringList importMessages;
        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")}, [&](const QString &m) { importMessages << m; });
        retypeFirstWord(store, "zwei");
        QCOMPARE(messages.size(), 1);
        QVERIFY(importMessages.isEmpty());
        QCOMPARE(recordsOf(folder.read(kWordFile)).size(), 4);
        QCOMPARE(recordsOf(folder.read(kWordFile)).at(0).Deutsch.text(), QByteArray("zwei"));
        QCOMPARE(folder.read(QStringLiteral("Sicherungen")), QByteArray("mine"));
    }

    void leftoversOfKilledChangesRemoved()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        const QStringList leftovers{"vokabix2.dat.AbC123", "vokabix2.dat.zzzzzz", "vokabix2.dat.000000"};
        const QStringList others{"vokabix2.dat.rest", "vokabix2.dat.AbC12", "vokabix2.dat.AbC1234",
                                 "vokabix2.dat.AbC-12", "vokabix2.dat.AbC123.txt", "andere.dat.AbC123",
                                 "Vokabix2.ini", "import.dat"};
        for (const QString &name : leftovers + others)
            folder.write(name, fileBytes(kFile));

        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")});

        QStringList expected = others + QStringList{kWordFile};
        expected.sort();
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
        for (const QString &name : others)
            QCOMPARE(folder.read(name), fileBytes(kFile));
    }

    void failedSyncOrRenameIsFailedSave_data()
    {
        QTest::addColumn<int>("call");
        QTest::newRow("sync_of_new_file") << int(osfile::Call::Sync);
        QTest::newRow("write_of_new_file") << int(osfile::Call::Write);
        QTest::newRow("rename") << int(osfile::Call::Rename);
    }
    void failedSyncOrRenameIsFailedSave()
    {
        QFETCH(int, call);
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sicherungen")));
        folder.write(backupName(kDay), "today's copy is there");
        WordStore store;
        QVERIFY(store.openAtStart());
        store.LadeLektion(1);
        store.Woerter[0].Deutsch.setText("eins");
        const auto before = everyFile(folder);

        osfile::failNextForTesting(osfile::Call(call), EIO);
        QVERIFY_THROWS_EXCEPTION(FileError, store.SpeichereWoerter());
        QVERIFY(everyFile(folder) == before);
        QCOMPARE(store.Anzahl, 2);
        QCOMPARE(store.AlteAnzahl, 2);

        // The lists are kept for the retry, which carries the change once.
        store.SpeichereWoerter();
        QVector<TWort> expected = kFile;
        expected[0].Deutsch.setText("eins");
        QCOMPARE(folder.read(kWordFile), fileBytes(expected));
    }

    void unconfirmedFolderIsToldNotRetried()
    {
        TestFolder folder;
        folder.write(kWordFile, fileBytes(kFile));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Sicherungen")));
        folder.write(backupName(kDay), "today's copy is there");
        WordStore store;
        QStringList messages;
        store.notify = [&](const QString &m) { messages << m; };
        QVERIFY(store.openAtStart());
        store.LadeLektion(1);
        store.Woerter[0].Deutsch.setText("eins");
        // The new file has its name, so the change is made: a retry would
        // carry it twice. The user is told that the disk did not confirm it.
        osfile::failNextForTesting(osfile::Call::SyncFolder, EIO);
        store.SpeichereWoerter();
        QCOMPARE(store.Anzahl, 0);
        QCOMPARE(recordsOf(folder.read(kWordFile)).at(0).Deutsch.text(), QByteArray("eins"));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].contains(QStringLiteral("nicht bestätigt")), qPrintable(messages[0]));
    }

    void failedSettingsSyncKeepsOldFile()
    {
        TestFolder folder;
        const QByteArray old("\x07\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x01\x00\x00", 16);
        folder.write(QStringLiteral("Vokabix2.ini"), old);
        Settings settings;
        settings.LadeOptionen();
        settings.Einstellungen.Seite = 9;
        osfile::failNextForTesting(osfile::Call::Sync, EIO);
        QVERIFY_THROWS_EXCEPTION(FileError, settings.SpeichereOptionen());
        QCOMPARE(folder.read(QStringLiteral("Vokabix2.ini")), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"Vokabix2.ini"});
        settings.SpeichereOptionen();
        QCOMPARE(folder.read(QStringLiteral("Vokabix2.ini")).at(0), '\x09');
    }

    void startRepairThatCannotRunChangesNothing_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("says");
        QTest::newRow("lock_held_by_import") << "lock" << "anderes Programm (etwa Seitenimport)";
        QTest::newRow("rest_not_writable") << "rest" << "nicht in die Datei";
        QTest::newRow("cut_fails") << "cut" << "nicht abgetrennt werden";
        QTest::newRow("cut_fails_rest_stays") << "cut_rest_stays" << "wurde in die Datei";
    }
    void startRepairThatCannotRunChangesNothing()
    {
        QFETCH(QString, fault);
        QFETCH(QString, says);
        TestFolder folder;
        const QByteArray tail = recordBytes(testWord(1, "ventus", "Wind")).left(100);
        folder.write(kWordFile, fileBytes(kFile) + tail);
        QLockFile importer(folder.file(QStringLiteral("vokabix2.dat.lock")));
        WordStore store;
        QStringList messages;
        store.notify = [&](const QString &m) { messages << m; };
        if (fault == "lock") {
            QVERIFY(importer.lock());
            store.lockTimeoutMs = 300;
        } else if (fault == "rest") {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("vokabix2.dat.rest")));
        } else {
            folder.write(QStringLiteral("vokabix2.dat.rest"), "earlier rest");
            osfile::failNextForTesting(osfile::Call::Rename, ENOSPC);
            if (fault == "cut_rest_stays")
                osfile::failNextForTesting(osfile::Call::Truncate, EIO);
        }
        const auto before = everyFile(folder);

        QVERIFY(!store.openAtStart());
        QVERIFY(!store.Wortdatei.isOpen());
        QVERIFY(messages.isEmpty());
        QVERIFY2(store.startProblem().contains(says), qPrintable(store.startProblem()));
        QVERIFY2(store.startProblem().contains(QStringLiteral("starten Sie Vokabix2")), qPrintable(store.startProblem()));
        auto after = everyFile(folder);
        if (fault == "cut_rest_stays") {
            QCOMPARE(after[QStringLiteral("vokabix2.dat.rest")], QByteArray("earlier rest") + tail);
            after[QStringLiteral("vokabix2.dat.rest")] = QByteArray("earlier rest");
        } else {
            QVERIFY(!store.startProblem().contains(QStringLiteral("wurde in die Datei")));
        }
#ifdef Q_OS_WIN
        // The day's backup taken back is a second name of the open word file,
        // which Windows on FAT or before version 10 (and Wine) keeps until the
        // file is closed: its folder stays behind, empty.
        if (after.count(QStringLiteral("Sicherungen")) && !before.count(QStringLiteral("Sicherungen"))) {
            QVERIFY(QDir(folder.file(QStringLiteral("Sicherungen"))).isEmpty());
            after.erase(QStringLiteral("Sicherungen"));
        }
#endif
        QVERIFY(after == before);
        osfile::failNextForTesting(osfile::Call::Truncate, 0);
    }
};

QTEST_GUILESS_MAIN(TestFileChange)
#include "tst_filechange.moc"
