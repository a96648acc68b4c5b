/*
 * Tests the statistics chart code: half-to-even rounding, bar x positions for pages 8 to 65 at a
 * width of 622, mapping a mouse x back to a page, summing answer counters per page from a word
 * file, and turning those sums into vertical strokes in totals or ratios mode. Most cases write a
 * word file, run gatherFigures on it through gathered(), and pass the resulting figures to
 * chartStrokes or pageAt. The last case checks that figures gathered before a read error stay
 * usable.
 */
#include "fileerror.h"
#include "records.h"
#include "statisticsfigures.h"
#include "testfolder.h"
#include "wordfile.h"

#include <QTest>

namespace {

constexpr int kWidth = 622;
constexpr int kHeight = 321;

// Page 8 is the busiest (10 answers), page 9 has exactly half of that, all
// right at the first try, page 65 only failures. Pages 7 and 66 and a
// non-word record would be far busier if they counted.
QVector<TWort> chartFixture()
{
    // This record has Art 0 and would add 900 to page 10, yet page 10 is expected to stay at 0, so
    // records with Art 0 are skipped.
    TWort notAWord = answeredWord(10, 900, 0, 0, 0);
    notAWord.Art = 0;
    // The two page 8 records add up to 4+1+1+2 plus 2, so 10 in total. Pages 7 and 66 lie outside
    // the charted range.
    return {answeredWord(8, 4, 1, 1, 2), answeredWord(7, 0, 0, 0, 500), answeredWord(9, 5, 0, 0, 0),
            notAWord, answeredWord(65, 0, 0, 0, 3), answeredWord(8, 2, 0, 0, 0), answeredWord(66, 700, 0, 0, 0)};
}

// Writes the bytes under the file name that WordFile then opens, and gathers figures at kWidth.
// qFatal stops the whole run if the file does not open.
StatisticsFigures gathered(const QByteArray &bytes)
{
    TestFolder folder;
    folder.write("vokabix2.dat", bytes);
    WordFile file;
    StatisticsFigures figures;
    if (!file.open())
        qFatal("word file not opened");
    gatherFigures(file, figures, kWidth);
    return figures;
}

} // namespace

