#include "fileerror.h"
#include "records.h"
#include "reviewselection.h"
#include "testfolder.h"
#include "wordfile.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr double kNow = 45500.0;

struct Counters
{
    quint16 r1 = 0, r2 = 0, r3 = 0, f = 0;
};

// A word asked `askedAgo` and entered `enteredAgo` days before kNow.
TWort word(const char *latin, double askedAgo = 0, double enteredAgo = 0, Counters c = {})
{
    TWort w = testWord(12, latin, "", kNow - enteredAgo);
    w.Gefragt = kNow - askedAgo;
    w.Richtig1 = c.r1;
    w.Richtig2 = c.r2;
    w.Richtig3 = c.r3;
    w.Falsch = c.f;
    return w;
}

TWort nonWord(const char *latin)
{
    // Old, never answered, just entered: it would win on every weight.
    TWort w = word(latin, 500, 0);
    w.Art = 'X';
    return w;
}

QVector<TWort> words(std::initializer_list<const char *> latins)
{
    QVector<TWort> list;
    for (const char *latin : latins)
        list.append(word(latin));
    return list;
}

// Hands out the given numbers in turn and counts the draws.
struct FixedRandom
{
    QVector<double> values;
    int draws = 0;
    double next() { return values.isEmpty() ? 0.0 : values.at(draws++ % values.size()); }
};

QByteArrayList latinOf(const TWort *woerter, qint32 anzahl)
{
    QByteArrayList list;
    for (qint32 i = 0; i < anzahl; ++i)
        list.append(woerter[i].Latein.text());
    return list;
}

} // namespace

Q_DECLARE_METATYPE(TWort)
Q_DECLARE_METATYPE(ReviewWeights)

class TestReviewSelection : public QObject
{
    Q_OBJECT

private slots:
    void score_data()
    {
        QTest::addColumn<TWort>("wort");
        QTest::addColumn<ReviewWeights>("weights");
        QTest::addColumn<double>("chance");
        QTest::addColumn<double>("expected");

        const ReviewWeights age{1, 0, 0, 0}, ability{0, 1, 0, 0}, recency{0, 0, 1, 0}, chance{0, 0, 0, 1};
        QTest::newRow("age_30_days") << word("a", 30, 500) << age << 0.9 << 0.3;
        QTest::newRow("age_clamped_at_100_days") << word("a", 250) << age << 0.9 << 1.0;
        QTest::newRow("age_future_is_negative") << word("a", -10) << age << 0.9 << -0.1;
        QTest::newRow("ability_never_answered") << word("a") << ability << 0.9 << 1.0;
        QTest::newRow("ability_never_right_early") << word("a", 0, 0, {0, 0, 3, 2}) << ability << 0.9 << 1.0;
        QTest::newRow("ability_only_right_early") << word("a", 0, 0, {2, 1, 0, 0}) << ability << 0.9 << 0.0;
        QTest::newRow("ability_half") << word("a", 0, 0, {1, 1, 1, 1}) << ability << 0.9 << 0.5;
        QTest::newRow("ability_counters_do_not_wrap")
            << word("a", 0, 0, {65535, 65535, 0, 65535}) << ability << 0.9 << 1.0 / 3.0;
        QTest::newRow("recency_just_entered") << word("a", 500, 0) << recency << 0.9 << 1.0;
        QTest::newRow("recency_40_days") << word("a", 500, 40) << recency << 0.9 << 0.6;
        QTest::newRow("recency_clamped_at_100_days") << word("a", 0, 300) << recency << 0.9 << 0.0;
        QTest::newRow("recency_future_above_one") << word("a", 0, -50) << recency << 0.9 << 1.5;
        QTest::newRow("chance") << word("a") << chance << 0.75 << 0.75;
        // 4 * 0.2 + 3 * 0.5 + 2 * 0.9 + 1 * 0.25
        QTest::newRow("weighted_sum") << word("a", 20, 10, {1, 0, 0, 1}) << ReviewWeights{4, 3, 2, 1}
                                      << 0.25 << 4.35;
    }

