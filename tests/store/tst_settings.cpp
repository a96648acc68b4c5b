/*
 * Tests how the settings file is loaded and saved. A missing file is created empty by LadeOptionen
 * and filled only by SpeichereOptionen. The fileContents rows feed given bytes through a load,
 * check each field, and compare the 16 bytes the save writes back. A second load from a shorter
 * file reads over only the bytes it has, and a folder in the file's place makes saving throw a
 * FileError.
 */
#include "fileerror.h"
#include "settings.h"
#include "testfolder.h"

#include <QFileInfo>
#include <QTest>

namespace {
// These are the bytes a save writes after the file had to be created; the long-file row also loads
// them and expects them back unchanged.
const QByteArray kDefaultBytes("\x00\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00\x01\x01\x00\x00", 16);
}

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    // The load alone leaves the new file at zero bytes, so the test checks that loading never
    // writes settings; only the save puts the defaults there.
    void missingFileIsCreatedEmptyWithDefaults()
    {
        TestFolder folder;
        Settings settings;
        settings.LadeOptionen();
        QVERIFY(QFileInfo::exists(folder.file("Vokabix2.ini")));
        QCOMPARE(folder.read("Vokabix2.ini").size(), 0);
        settings.SpeichereOptionen();
        QCOMPARE(folder.read("Vokabix2.ini"), kDefaultBytes);
    }

    void fileContents_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("seite");
        QTest::addColumn<bool>("lateinDeutsch");
        QTest::addColumn<int>("bedeutungen");
        QTest::addColumn<bool>("koennen");
        QTest::addColumn<QByteArray>("saved");

        // An existing empty file gives all zeros, unlike a missing one, so the defaults come only
        // when the file is created.
        QTest::newRow("empty file: all zero, no defaults")
            << QByteArray() << 0 << false << 0 << false << QByteArray(16, '\0');
        QTest::newRow("whole record")
            << QByteArray("\x0c\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00", 16)
            << 12 << false << 2 << true
            << QByteArray("\x0c\x00\x00\x00\x00\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00", 16);
        // Only the five given bytes are read, giving Seite and LateinDeutsch, and the eleven bytes
        // after them are saved as zero.
        QTest::newRow("short file keeps the rest zero")
            << QByteArray("\xfd\xff\xff\xff\x01", 5) << -3 << true << 0 << false
            << QByteArray("\xfd\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 16);
        QTest::newRow("long file is cut to 16 bytes")
            << kDefaultBytes + QByteArray("overhang") << 0 << true << 1 << true << kDefaultBytes;
        // Bytes no field uses are not kept: the save writes zero over them, so a load and save can
        // change a file whose fields stay the same.
        QTest::newRow("padding is written as zero")
            << QByteArray("\x05\x00\x00\x00\x01\xAA\xBB\xCC\x07\x00\x00\x00\x01\x01\xDD\xEE", 16)
            << 5 << true << 7 << true
            << QByteArray("\x05\x00\x00\x00\x01\x00\x00\x00\x07\x00\x00\x00\x01\x01\x00\x00", 16);
    }
    void fileContents()
    {
        QFETCH(QByteArray, file);
        TestFolder folder;
        folder.write("Vokabix2.ini", file);
        Settings settings;
        settings.LadeOptionen();
        // QTEST compares with the named column of the current row, and the int casts match the
        // fields to the int columns.
        QTEST(int(settings.Einstellungen.Seite), "seite");
        QTEST(settings.Einstellungen.LateinDeutsch, "lateinDeutsch");
        QTEST(int(settings.Einstellungen.Bedeutungen), "bedeutungen");
        QTEST(settings.Einstellungen.KoennenAnzeigen, "koennen");
        settings.SpeichereOptionen();
        QTEST(folder.read("Vokabix2.ini"), "saved");
    }

    void shortFileKeepsEarlierValuesInMemory()
    {
        TestFolder folder;
        folder.write("Vokabix2.ini", QByteArray("\x0c\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00\x00\x01\x01\x00\x00", 16));
        Settings settings;
        settings.LadeOptionen();
        // The second file has two bytes, so the next load reads over only those and leaves the
        // values from the first load in memory.
        folder.write("Vokabix2.ini", QByteArray("\x03\x00", 2));
        settings.LadeOptionen();
        // Two bytes replace the low half of the page; everything else stays.
        QCOMPARE(settings.Einstellungen.Seite, 3);
        QCOMPARE(settings.Einstellungen.Bedeutungen, 2);
        QVERIFY(settings.Einstellungen.KoennenAnzeigen);
    }

    void unwritableSettingsAreFileErrors()
    {
        TestFolder folder;
        // A folder in the file's place makes every write fail, also for root.
        QVERIFY(QDir(folder.path()).mkdir("ordner.ini"));
        // The load on a folder reports nothing and keeps the defaults, so the failure first shows
        // when saving.
        Settings blocked(folder.file("ordner.ini"));
        blocked.LadeOptionen();
        QCOMPARE(blocked.Einstellungen.Bedeutungen, 1);   // defaults, nothing reported
        try {
            blocked.SpeichereOptionen();
            QFAIL("writing over a folder must fail");
        } catch (const FileError &error) {
            QVERIFY(!error.description().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
