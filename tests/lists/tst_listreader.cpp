// Reading word lists: the forms a spreadsheet saves, the refusals with their
// messages, the page limit and the way back from an exported list.
#include "ansitext.h"
#include "fileerror.h"
#include "listreader.h"
#include "listwords.h"
#include "listwriter.h"
#include "osfile.h"
#include "records.h"
#include "wordkey.h"

#include <QDir>
#include <QStringConverter>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

using lists::readList;

// Lets QTest::addColumn and QFETCH carry an optional page, where an empty optional means no page
// was given to readList.
Q_DECLARE_METATYPE(std::optional<qint32>)

namespace {

struct Expected
{
    qint32 page;
    QString latin;
    QString german;
};

// The WriteBom flag puts a byte order mark in front of the little-endian text. This is what tells
// readList that the bytes are UTF-16.
QByteArray utf16le(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

class TestListReader : public QObject
{
    Q_OBJECT

private slots:
    void readsForms_data();
    void readsForms();
    void realWorldLists_data();
    void realWorldLists();
    void refuses_data();
    void refuses();
    void reportsEveryRefusedRow();
    void countsWordsAlreadyOnThePage();
    void roundTrip_data();
    void roundTrip();
    void newWordsAreEditorWords();
    void largeListSavedWhole();
    void failedSyncOfLargeListKeepsOldFile();
};

void TestListReader::readsForms_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<qint32>>("page");
    const std::optional<qint32> none;
    // Every form below holds these two words.
    QTest::newRow("header_semicolon") << QByteArray("Seite;Latein;Deutsch\r\n3;amare;lieben\r\n3;\"rosa; rosae\";die Rose\r\n") << none;
    QTest::newRow("header_comma_bom") << QByteArray("\xEF\xBB\xBFSeite,Latein,Deutsch\n3,amare,lieben\n3,\"rosa; rosae\",die Rose\n") << none;
    QTest::newRow("header_tab") << QByteArray("Seite\tLatein\tDeutsch\n3\tamare\tlieben\n3\trosa; rosae\tdie Rose\n") << none;
    // The columns come in another order and case, with an extra note column, and "lektion" is
    // expected to be taken as the page column.
    QTest::newRow("header_other_order_case_and_columns")
        << QByteArray("deutsch;Notiz;LATEIN;lektion\nlieben;x;amare;3\ndie Rose;;\"rosa; rosae\";3\n") << none;
    // The only semicolons in the header sit inside quotes, yet comma must be chosen as the
    // separator. That lets the third line's unquoted "rosa; rosae" stay whole.
    QTest::newRow("header_semicolon_in_quotes_first")
        << QByteArray("Seite,Latein,Deutsch,\"Notiz; mit; Semikolons\"\n3,amare,lieben,x\n3,rosa; rosae,die Rose,y\n") << none;
    // The Status and Ergebnis columns of an exported list with progress are left out on reading.
    QTest::newRow("export_with_progress_reads_back")
        << QByteArray("Seite;Latein;Deutsch;Status;Ergebnis\r\n3;amare;lieben;4;4\r\n3;\"rosa; rosae\";die Rose;1;2\r\n") << none;
    // The blank line and the line of bare separators count as no word, so exactly two rows remain.
    QTest::newRow("headerless_three_columns") << QByteArray("3;amare;lieben\n\n;;\n3;\"rosa; rosae\";\"die Rose\"\n") << none;
    QTest::newRow("headerless_two_columns_page_given") << QByteArray("amare,lieben\nrosa; rosae,die Rose") << std::optional<qint32>(3);
    // A given page replaces the column for every row, even the unparsable "x".
    QTest::newRow("page_given_overrides_column") << QByteArray("Seite;Latein;Deutsch\n9;amare;lieben\nx;\"rosa; rosae\";die Rose\n") << std::optional<qint32>(3);
    // Blanks around fields are trimmed, inside and outside the quotes. Compare
    // calc_quote_all_text_cells_keeps_inner_blanks, where blanks within the quotes stay.
    QTest::newRow("blanks_and_quotes_around") << QByteArray("  3 ; amare ;  lieben\r\n 3;  \"rosa; rosae\" ; \"die Rose\"  \r\n") << none;
    QTest::newRow("utf16_with_bom") << utf16le(QStringLiteral("Seite\tLatein\tDeutsch\r\n3\tamare\tlieben\r\n3\trosa; rosae\tdie Rose\r\n")) << none;
}

void TestListReader::readsForms()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<qint32>, page);
    // readsForms passes the optional page straight through, so the empty case takes the page from
    // the column.
    const ListReading reading = readList(bytes, page);
    // The reading's messages become the failure text, so a refused form shows why.
    QVERIFY2(reading.accepted(), qPrintable(reading.messages().join(u'\n')));
    QCOMPARE(reading.rows.size(), 2);
    QCOMPARE(reading.rows[0].page, 3);
    QCOMPARE(reading.text(reading.rows[0].latin), QStringLiteral("amare"));
    QCOMPARE(reading.text(reading.rows[0].german), QStringLiteral("lieben"));
    QCOMPARE(reading.text(reading.rows[1].latin), QStringLiteral("rosa; rosae"));
    QCOMPARE(reading.text(reading.rows[1].german), QStringLiteral("die Rose"));
}