    void score()
    {
        QFETCH(TWort, wort);
        QFETCH(ReviewWeights, weights);
        QFETCH(double, chance);
        QFETCH(double, expected);

        int nowReads = 0;
        FixedRandom random{{chance}};
        ReviewSelection selection(weights, [&] { return random.next(); },
                                  [&] { ++nowReads; return kNow; });
        QCOMPARE(selection.BewerteWort(wort), expected);
        QCOMPARE(nowReads, 2);
        QCOMPARE(random.draws, 1);
    }

    void eachDateTermReadsNowAfresh()
    {
        // The first reading serves the age, the second the recency.
        QVector<double> readings{1000.0, 2000.0};
        int at = 0;
        ReviewSelection selection({1, 0, 1, 0}, [] { return 0.0; }, [&] { return readings.at(at++); });
        TWort w = word("a");
        w.Gefragt = 990.0;     // 10 days before the first reading
        w.Eingegeben = 990.0;  // more than 100 days before the second
        QCOMPARE(selection.BewerteWort(w), 0.1 + 0.0);
    }

    void select_data()
    {
        QTest::addColumn<QVector<TWort>>("file");
        QTest::addColumn<ReviewWeights>("weights");
        QTest::addColumn<int>("portion");
        QTest::addColumn<QVector<double>>("randoms");
        QTest::addColumn<QByteArrayList>("expected");
        QTest::addColumn<int>("draws");

        QVector<TWort> mixed{word("a", 1), word("b", 400, 300, {0, 0, 0, 9}), word("c", 3), word("d", 80),
                             word("e", 2), word("f", 200, 0, {0, 0, 5, 5}), word("g", 300), word("h", 90)};
        QTest::newRow("all_weights_zero_first_n_in_file_order")
            << mixed << ReviewWeights{} << 6 << QVector<double>{0.9, 0.1}
            << QByteArrayList{"a", "b", "c", "d", "e", "f"} << 2;

        QTest::newRow("fewer_words_than_portion_never_scored")
            << words({"a", "b", "c"}) << ReviewWeights{0, 0, 0, 10} << 5 << QVector<double>{0.5}
            << QByteArrayList{"a", "b", "c"} << 0;
        QTest::newRow("exactly_portion_scored_once")
            << words({"a", "b", "c", "d", "e"}) << ReviewWeights{0, 0, 0, 10} << 5 << QVector<double>{0.5}
            << QByteArrayList{"a", "b", "c", "d", "e"} << 5;

        // Non-words would win on every weight but are neither taken nor scored:
        // only "f" is scored as a candidate.
        QTest::newRow("non_word_records")
            << QVector<TWort>{nonWord("x"), word("a"), word("b"), nonWord("y"), word("c"), word("d"),
                              word("e"), nonWord("z"), word("f")}
            << ReviewWeights{10, 10, 10, 0} << 5 << QVector<double>{0.5}
            << QByteArrayList{"a", "b", "c", "d", "e"} << 1;

        // c (asked in the future) scores lowest and goes first; f and g (both
        // more than 100 days) score alike; each replacement takes the slot of
        // the weakest held word.
        QTest::newRow("only_age")
            << QVector<TWort>{word("a", 1), word("b", 2), word("c", -3), word("d", 4), word("e", 5),
                              word("f", 300), word("g", 150), word("h", 50), word("i", 3)}
            << ReviewWeights{10, 0, 0, 0} << 5 << QVector<double>{0.5}
            << QByteArrayList{"g", "h", "f", "d", "e"} << 4;

        // Both older than 100 days score as the oldest held word: not taken.
        QTest::newRow("only_age_equal_score_not_taken")
            << QVector<TWort>{word("a", 120), word("b", 130), word("c", 140), word("d", 150),
                              word("e", 160), word("f", 400), word("g", 101)}
            << ReviewWeights{10, 0, 0, 0} << 5 << QVector<double>{0.5}
            << QByteArrayList{"a", "b", "c", "d", "e"} << 2;

        // b and d share the lowest score: b's slot goes first, then d's; f
        // only equals the lowest score and is dropped.
        QTest::newRow("only_ability_ties")
            << QVector<TWort>{word("a", 0, 0, {1, 0, 0, 1}), word("b", 0, 0, {2, 0, 0, 0}),
                              word("c", 0, 0, {0, 1, 1, 0}), word("d", 0, 0, {0, 3, 0, 0}),
                              word("e", 0, 0, {0, 0, 2, 2}), word("x", 0, 0, {0, 1, 0, 1}),
                              word("f", 0, 0, {5, 0, 0, 0}), word("g")}
            << ReviewWeights{0, 10, 0, 0} << 5 << QVector<double>{0.5}
            << QByteArrayList{"a", "x", "c", "g", "e"} << 3;

        // The newest words win; everything entered more than 100 days ago
        // scores the same, and a later such word does not displace an earlier one.
        QTest::newRow("only_recency")
            << QVector<TWort>{word("a", 0, 200), word("b", 0, 10), word("c", 0, 300), word("d", 0, 50),
                              word("e", 0, 150), word("f", 0, 1), word("g", 0, 400), word("h", 0, 0.5)}
            << ReviewWeights{0, 0, 10, 0} << 5 << QVector<double>{0.5}
            << QByteArrayList{"f", "b", "h", "d", "e"} << 3;

        // Chance alone, with the draws laid down: scan 1 draws .5 .2 .9 .1 .7
        // (weakest d); f draws .15, beats 1.0 and takes d's slot; scan 2 draws
        // .6 .3 .8 .4 .05 (weakest e at 0.5); g draws .05, equal, dropped.
        QTest::newRow("chance_compared_with_last_scan")
            << words({"a", "b", "c", "d", "e", "f", "g"}) << ReviewWeights{0, 0, 0, 10} << 5
            << QVector<double>{0.5, 0.2, 0.9, 0.1, 0.7, 0.15, 0.6, 0.3, 0.8, 0.4, 0.05, 0.05}
            << QByteArrayList{"a", "b", "c", "f", "e"} << 12;

        // A held word whose age alone reaches the lowest score so far cannot
        // come out lower and draws nothing: scan 1 skips c (9 >= 7), scan 2
        // skips f (10 >= 9.5).
        QTest::newRow("age_and_chance_hopeless_words_draw_nothing")
            << QVector<TWort>{word("a", 50), word("b", 10), word("c", 90), word("d", 20), word("e", 5),
                              word("f", 300), word("g", 30)}
            << ReviewWeights{10, 0, 0, 10} << 5
            << QVector<double>{0.3, 0.6, 0.45, 0.7, 0.0, 0.9, 0.9, 0.05, 0.95, 0.5}
            << QByteArrayList{"a", "b", "c", "f", "e"} << 10;
    }