class TestStatisticsFigures : public QObject
{
    Q_OBJECT

private slots:
    // Ties go to the even neighbour, negative ones as well, so -0.5 gives 0. Values just off a tie
    // round to the nearer integer.
    void roundsHalfToEven_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("rounded");
        QTest::newRow("0.5") << 0.5 << qint64(0);
        QTest::newRow("1.5") << 1.5 << qint64(2);
        QTest::newRow("160.5") << 160.5 << qint64(160);
        QTest::newRow("161.5") << 161.5 << qint64(162);
        QTest::newRow("-0.5") << -0.5 << qint64(0);
        QTest::newRow("-1.5") << -1.5 << qint64(-2);
        QTest::newRow("2.4999") << 2.4999 << qint64(2);
        QTest::newRow("2.5001") << 2.5001 << qint64(3);
    }

    void roundsHalfToEven()
    {
        QFETCH(double, value);
        QFETCH(qint64, rounded);
        QCOMPARE(roundHalfEven(value), rounded);
    }

    // The expected positions step by 10 or 11 pixels from 4 at page 8 to 615 at page 65.
    void barPositions_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("x");
        QTest::newRow("8") << 8 << 4;
        QTest::newRow("9") << 9 << 15;
        QTest::newRow("10") << 10 << 25;
        QTest::newRow("11") << 11 << 36;
        QTest::newRow("12") << 12 << 47;
        QTest::newRow("64") << 64 << 605;
        QTest::newRow("65") << 65 << 615;
    }

    void barPositions()
    {
        QFETCH(int, page);
        QFETCH(int, x);
        QCOMPARE(barX(page, kWidth), x);
    }

    void barsTenOrElevenPixelsApart()
    {
        for (int page = 9; page <= 65; ++page) {
            const int gap = barX(page, kWidth) - barX(page - 1, kWidth);
            QVERIFY2(gap == 10 || gap == 11, qPrintable(QString::number(page)));
        }
    }

    // Positions up to 0 give page 0. Each page's range starts three pixels left of its bar, so 12
    // to 21 is page 9 (bar at 15). Anything from 612 on, however far right, is page 65.
    void pageUnderMouse_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("page");
        QTest::newRow("left_of_all") << -5 << 0;
        QTest::newRow("far_left") << 0 << 0;
        QTest::newRow("1") << 1 << 8;
        QTest::newRow("11") << 11 << 8;
        QTest::newRow("12") << 12 << 9;
        QTest::newRow("21") << 21 << 9;
        QTest::newRow("22") << 22 << 10;
        QTest::newRow("611") << 611 << 64;
        QTest::newRow("612") << 612 << 65;
        QTest::newRow("right_edge") << 621 << 65;
        QTest::newRow("beyond") << 5000 << 65;
    }

    void pageUnderMouse()
    {
        QFETCH(int, x);
        QFETCH(int, page);
        StatisticsFigures figures;
        // pageAt looks only at the bars' X positions, so setting those alone is enough here.
        for (int p = kFirstChartPage; p <= kLastChartPage; ++p)
            figures.bar(p).X = barX(p, kWidth);
        QCOMPARE(pageAt(figures, x), page);
    }

    void gathersSumsOfChartPagesOnly()
    {
        const StatisticsFigures figures = gathered(fileBytes(chartFixture()));

        QCOMPARE(figures.bar(8).Gesamt, 10);
        // Richtige is the first counter only (4+2). Mittlere adds the middle two counters (1+1).
        QCOMPARE(figures.bar(8).Richtige, 6);
        QCOMPARE(figures.bar(8).Mittlere, 2);
        QCOMPARE(figures.bar(9).Gesamt, 5);
        QCOMPARE(figures.bar(9).Richtige, 5);
        QCOMPARE(figures.bar(65).Gesamt, 3);
        QCOMPARE(figures.bar(65).Richtige, 0);
        QCOMPARE(figures.bar(10).Gesamt, 0);
        QCOMPARE(figures.MaxGesamt, 10);
        QCOMPARE(figures.bar(8).X, 4);
        QCOMPARE(figures.bar(65).X, 615);
    }

    // 8200 * 4 * 65535 = 2,149,548,000, which is above the largest signed 32-bit value of
    // 2,147,483,647.
    void sumsDoNotWrap()
    {
        // 8,200 words with every counter at its top exceed a 32-bit sum.
        const TWort full = answeredWord(20, 65535, 65535, 65535, 65535);
        const StatisticsFigures figures = gathered(fileBytes(QVector<TWort>(8200, full)));
        QCOMPARE(figures.bar(20).Gesamt, qint64(8200) * 4 * 65535);
        QCOMPARE(figures.MaxGesamt, figures.bar(20).Gesamt);
        // A quarter right at the first try: 80.25 rows of green.
        QCOMPARE(chartStrokes(figures, ChartMode::Ratios, kHeight).at(0).toY, kHeight - 80);
    }

    void totalsMode()
    {
        const QVector<BarStroke> strokes =
            chartStrokes(gathered(fileBytes(chartFixture())), ChartMode::Totals, kHeight);
        // Only pages with answers get a stroke, so pages 8, 9 and 65 give one black stroke each,
        // from the bottom up to Gesamt / MaxGesamt of the height.
        QCOMPARE(strokes.size(), 3);
        const BarStroke busiest = strokes.at(0), half = strokes.at(1), failed = strokes.at(2);
        QCOMPARE(busiest.x, 4);
        QCOMPARE(busiest.fromY, kHeight);
        QCOMPARE(busiest.toY, 0);
        // 160.5 goes to the even neighbour.
        QCOMPARE(half.x, 15);
        QCOMPARE(half.toY, kHeight - 160);
        // 3 / 10 * 321 = 96.3
        QCOMPARE(failed.x, 615);
        QCOMPARE(failed.toY, kHeight - 96);
        for (const BarStroke &s : strokes)
            QCOMPARE(s.color, BarColor::Black);
    }

    void ratiosMode()
    {
        const QVector<BarStroke> strokes =
            chartStrokes(gathered(fileBytes(chartFixture())), ChartMode::Ratios, kHeight);
        // Each answered page gives green, yellow and red in that order. Green reaches Richtige /
        // Gesamt, yellow reaches (Richtige + Mittlere) / Gesamt, and red goes on to the top.
        QCOMPARE(strokes.size(), 9);
        auto check = [&](int i, int x, int from, int to, BarColor color) {
            QCOMPARE(strokes.at(i).x, x);
            QCOMPARE(strokes.at(i).fromY, from);
            QCOMPARE(strokes.at(i).toY, to);
            QCOMPARE(strokes.at(i).color, color);
        };
        // Page 8: 6/10 * 321 = 192.6 -> 193 green; 8/10 * 321 = 256.8 -> 257.
        check(0, 4, kHeight, kHeight - 193, BarColor::Green);
        check(1, 4, kHeight - 193, kHeight - 257, BarColor::Yellow);
        check(2, 4, kHeight - 257, 0, BarColor::Red);
        // Page 9: all right at the first try, green over the whole height.
        check(3, 15, kHeight, 0, BarColor::Green);
        // Strokes of zero length are still emitted, so every page keeps three entries.
        check(4, 15, 0, 0, BarColor::Yellow);
        check(5, 15, 0, 0, BarColor::Red);
        // Page 65: all failed, red over the whole height.
        check(6, 615, kHeight, kHeight, BarColor::Green);
        check(7, 615, kHeight, kHeight, BarColor::Yellow);
        check(8, 615, kHeight, 0, BarColor::Red);
    }

    void noAnswersOnChartPagesDrawsNothing()
    {
        const StatisticsFigures figures =
            gathered(fileBytes({testWord(8, "a"), answeredWord(7, 3, 0, 0, 0), answeredWord(66, 0, 0, 0, 3)}));
        QCOMPARE(figures.MaxGesamt, 0);
        QVERIFY(chartStrokes(figures, ChartMode::Totals, kHeight).isEmpty());
        QVERIFY(chartStrokes(figures, ChartMode::Ratios, kHeight).isEmpty());
        // Bar positions are set even when nothing is charted: x 100 falls in page 17's range.
        QCOMPARE(pageAt(figures, 100), 17);
    }

    void readErrorKeepsWhatWasRead()
    {
        TestFolder folder;
        const QVector<TWort> words{answeredWord(8, 2, 0, 0, 0), answeredWord(9, 0, 0, 0, 4)};
        // Two whole records are followed by only the first 200 bytes of a third, so reading fails
        // part way through that third record.
        folder.write("vokabix2.dat", fileBytes(words) + recordBytes(answeredWord(10, 9, 0, 0, 0)).left(200));
        WordFile file;
        QVERIFY(file.open());
        StatisticsFigures figures;
        QVERIFY_THROWS_EXCEPTION(FileError, gatherFigures(file, figures, kWidth));

        QCOMPARE(figures.bar(8).Gesamt, 2);
        QCOMPARE(figures.bar(9).Gesamt, 4);
        QCOMPARE(figures.bar(10).Gesamt, 0);
        QCOMPARE(figures.MaxGesamt, 4);
        // Bar positions are still set after the throw, and the sums of the two whole records are
        // kept.
        QCOMPARE(figures.bar(65).X, 615);
        // Every bar divides by a maximum that is not zero.
        const QVector<BarStroke> strokes = chartStrokes(figures, ChartMode::Totals, kHeight);
        QCOMPARE(strokes.size(), 2);
        // Page 8: 2 / 4 * 321 = 160.5, which rounds to 160. Page 9 is the maximum, so it reaches
        // the top.
        QCOMPARE(strokes.at(0).toY, kHeight - 160);
        QCOMPARE(strokes.at(1).toY, 0);
    }
};

QTEST_GUILESS_MAIN(TestStatisticsFigures)
#include "tst_statisticsfigures.moc"