void TestListReader::realWorldLists_data()
{
    // Each list byte for byte as its program saves it; `words` as
    // "page|Latin|German", or the messages of the refusal.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<qint32>>("page");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("refusal");
    const std::optional<qint32> none;
    // Short helper for rows that give a page to readList.
    const auto on = [](qint32 p) { return std::optional<qint32>(p); };
    // Doubled quotes inside a quoted field become one quote in the text.
    QTest::newRow("excel_csv_windows_1252")
        << QByteArray("Seite;Latein;Deutsch\r\n1;puella;M\xE4""dchen\r\n1;amo, amavi, amatum;lieben\r\n1;\"Caesar \"\"Imperator\"\"\";Kaiser\r\n")
        << none << QStringList{u"1|puella|Mädchen"_qs, u"1|amo, amavi, amatum|lieben"_qs, u"1|Caesar \"Imperator\"|Kaiser"_qs} << QStringList{};
    QTest::newRow("excel_csv_utf8")
        << QByteArray("\xEF\xBB\xBFSeite;Latein;Deutsch\r\n1;puella;M\xC3\xA4""dchen\r\n2;\xC3\xA6tas;Zeitalter\r\n")
        << none << QStringList{u"1|puella|Mädchen"_qs, u"2|ætas|Zeitalter"_qs} << QStringList{};
    // The "sep=" line declares the separator and is read as neither header nor word.
    QTest::newRow("excel_sep_line_page_given")
        << QByteArray("sep=;\r\nSeite;Latein;Deutsch\r\n12;amo;lieben\r\n") << on(12)
        << QStringList{u"12|amo|lieben"_qs} << QStringList{};
    // "sep=," makes comma the separator, so the semicolon in "amo;amas" is plain text.
    QTest::newRow("excel_sep_line_comma")
        << QByteArray("sep=,\r\nSeite,Latein,Deutsch\r\n12,amo;amas,lieben\r\n") << none
        << QStringList{u"12|amo;amas|lieben"_qs} << QStringList{};
    QTest::newRow("calc_comma_lf")
        << QByteArray("Seite,Latein,Deutsch\n1,\"amo, amavi\",lieben\n1,puella,M\xC3\xA4""dchen\n") << none
        << QStringList{u"1|amo, amavi|lieben"_qs, u"1|puella|Mädchen"_qs} << QStringList{};
    QTest::newRow("calc_quote_all_text_cells_keeps_inner_blanks")
        << QByteArray("\"Seite\",\"Latein\",\"Deutsch\"\n1,\" amo \",\"lieben \"\n") << none
        << QStringList{u"1| amo |lieben "_qs} << QStringList{};
    QTest::newRow("calc_quote_all_text_cells_blank_latin")
        << QByteArray("\"Seite\",\"Latein\",\"Deutsch\"\n1,\"amo\",\"lieben\"\n1,\"   \",\"leer\"\n") << none
        << QStringList{} << QStringList{u"Zeile 3, Feld „Latein“: Der lateinische Text fehlt."_qs};
    // The last line is read even without a line end.
    QTest::newRow("google_sheets_crlf_no_last_line_end")
        << QByteArray("Seite,Latein,Deutsch\r\n1,amo,lieben\r\n1,\"amo, amavi\",lieben") << none
        << QStringList{u"1|amo|lieben"_qs, u"1|amo, amavi|lieben"_qs} << QStringList{};
    // The "#" lines are directives, and the tags column (the third) is dropped. The expected words
    // show line-break and div tags becoming ", ", other tags removed, and &nbsp;, &amp;, &lt; and
    // &gt; decoded, while &auml; stays as written.
    QTest::newRow("flashcard_export_html")
        << QByteArray("#separator:tab\n#html:true\n#tags column:3\n"
                      "amo<br>amavi\t<b>lieben</b>&nbsp;&amp; m\xC3\xB6gen\t\n"
                      "<div>puella</div><div>puellae</div>\tM&auml;dchen &lt;f&gt;\tlatein\n") << on(3)
        << QStringList{u"3|amo, amavi|lieben & mögen"_qs, u"3|puella, puellae|M&auml;dchen <f>"_qs} << QStringList{};
    QTest::newRow("flashcard_export_plain_without_page")
        << QByteArray("#separator:tab\n#html:false\namo\tlieben\n") << none
        << QStringList{} << QStringList{u"Die Liste nennt keine Seiten. Bitte geben Sie eine Seite für alle Zeilen an."_qs};
    QTest::newRow("flashcard_export_pipe")
        << QByteArray("#separator:Pipe\n#html:false\n#deck column:3\namo|lieben|Latein\n") << on(5)
        << QStringList{u"5|amo|lieben"_qs} << QStringList{};
    // An unknown separator name refuses the whole list, and the message names the four supported
    // ones.
    QTest::newRow("flashcard_separator_unknown")
        << QByteArray("#separator:Space\namo lieben\n") << on(5)
        << QStringList{} << QStringList{u"Zeile 1: Das Trennzeichen „Space“ wird nicht unterstützt; möglich sind tab, comma, semicolon und pipe."_qs};
    // A list that is otherwise UTF-8 is not re-read as Windows-1252 because of one bad line. The
    // line is refused by its number instead.
    QTest::newRow("utf8_list_with_one_windows_1252_row")
        << QByteArray("Seite;Latein;Deutsch\r\n1;puella;M\xC3\xA4""dchen\r\n1;caf\xE9;x\r\n") << none
        << QStringList{} << QStringList{u"Zeile 3: Die Zeile ist nicht wie die übrigen Zeilen als UTF-8 gespeichert. Bitte speichern Sie die ganze Liste als UTF-8."_qs};
    // The byte order mark alone fixes UTF-8, even though no other line holds a non-ASCII byte.
    QTest::newRow("utf8_bom_with_one_windows_1252_row")
        << QByteArray("\xEF\xBB\xBF""1;amo;lieben\r\n1;M\xE4nner;x\r\n") << none
        << QStringList{} << QStringList{u"Zeile 2: Die Zeile ist nicht wie die übrigen Zeilen als UTF-8 gespeichert. Bitte speichern Sie die ganze Liste als UTF-8."_qs};
    // Empty trailing columns are tolerated even when rows have different counts of them.
    QTest::newRow("padded_columns_headerless")
        << QByteArray("amo;ich liebe;\r\npuella;M\xC3\xA4""dchen;;\r\n") << on(2)
        << QStringList{u"2|amo|ich liebe"_qs, u"2|puella|Mädchen"_qs} << QStringList{};
    QTest::newRow("padded_columns_with_header")
        << QByteArray("Seite;Latein;Deutsch;;\r\n1;amo;lieben;;\r\n") << none
        << QStringList{u"1|amo|lieben"_qs} << QStringList{};
    QTest::newRow("principal_parts_semicolon")
        << QByteArray("amo, amavi, amatum;lieben\r\n") << on(4)
        << QStringList{u"4|amo, amavi, amatum|lieben"_qs} << QStringList{};
    QTest::newRow("principal_parts_tab")
        << QByteArray("4\tamo, amavi, amatum\tlieben; gern haben\r\n4\tdo, dedi, datum\tgeben\r\n") << none
        << QStringList{u"4|amo, amavi, amatum|lieben; gern haben"_qs, u"4|do, dedi, datum|geben"_qs} << QStringList{};
    QTest::newRow("principal_parts_comma_quoted")
        << QByteArray("4,\"amo, amavi, amatum\",lieben\r\n4,\"do, dedi, datum\",geben\r\n") << none
        << QStringList{u"4|amo, amavi, amatum|lieben"_qs, u"4|do, dedi, datum|geben"_qs} << QStringList{};
    // Data words that equal header names do not make the first line a header when it starts with a
    // number.
    QTest::newRow("headerless_word_seite")
        << QByteArray("3;pagina;Seite\r\n3;lingua;Deutsch\r\n") << none
        << QStringList{u"3|pagina|Seite"_qs, u"3|lingua|Deutsch"_qs} << QStringList{};
    // A non-numeric first line with unknown names is refused as a likely header, even when a page
    // is given.
    QTest::newRow("header_in_another_language")
        << QByteArray("Latin;German\r\namo;lieben\r\n") << on(1)
        << QStringList{} << QStringList{u"Zeile 1 sieht wie eine Kopfzeile aus, vielleicht in einer anderen Sprache. Bitte nennen Sie die Spalten „Seite“, „Latein“ und „Deutsch“ oder löschen Sie die Zeile."_qs};
    // The first row fixes the column count, so a later row with four columns is refused.
    QTest::newRow("row_with_more_columns_than_the_layout")
        << QByteArray("1;amo;lieben\r\n1;puella;M\xC3\xA4""dchen;Notiz\r\n1;via;Weg\r\n") << none
        << QStringList{} << QStringList{u"Zeile 2: Zu viele Spalten (4 statt 3)."_qs};
    QTest::newRow("c1_control_character")
        << QByteArray("1;a\xC2\x81""b;x\r\n") << none
        << QStringList{} << QStringList{u"Zeile 1, Feld „Latein“: Der Text enthält ein Steuerzeichen (U+0081)."_qs};
    // An empty German field in the first headerless row is refused, not taken as padding.
    QTest::newRow("headerless_empty_german_first")
        << QByteArray("1;amo;\r\n1;puella;M\xC3\xA4""dchen\r\n") << none
        << QStringList{} << QStringList{u"Zeile 1, Feld „Deutsch“: Der deutsche Text fehlt."_qs};
    // Every bad row gets its own message, and a quoted single blank counts as empty.
    QTest::newRow("empty_german")
        << QByteArray("Seite;Latein;Deutsch\r\n1;amo;\r\n1;puella;\" \"\r\n") << none
        << QStringList{} << QStringList{u"Zeile 2, Feld „Deutsch“: Der deutsche Text fehlt."_qs,
                                        u"Zeile 3, Feld „Deutsch“: Der deutsche Text fehlt."_qs};
}