    void select()
    {
        QFETCH(QVector<TWort>, file);
        QFETCH(ReviewWeights, weights);
        QFETCH(int, portion);
        QFETCH(QVector<double>, randoms);
        QFETCH(QByteArrayList, expected);
        QFETCH(int, draws);

        TestFolder folder;
        folder.write("vokabix2.dat", fileBytes(file));
        WordFile wortdatei;
        QVERIFY(wortdatei.open());

        TWort woerter[101];
        qint32 anzahl = -1;
        FixedRandom random{randoms};
        ReviewSelection selection(weights, [&] { return random.next(); }, [] { return kNow; });
        selection.selectPortion(wortdatei, woerter, anzahl, portion);

        QCOMPARE(latinOf(woerter, anzahl), expected);
        QCOMPARE(random.draws, draws);
        // Whole records, not just their texts.
        for (qint32 i = 0; i < anzahl; ++i) {
            const auto source = std::find_if(file.cbegin(), file.cend(), [&](const TWort &w) {
                return w.Latein.sameText(woerter[i].Latein);
            });
            QCOMPARE(recordBytes(woerter[i]), recordBytes(*source));
        }
        QCOMPARE(folder.read("vokabix2.dat"), fileBytes(file));
    }

    void portionOutsideRangeIsBroughtIntoIt_data()
    {
        QTest::addColumn<int>("portion");
        QTest::addColumn<int>("taken");
        QTest::newRow("above") << 500 << 99;
        QTest::newRow("below") << 0 << 5;
    }

