/*
 * Pins down the 332-byte word record and its helpers: field offsets and zeroed padding, the values
 * of new and imported words, the 80-byte limit of short strings, and an equality that ignores
 * padding. It then drives WordFile through scanning, overwriting, truncating, a partial last
 * record, a closed handle and an outside replacement of the file. It also checks the single-byte
 * text conversion and lower-casing, and the day-number time scale used by the stored stamps.
 */
#include "ansitext.h"
#include "datetime.h"
#include "fileerror.h"
#include "osfile.h"
#include "records.h"
#include "replacementfile.h"
#include "testfolder.h"
#include "twort.h"
#include "wordfile.h"

#include <QtEndian>
#include <QTest>

#include <cstring>
#include <limits>

namespace {

// A word record laid out by hand, byte by byte, as the file holds it.
QByteArray handMadeRecord()
{
    // Layout: Art sits at 0 and Lektion at 4. The three short strings start at 8, 89 and 170, each
    // a length byte plus 80 characters. Status and Ergebnis are at 251 and 252, four 16-bit
    // counters follow from 254, eight doubles from 264, and Durchgaenge sits at 328, ending at
    // 332. Bytes 1 to 3, 253, 262 and 263 are padding.
    QByteArray b(332, '\0');
    b[0] = 'L';
    qToLittleEndian<qint32>(-7, b.data() + 4);
    b[8] = 3;
    memcpy(b.data() + 9, "amo", 3);
    b[89] = 6;
    memcpy(b.data() + 90, "lieben", 6);
    b[170] = 0;
    b[251] = 2;
    b[252] = 3;
    qToLittleEndian<quint16>(1, b.data() + 254);
    qToLittleEndian<quint16>(2, b.data() + 256);
    qToLittleEndian<quint16>(3, b.data() + 258);
    // 65535 is the counter's largest value, so all 16 bits must be written.
    qToLittleEndian<quint16>(65535, b.data() + 260);
    // The stamps follow record order: Eingegeben, Geuebt, Gefragt, RichtigAm, TagMarke,
    // WocheMarke, MonatMarke, FehlerAm.
    const double stamps[8] = {45000.5, 45001.25, 45001.25, 45002.0, 45003.0, 45004.0, 45005.0, 45006.75};
    for (int i = 0; i < 8; ++i)
        memcpy(b.data() + 264 + 8 * i, &stamps[i], 8);
    qToLittleEndian<qint32>(9, b.data() + 328);
    return b;
}

} // namespace

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void recordMatchesHandMadeBytes()
    {
        TWort w = emptyRecord();
        w.Art = 'L';
        w.Lektion = -7;
        w.Latein.setText("amo");
        w.Deutsch.setText("lieben");
        w.Zusatz.setText("");
        w.Status = 2;
        w.Ergebnis = 3;
        w.Richtig1 = 1;
        w.Richtig2 = 2;
        w.Richtig3 = 3;
        w.Falsch = 65535;
        w.Eingegeben = 45000.5;
        w.Geuebt = w.Gefragt = 45001.25;
        w.RichtigAm = 45002.0;
        w.TagMarke = 45003.0;
        w.WocheMarke = 45004.0;
        w.MonatMarke = 45005.0;
        w.FehlerAm = 45006.75;
        w.Durchgaenge = 9;
        // The comparison also requires padding and the unused text bytes to come out as zero, as
        // they are in handMadeRecord.
        QCOMPARE(recordBytes(w), handMadeRecord());
    }

    void newWordHasInitialValues()
    {
        const TWort w = newWord(12, "amo", "lieben", "", 45123.5);
        QCOMPARE(w.Art, 'L');
        QCOMPARE(w.Lektion, 12);
        QCOMPARE(w.Status, quint8(4));
        QCOMPARE(w.Ergebnis, quint8(4));
        QCOMPARE(w.Richtig1 + w.Richtig2 + w.Richtig3 + w.Falsch, 0);
        QCOMPARE(w.Durchgaenge, 0);
        for (double stamp : {w.Eingegeben, w.Geuebt, w.Gefragt, w.RichtigAm, w.TagMarke,
                             w.WocheMarke, w.MonatMarke, w.FehlerAm})
            QCOMPARE(stamp, 45123.5);
        // Padding and the bytes behind the texts are written as zero.
        const QByteArray bytes = recordBytes(w);
        // Offsets follow handMadeRecord: 9 + 3 skips the Latin length byte and "amo", which leaves
        // 77 of its 80 characters; 170 to 250 is the whole empty Zusatz string.
        QCOMPARE(bytes.mid(1, 3), QByteArray(3, '\0'));
        QCOMPARE(bytes.mid(9 + 3, 77), QByteArray(77, '\0'));
        QCOMPARE(bytes.mid(170, 81), QByteArray(81, '\0'));
        QCOMPARE(bytes.at(253), '\0');
        QCOMPARE(bytes.mid(262, 2), QByteArray(2, '\0'));
    }

    void importResetKeepsTextsAndEntryTime()
    {
        TWort w = handMadeWord();
        // The seven other stamps become Eingegeben, which is 45000.5 in the hand-made record;
        // counts, Durchgaenge, Status and Ergebnis return to the values newWord gives, while texts
        // and Lektion remain.
        resetForImport(w);
        QCOMPARE(w.Latein.text(), QByteArray("amo"));
        QCOMPARE(w.Lektion, -7);
        QCOMPARE(w.Status, quint8(4));
        QCOMPARE(w.Ergebnis, quint8(4));
        QCOMPARE(w.Richtig1 + w.Richtig2 + w.Richtig3 + w.Falsch, 0);
        QCOMPARE(w.Durchgaenge, 0);
        for (double stamp : {w.Geuebt, w.Gefragt, w.RichtigAm, w.TagMarke, w.WocheMarke,
                             w.MonatMarke, w.FehlerAm})
            QCOMPARE(stamp, 45000.5);
    }

    void shortStringCutsAt80()
    {
        ShortString s;
        s.setText(QByteArray(100, 'x'));
        QCOMPARE(int(s.length), 80);
        QCOMPARE(s.text(), QByteArray(80, 'x'));
        // A shorter text set afterwards must zero the rest of the 80 bytes, here the 76 after
        // "kurz", instead of leaving the earlier x characters.
        s.setText("kurz");
        QCOMPARE(s.text(), QByteArray("kurz"));
        QCOMPARE(QByteArray(s.chars + 4, 76), QByteArray(76, '\0'));
    }

    void damagedLengthByteReadsAs80()
    {
        QByteArray bytes = handMadeRecord();
        // 200 exceeds the capacity, so used() clamps it to 80 and text() reads only the string's
        // own bytes.
        bytes[8] = char(200);
        TWort w;
        memcpy(&w, bytes.constData(), sizeof w);
        QCOMPARE(w.Latein.used(), 80);
        QCOMPARE(w.Latein.text().size(), 80);
        // It ends inside its own 80 bytes: the German text's length byte is not part of it.
        QCOMPARE(w.Latein.text().left(3), QByteArray("amo"));
        QVERIFY(!w.Latein.text().contains('\x06'));
    }

    void equalityIgnoresPaddingAndTextRemains()
    {
        const TWort a = handMadeWord();
        TWort b = a;
        // Padding and Latin characters past the used length are ignored; "amo" uses 3, so index 50
        // does not count.
        b.padding1[0] = 'x';
        b.padding3[1] = 'y';
        b.Latein.chars[50] = 'z';
        QVERIFY(GleicheWoerter(a, b));
        b.Durchgaenge = 10;
        QVERIFY(!GleicheWoerter(a, b));
        TWort c = a;
        c.Latein.setText("Amo");
        QVERIFY(!GleicheWoerter(a, c));
        TWort d = a;
        // Stamps compare exactly: a difference of 1e-9 days already makes the words differ.
        d.FehlerAm += 1e-9;
        QVERIFY(!GleicheWoerter(a, d));
        // A damaged stamp that is no number still equals itself, so the
        // write-back does not append the word once more at every save.
        TWort e = a;
        // A NaN never equals itself under ==, so GleicheWoerter must compare this stamp some other
        // way to report e equal to e.
        e.Geuebt = std::numeric_limits<double>::quiet_NaN();
        QVERIFY(GleicheWoerter(e, e));
        QVERIFY(!GleicheWoerter(a, e));
    }

    void wordFileReadsWritesAndEnds()
    {
        TestFolder folder;
        QVector<TWort> words;
        // 5000 records spread over pages 0 to 6, each with its index as Latin text, so every read
        // can be checked by position.
        for (int i = 0; i < 5000; ++i)
            words.append(testWord(i % 7, QByteArray::number(i).constData()));
        folder.write("vokabix2.dat", fileBytes(words));

        WordFile file;
        QVERIFY(file.open());
        file.seek(0);
        int count = 0;
        TWort w;
        while (!file.atEnd()) {
            // recordNumber is the index of the next record to read and moves on by one with each
            // read.
            QCOMPARE(file.recordNumber(), qint64(count));
            file.read(w);
            QCOMPARE(w.Latein.text(), QByteArray::number(count));
            ++count;
        }
        QCOMPARE(count, 5000);

        // Writing over a record in the middle of a scan is seen by the next read.
        file.seek(4000);
        TWort changed = testWord(1, "geaendert");
        file.write(changed);
        file.seek(4000);
        file.read(w);
        QCOMPARE(w.Latein.text(), QByteArray("geaendert"));
        file.seek(2);
        // Truncating at record 2 keeps only records 0 and 1, which also drops the overwritten
        // record 4000, as the final comparison with words.mid(0, 2) confirms.
        file.truncate();
        QVERIFY(file.atEnd());
        file.close();
        QCOMPARE(folder.read("vokabix2.dat"), fileBytes(words.mid(0, 2)));
    }

    void partialLastRecordFailsOnRead()
    {
        TestFolder folder;
        const QVector<TWort> words{testWord(1, "a"), testWord(1, "b")};
        // One stray byte follows two whole records: atEnd stays false, but the third read throws
        // FileError instead of returning a partial record.
        folder.write("vokabix2.dat", fileBytes(words) + QByteArray(1, 'L'));
        WordFile file;
        QVERIFY(file.open());
        TWort w;
        file.seek(0);
        file.read(w);
        file.read(w);
        QCOMPARE(w.Latein.text(), QByteArray("b"));
        QVERIFY(!file.atEnd());
        QVERIFY_THROWS_EXCEPTION(FileError, file.read(w));
    }

    void operationsOnClosedFileAreFileErrors()
    {
        TestFolder folder;
        WordFile file;
        QVERIFY(!file.open());       // nothing there yet
        // create() makes the file that open() could not find; it starts empty, so atEnd is true
        // after reopen.
        QVERIFY(file.create());
        file.close();
        TWort w;
        // After close, even atEnd throws FileError rather than returning a value, until reopen
        // makes the handle usable again.
        QVERIFY_THROWS_EXCEPTION(FileError, file.seek(0));
        QVERIFY_THROWS_EXCEPTION(FileError, file.read(w));
        QVERIFY_THROWS_EXCEPTION(FileError, file.atEnd());
        file.reopen();
        QVERIFY(file.atEnd());
    }

    void replacedFileIsNoticed()
    {
        TestFolder folder;
        folder.write("vokabix2.dat", QByteArray());
        WordFile file;
        QVERIFY(file.open());
        QVERIFY(!file.wasReplaced());
        // Replaced as every change does, which works on Windows too while the file is open.
        ReplacementFile::replace(folder.file("vokabix2.dat"), fileBytes({testWord(1, "a")}));
        // wasReplaced turns true once the file on disk is another one; only reopen clears it and
        // shows the new record.
        QVERIFY(file.wasReplaced());
        file.reopen();
        QVERIFY(!file.wasReplaced());
        QVERIFY(!file.atEnd());
    }

    void ansiConversion_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("amo, amas") << QByteArray("amo, amas");
        // The umlaut row uses bytes above 127, and the next two rows use bytes between 0x80 and
        // 0x9F, where the code page holds characters such as € and typographic quotes.
        QTest::newRow("umlauts") << QStringLiteral("Üben, größer") << QByteArray("\xDC" "ben, gr\xF6\xDF" "er");
        QTest::newRow("euro and quotes") << QStringLiteral("€ „x“") << QByteArray("\x80 \x84x\x93");
        QTest::newRow("s caron, oe") << QStringLiteral("ŠšŒœŽžŸ") << QByteArray("\x8A\x9A\x8C\x9C\x8E\x9E\x9F");
    }
    void ansiConversion()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Each text must be encodable and convert both ways to exactly the given bytes.
        QVERIFY(ansi::canEncode(text));
        QCOMPARE(ansi::fromUnicode(text), bytes);
        QCOMPARE(ansi::toUnicode(bytes), text);
    }

    void everyByteSurvivesRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // All 256 byte values must decode to a text that encodes again to the same bytes, so no
        // stored text byte is lost in conversion.
        const QString text = ansi::toUnicode(all);
        QVERIFY(ansi::canEncode(text));
        QCOMPARE(ansi::fromUnicode(text), all);
    }

    void charactersOutsideAnsiAreRefused()
    {
        // Greek letters, a with macron and a four-byte UTF-8 character have no byte in the code
        // page, so canEncode refuses them.
        QVERIFY(!ansi::canEncode(QStringLiteral("Ωμέγα")));
        QVERIFY(!ansi::canEncode(QStringLiteral("ā")));
        QVERIFY(!ansi::canEncode(QString::fromUtf8("\xF0\x9F\x98\x80")));
    }

    void ansiLowerCase_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("lower");
        QTest::newRow("ascii") << QByteArray("AbC XYZ 12") << QByteArray("abc xyz 12");
        // ß, 0xDF, has no lower form and stays; in the next row 0xD7 is not a letter and stays,
        // while 0xDE becomes 0xFE, 32 higher.
        QTest::newRow("umlauts") << QByteArray("\xC4\xD6\xDC\xDF") << QByteArray("\xE4\xF6\xFC\xDF");
        QTest::newRow("times sign stays") << QByteArray("\xD7\xDE") << QByteArray("\xD7\xFE");
        // The special letters lower by 16, except 0x9F, which goes to 0xFF.
        QTest::newRow("specials") << QByteArray("\x8A\x8C\x8E\x9F") << QByteArray("\x9A\x9C\x9E\xFF");
    }
    void ansiLowerCase()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, lower);
        QCOMPARE(ansi::toLower(text), lower);
    }

    void dateTimeIsDaysSince1899()
    {
        // Day 0 is 1899-12-30 at midnight, and times are fractions of a day: 1900-01-01 18:00 is 2
        // days plus 18/24 = 0.75, giving 2.75.
        QCOMPARE(datetime::fromDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
        QCOMPARE(datetime::fromDateTime(QDateTime(QDate(1900, 1, 1), QTime(18, 0))), 2.75);
        const QDateTime t(QDate(2026, 12, 16), QTime(22, 5, 7, 123));
        // The round trip must keep the milliseconds, here 123.
        QCOMPARE(datetime::toDateTime(datetime::fromDateTime(t)), t);
        const double before = datetime::now();
        // Only checks that now() gives a day number on this scale, inside a fixed window.
        QVERIFY(before > 46000 && before < 60000);
    }

private:
    static TWort handMadeWord()
    {
        // Fills a TWort straight from the record bytes, relying on TWort matching the file layout
        // byte for byte.
        TWort w;
        memcpy(&w, handMadeRecord().constData(), sizeof w);
        return w;
    }
};

QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