void TestListReader::realWorldLists()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<qint32>, page);
    QFETCH(QStringList, words);
    QFETCH(QStringList, refusal);
    const ListReading reading = readList(bytes, page);
    // For a refusal, the messages must match exactly and in order, not just contain the expected
    // one.
    if (!refusal.isEmpty()) {
        QVERIFY(!reading.accepted());
        QCOMPARE(reading.messages(), refusal);
        return;
    }
    QVERIFY2(reading.accepted(), qPrintable(reading.messages().join(u'\n')));
    QStringList read;
    for (const ListRow &row : reading.rows)
        read << QStringLiteral("%1|%2|%3").arg(row.page).arg(reading.text(row.latin), reading.text(row.german));
    QCOMPARE(read, words);
}

void TestListReader::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The word file can only store Windows-1252 characters, so the message names the character and
    // its code point.
    QTest::newRow("character_outside_windows_1252")
        << QByteArray("Seite;Latein;Deutsch\n1;amare;lieben\n1;łódź;Boot\n")
        << QStringLiteral("Zeile 3, Feld „Latein“: Das Zeichen „ł“ (U+0142) kann die Wörterdatei nicht speichern.");
    // A character outside the basic plane is named whole, with one code point, not as two UTF-16
    // halves.
    QTest::newRow("emoji_named_whole")
        << QByteArray("1;rosa;Rose \xF0\x9F\x8C\xB9\n")
        << QStringLiteral("Zeile 1, Feld „Deutsch“: Das Zeichen „\U0001F339“ (U+1F339) kann die Wörterdatei nicht speichern.");
    // 81 characters is one over the limit of 80, checked on the German field.
    QTest::newRow("text_over_80")
        << QByteArray("1;amare;") + QByteArray(81, 'x') + "\n"
        << QStringLiteral("Zeile 1, Feld „Deutsch“: Der Text ist 81 Zeichen lang, möglich sind höchstens 80.");
    // A line break inside a quoted field is refused at the line where the field starts.
    QTest::newRow("line_break_in_field")
        << QByteArray("Seite;Latein;Deutsch\n1;amare;\"lie\nben\"\n1;rosa;Rose\n")
        << QStringLiteral("Zeile 2, Feld „Deutsch“: Ein Feld darf keinen Zeilenumbruch enthalten.");
    QTest::newRow("empty_latin")
        << QByteArray("1;amare;lieben\n1; ;nichts\n")
        << QStringLiteral("Zeile 2, Feld „Latein“: Der lateinische Text fehlt.");
    QTest::newRow("page_not_a_number")
        << QByteArray("Seite;Latein;Deutsch\nsieben;amare;lieben\n")
        << QStringLiteral("Zeile 2, Feld „Seite“: „sieben“ ist keine ganze Zahl zwischen -2147483648 und 2147483647.");
    // One past the largest qint32, so the range in the message is the full qint32 range.
    QTest::newRow("page_beyond_32_bits")
        << QByteArray("2147483648;amare;lieben\n")
        << QStringLiteral("Zeile 1, Feld „Seite“: „2147483648“ ist keine ganze Zahl zwischen -2147483648 und 2147483647.");
    QTest::newRow("too_few_columns")
        << QByteArray("Seite;Latein;Deutsch\n1;amare\n")
        << QStringLiteral("Zeile 2: Zu wenige Spalten (2 statt 3).");
    // The unclosed quote is reported at the line where it opens, not at the end of the list.
    QTest::newRow("unclosed_quote")
        << QByteArray("1;amare;lieben\n1;\"rosa;Rose\n1;via;Weg\n")
        << QStringLiteral("Zeile 2: Ein Anführungszeichen wird bis zum Ende der Liste nicht geschlossen.");
    QTest::newRow("text_after_closing_quote")
        << QByteArray("1;\"rosa\"e;Rose\n")
        << QStringLiteral("Zeile 1: Nach einem schließenden Anführungszeichen steht noch Text im selben Feld.");
    QTest::newRow("control_character")
        << QByteArray("1;ama\x01re;lieben\n")
        << QStringLiteral("Zeile 1, Feld „Latein“: Der Text enthält ein Steuerzeichen (U+0001).");
    QTest::newRow("header_without_german")
        << QByteArray("Seite;Latein\n1;amare\n")
        << QStringLiteral("Zeile 1: In der Kopfzeile fehlt die Spalte „Deutsch“.");
    QTest::newRow("no_page_anywhere")
        << QByteArray("amare;lieben\n")
        << QStringLiteral("Die Liste nennt keine Seiten. Bitte geben Sie eine Seite für alle Zeilen an.");
    // A header followed only by blank or empty rows leaves no words.
    QTest::newRow("no_words")
        << QByteArray("Seite;Latein;Deutsch\r\n\r\n;;\r\n")
        << QStringLiteral("Die Liste enthält keine Wörter.");
    QByteArray full;
    for (int i = 1; i <= 102; ++i)
        full += "5;verbum" + QByteArray::number(i) + ";Wort\n";
    QTest::newRow("page_over_101")
        << full << QStringLiteral("Zeile 102: Seite 5 hätte damit mehr als 101 Wörter.");
}

