// The path every change of the word file takes: daily backups, durable
// replacing, removal of leftovers, and a start that cannot repair the file.
#include "dailybackup.h"
#include "fileerror.h"
#include "osfile.h"
#include "records.h"
#include "settings.h"
#include "testfolder.h"
#include "twort.h"
#include "wordstore.h"

#include <QDirIterator>
#include <QLockFile>
#include <QTest>

#include <cerrno>
#include <map>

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

} // namespace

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
    void cleanup() { dailybackup::resetForTesting(); }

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

        appendRecords(kWordFile, {testWord(5, "navis", "Schiff")});

        kept << QFileInfo(backupName(kDay)).fileName();
        kept.sort();
        QCOMPARE(backupFolder(folder), kept);
        QCOMPARE(folder.read(backupName(kDay)), fileBytes(kFile));
        for (const QString &name : kept) {
            if (name != QFileInfo(backupName(kDay)).fileName())
                QCOMPARE(folder.read(QStringLiteral("Sicherungen/") + name), name.toUtf8());
        }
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
        QVERIFY(after == before);
        osfile::failNextForTesting(osfile::Call::Truncate, 0);
    }
};

QTEST_GUILESS_MAIN(TestFileChange)
#include "tst_filechange.moc"