    void portionOutsideRangeIsBroughtIntoIt()
    {
        QFETCH(int, portion);
        QFETCH(int, taken);

        QVector<TWort> file;
        for (int i = 0; i < 130; ++i)
            file.append(word(QByteArray::number(i).constData(), i));
        TestFolder folder;
        folder.write("vokabix2.dat", fileBytes(file));
        WordFile wortdatei;
        QVERIFY(wortdatei.open());

        TWort woerter[101];
        qint32 anzahl = 0;
        ReviewSelection selection({}, [] { return 0.0; }, [] { return kNow; });
        selection.selectPortion(wortdatei, woerter, anzahl, portion);
        QCOMPARE(anzahl, taken);
        QCOMPARE(woerter[taken - 1].Latein.text(), QByteArray::number(taken - 1));
    }

    // The scan after each replacement is cut short where a word cannot win;
    // the portion must still be the one of the plain algorithm that scores
    // every held word afresh. The chance term is held constant so that both
    // see the same numbers.
    void sameOutcomeAsScoringEveryWord_data()
    {
        QTest::addColumn<ReviewWeights>("weights");
        QTest::addColumn<int>("portion");
        QTest::newRow("none") << ReviewWeights{} << 12;
        QTest::newRow("all_5") << ReviewWeights{5, 5, 5, 5} << 99;
        QTest::newRow("age_and_chance") << ReviewWeights{10, 0, 0, 3} << 5;
        QTest::newRow("ability") << ReviewWeights{0, 7, 0, 0} << 20;
        QTest::newRow("recency") << ReviewWeights{0, 0, 10, 0} << 99;
        QTest::newRow("mixed") << ReviewWeights{1, 2, 3, 4} << 50;
        QTest::newRow("recency_and_chance") << ReviewWeights{3, 0, 8, 10} << 33;
    }

    void sameOutcomeAsScoringEveryWord()
    {
        QFETCH(ReviewWeights, weights);
        QFETCH(int, portion);

        // Whole days and small counters, so that many scores are equal.
        QRandomGenerator generator(99);
        QVector<TWort> file;
        for (int i = 0; i < 1500; ++i) {
            TWort w = word(("w" + QByteArray::number(i)).constData(), generator.bounded(-5, 160),
                           generator.bounded(-5, 160),
                           {quint16(generator.bounded(3)), quint16(generator.bounded(2)),
                            quint16(generator.bounded(2)), quint16(generator.bounded(3))});
            if (i % 97 == 0)
                w.Art = 0;
            file.append(w);
        }

        ReviewSelection plain(weights, [] { return 0.37; }, [] { return kNow; });
        TWort held[101];
        qint32 count = 0;
        double lowest = 0;
        qint32 lowestAt = 0;
        auto scan = [&] {
            lowest = plain.BewerteWort(held[0]);
            lowestAt = 0;
            for (qint32 i = 1; i < count; ++i) {
                const double s = plain.BewerteWort(held[i]);
                if (s < lowest) {
                    lowest = s;
                    lowestAt = i;
                }
            }
        };
        for (const TWort &record : file) {
            held[count] = record;
            if (!record.isWord())
                continue;
            if (portion > count) {
                if (++count == portion)
                    scan();
            } else if (plain.BewerteWort(held[count]) > lowest) {
                held[lowestAt] = held[count];
                scan();
            }
        }

        TestFolder folder;
        folder.write("vokabix2.dat", fileBytes(file));
        WordFile wortdatei;
        QVERIFY(wortdatei.open());
        TWort woerter[101];
        qint32 anzahl = 0;
        ReviewSelection selection(weights, [] { return 0.37; }, [] { return kNow; });
        selection.selectPortion(wortdatei, woerter, anzahl, portion);

        QCOMPARE(latinOf(woerter, anzahl), latinOf(held, count));
    }

    void readErrorLeavesNoPortion()
    {
        TestFolder folder;
        folder.write("vokabix2.dat",
                     fileBytes(words({"a", "b", "c", "d", "e", "f"})) + QByteArray(100, 'L'));
        WordFile wortdatei;
        QVERIFY(wortdatei.open());

        TWort woerter[101];
        qint32 anzahl = 0;
        ReviewSelection selection({0, 0, 0, 5}, [] { return 0.5; }, [] { return kNow; });
        QVERIFY_THROWS_EXCEPTION(FileError, selection.selectPortion(wortdatei, woerter, anzahl, 5));
        QCOMPARE(anzahl, 0);
    }
};

QTEST_GUILESS_MAIN(TestReviewSelection)
#include "tst_reviewselection.moc"