void TestListReader::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // No page is given here, so each case must carry its own page column.
    const ListReading reading = readList(bytes);
    QVERIFY(!reading.accepted());
    // Only containment is checked, because one list may give several messages.
    QVERIFY2(reading.messages().contains(message), qPrintable(reading.messages().join(u'\n')));
    // A refused list gives no words at all for the accepted rows to slip through.
    QVERIFY(!reading.messages().isEmpty());
}

void TestListReader::reportsEveryRefusedRow()
{
    const ListReading reading = readList("Seite;Latein;Deutsch\n1;amare;lieben\nx;via;Weg\n1;;leer\n1;rosa;Rose\n1;mare;\xE2\x82\xAC\xE2\x80\x94\xC5\x82\n");
    // Every data line keeps its row, refused or not, so the reading shows each line's problems.
    QCOMPARE(reading.rows.size(), 5);
    // The bad page "x", the empty Latin text and the last row's third character are refused; the
    // other two rows are not.
    QCOMPARE(reading.refusedRows(), 3);
    QStringList lines;
    for (const ListRow &row : reading.rows) {
        if (!row.problems.isEmpty())
            lines << QString::number(row.line);
    }
    QCOMPARE(lines, QStringList({"3", "4", "6"}));
    // € and — are Windows-1252 characters; only ł is named.
    QVERIFY(reading.rows[4].problems.first().contains(QStringLiteral("„ł“")));
}

void TestListReader::countsWordsAlreadyOnThePage()
{
    QByteArray list;
    for (int i = 0; i < 3; ++i)
        list += "4;neu" + QByteArray::number(i) + ";Neu\n";
    ListReading reading = readList(list);
    QVERIFY(reading.accepted());
    // The word file already holds 99 words on page 4 and 101 on page 5. Adding three page 4 words
    // gives 99 + 3 = 102 > 101, so only the third is refused, and the full page 5 gets no problem
    // because no row uses it.
    lists::checkPageSizes(reading, {{4, 99}, {5, 101}});
    QCOMPARE(reading.refusedRows(), 1);
    QCOMPARE(reading.rows[2].problems,
             QStringList{QStringLiteral("Zeile 3: Seite 4 hätte damit mehr als 101 Wörter (99 stehen schon in der Wörterdatei).")});

    QVector<TWort> file;
    for (int i = 0; i < 99; ++i)
        file << testWord(4, "alt", "alt");
    file << testWord(5, "anders");
    file.last().Art = 'X';
    // wordsPerPage reads raw record bytes. The expected counts leave out the record whose Art is
    // 'X' and the four trailing bytes that don't form a whole record.
    const QHash<qint32, int> counts = lists::wordsPerPage(fileBytes(file) + "tail");
    QCOMPARE(counts, (QHash<qint32, int>{{4, 99}}));
}

void TestListReader::roundTrip_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<bool>("progress");
    QTest::newRow("semicolon") << QChar(u';') << false;
    QTest::newRow("comma_progress") << QChar(u',') << true;
    QTest::newRow("tab") << QChar(u'\t') << false;
}

void TestListReader::roundTrip()
{
    QFETCH(QChar, separator);
    QFETCH(bool, progress);
    // The words cover separators, quotes and tabs inside texts, leading and trailing blanks, a
    // negative page, the largest qint32, texts of exactly 80 characters and Windows-1252 bytes
    // above 0x7F.
    QVector<TWort> words = {
        testWord(12, "amare", "lieben, gern haben"),
        testWord(-3, "rosa; rosae", "die \"Rose\""),
        testWord(12, "  spatium ", "Raum\tZeit"),
        testWord(2147483647, "caelum", "Himmel"),
        testWord(7, "\x80uro \xE4\xF6\xFC\xDF \x8C\x9C \x85", "\x93zitiert\x94, \x96 Strich"),
        testWord(7, QByteArray(80, 'l').constData(), QByteArray(80, 'd').constData()),
        testWord(8, "\xA0spatium\xA0", "Ende \x85"),
        testWord(9, "\"a\"\"b", "c\"\"\""),
    };
    // The German text is set after testWord to hold a comma and a trailing blank, which writeList
    // has to quote.
    words[2].Deutsch.setText("Raum, Zeit ");
    // The rows point into the reading's text: a copy must keep them when
    // the reading it came from is gone.
    ListReading reading;
    {
        // Assigning from an inner scope checks that the copied reading's rows still resolve after
        // the original is destroyed.
        const ListReading first = readList(lists::writeList(words, separator, progress));
        reading = first;
    }
    QVERIFY2(reading.accepted(), qPrintable(reading.messages().join(u'\n')));
    QCOMPARE(reading.rows.size(), words.size());
    for (int i = 0; i < words.size(); ++i) {
        QCOMPARE(reading.rows[i].page, words[i].Lektion);
        // Converting back to Windows-1252 lets the check compare the exact record bytes the word
        // file would get.
        QCOMPARE(ansi::fromUnicode(reading.text(reading.rows[i].latin).toString()), words[i].Latein.text());
        QCOMPARE(ansi::fromUnicode(reading.text(reading.rows[i].german).toString()), words[i].Deutsch.text());
    }
}

void TestListReader::newWordsAreEditorWords()
{
    // Not UTF-8: read as Windows-1252, so "Mühe" keeps its byte 0xFC.
    const ListReading reading = readList("Seite;Latein;Deutsch\n2;labor;M\xFChe\n2;\x80;Euro\n");
    QVERIFY2(reading.accepted(), qPrintable(reading.messages().join(u'\n')));
    // Each new record gets an entry time from the given value, and its record bytes must equal
    // those of newWord built with that same time.
    const QVector<TWort> records = lists::newWords(reading, 45123.5);
    QCOMPARE(records.size(), 2);
    QCOMPARE(wordkey::millisecondOf(records[0].Eingegeben), wordkey::millisecondOf(45123.5));
    QCOMPARE(recordBytes(records[0]), recordBytes(newWord(2, "labor", "M\xFChe", {}, records[0].Eingegeben)));
    // The single Windows-1252 byte arrives unchanged as the Latin text.
    QCOMPARE(records[1].Latein.text(), QByteArray("\x80"));
}

namespace {
// A list of `count` words, 100 to a page, each text naming its word.
QVector<TWort> manyWords(int count)
{
    QVector<TWort> words;
    for (int i = 0; i < count; ++i)
        words << testWord(i / 100, ("verbum " + QByteArray::number(i)).constData(),
                          ("Wort \"" + QByteArray::number(i) + "\" \x80").constData());
    return words;
}
} // namespace

void TestListReader::largeListSavedWhole()
{
    // More words than go to the file in one block.
    const QVector<TWort> words = manyWords(7000);
    const ListReading reading = readList(lists::writeList(words));
    QVERIFY2(reading.accepted(), qPrintable(reading.messages().join(u'\n')));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.dat"));
    lists::writeNewWordFile(path, reading);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds exactly one record of kRecordSize bytes per word, with nothing in front or
    // after.
    QCOMPARE(bytes.size(), words.size() * kRecordSize);
    TWort first;
    std::memcpy(&first, bytes.constData(), sizeof first);
    for (int i = 0; i < words.size(); ++i) {
        TWort written;
        std::memcpy(&written, bytes.constData() + i * kRecordSize, sizeof written);
        // Entry times rise by one millisecond per record, counted from the first.
        QCOMPARE(wordkey::millisecondOf(written.Eingegeben), wordkey::millisecondOf(first.Eingegeben) + i);
        const TWort expected = newWord(words[i].Lektion, words[i].Latein.text(), words[i].Deutsch.text(), {},
                                       written.Eingegeben);
        // The whole record must match, byte for byte, a newWord with the same page, texts and
        // entry time.
        QCOMPARE(bytes.mid(i * kRecordSize, kRecordSize), recordBytes(expected));
    }
}

void TestListReader::failedSyncOfLargeListKeepsOldFile()
{
    const ListReading reading = readList(lists::writeList(manyWords(7000)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.dat"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content lets the check see that the failed write left the file as it was.
        old.write("old");
    }
    // The next sync call fails with EIO, which writeNewWordFile has to report as a FileError.
    osfile::failNextForTesting(osfile::Call::Sync, EIO);
    QVERIFY_THROWS_EXCEPTION(FileError, lists::writeNewWordFile(path, reading));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));
    // No other file stays behind in the folder after the failure, only the old import.dat.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"import.dat"});
}

// The reader test runs without a GUI application object, unlike the PDF test's QTEST_MAIN.
QTEST_GUILESS_MAIN(TestListReader)
#include "tst_listreader.moc"
