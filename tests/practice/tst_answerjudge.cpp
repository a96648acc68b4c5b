#include "answerjudge.h"

#include "checkcases.h"
#include "judgecaches.h"

#include <QTest>

#include <algorithm>

using namespace answercheck;
using namespace checkcases;

class TestAnswerJudge : public QObject
{
    Q_OBJECT

private slots:
    void bound_data();
    void bound();
    void cacheChecks_data();
    void cacheChecks();
    void struckHeadNeedsItsWholeRun();
    void detachedRunsKeyedByBothEnds();
    void rememberedStrikeNeedsTheSameState_data();
    void rememberedStrikeNeedsTheSameState();
    void sameAsClassOnLongAnswers();
};

void TestAnswerJudge::bound_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    // Whether the unbounded rules would accept, where that is known to differ.
    QTest::addColumn<bool>("unbounded");

    const QByteArray twelve = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)";
    QTest::newRow("twelve_pairs_first_ten_left_out") << twelve << QByteArray("KL") << true << true;
    QTest::newRow("twelve_pairs_all_kept") << twelve << QByteArray("abcdefghijkl") << true << true;
    QTest::newRow("twelve_pairs_eleventh_left_out") << twelve << QByteArray("k") << false << true;

    QTest::newRow("answer_eleven_empty_pairs") << w("glück") << w("glück") + repeated("()", 11) << true
                                               << true;
    QTest::newRow("answer_eleven_pairs_one_wrong") << w("glück") << w("(x)glück") + repeated("()", 10)
                                                   << false << false;

    // 80 characters with 26 pairs against an answer with 20: beyond the tenth
    // pair both count every bracketed x as given.
    const QByteArray eighty = repeated("(x)", 26) + "xx";
    QTest::newRow("eighty_characters") << eighty << repeated("(x)", 20) + repeated("x", 8) << true << true;
    QTest::newRow("eighty_characters_forty_pairs") << eighty << repeated("(x)", 40) << false << false;
    QTest::newRow("eighty_characters_sixteenth_left_out") << eighty << repeated("x", 12) << false << true;

    // Long answers: whole segments between separators cost no expansion work.
    const QByteArray help = w("zusammenführen, (ver)einigen");
    QTest::newRow("long_answer_right") << help << repeated("einigen, ", 1200) + "(ver)einigen" << true << true;
    QTest::newRow("long_answer_one_wrong")
        << help << repeated("einigen, ", 600) + "trennen, " + repeated("einigen, ", 600) + "(ver)einigen"
        << false << false;
    // Up to ten "(" an answer is judged exactly, whatever its length: the
    // longest answer the field takes, with articles before, between and
    // after the brackets.
    QTest::newRow("articles_before_two_pairs") << w("einigen") << repeated("der ", 1000) + "(der )(der )einigen"
                                               << true << true;
    QTest::newRow("articles_before_ten_pairs")
        << w("einigen") << repeated("der ", 2500) + repeated("(der )", 10) + "einigen" << true << true;
    const QByteArray ten = "(der )(die )(das )(a)(b)(c)(d)(e)(f)(g) ein einer dem den eine x yyyyyyyyyyyyyyy";
    QTest::newRow("ten_articles_before_eighty_characters")
        << ten << "der die das ein eine dem den einen einem einer " + ten << true << true;
    QTest::newRow("ten_articles_before_eighty_characters_one_wrong")
        << ten << "der die das ein eine dem den einen einem einer " + ten + "z" << false << false;
    constexpr int kField = 32767; // what the answer field takes
    const QByteArray tenPairs = repeated("(der )", 10);
    QTest::newRow("articles_after_ten_pairs")
        << w("einigen") << tenPairs + repeated("der ", (kField - 67) / 4) + "einigen" << true << true;
    QTest::newRow("articles_between_pairs")
        << w("einigen")
        << "(der )(die )(das )(ein )(eine )" + repeated("die ", (kField - 70) / 4) + "(dem )(den )(einen )(einem )(einer )einigen"
        << true << true;
    const QByteArray letters = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)";
    QTest::newRow("articles_joined_to_bracketed_letters")
        << letters + "einigen" << letters + repeated("der ", (kField - 37) / 4) + "einigen" << true << true;
    QTest::newRow("articles_joined_to_bracketed_letters_wrong")
        << letters + "einigen" << letters + repeated("der ", (kField - 37) / 4) + "einigem" << false << false;
    QTest::newRow("articles_after_one_wrong_letter")
        << w("einigen") << "(x)" + repeated("der ", (kField - 10) / 4) + "einigen" << false << false;
    QTest::newRow("words_after_pairs") << w("einigen") << tenPairs + repeated("wort ", 6000) << false << false;
    // Striking that reaches back across a cut, thousands of times.
    QTest::newRow("strikes_reaching_back") << letters + "einigen"
                                           << letters + repeated("de", 5000) + repeated("r ", 5000) + "einigen"
                                           << true << true;
    QTest::newRow("strikes_reaching_back_across_every_cut")
        << w("einigen") << repeated("()", 9) + repeated("de", 3000) + "()" + repeated("r ", 3000) + "einigen"
        << true << true;
    // The same after bracketed letters: every source meets the chain after
    // another text, which the chain never reaches.
    const QByteArray nineLetters = letters.left(27);
    QTest::newRow("strikes_reaching_back_past_letters")
        << nineLetters + "einigen" << nineLetters + repeated("de", 3000) + "()" + repeated("r ", 3000) + "einigen"
        << true << true;
    QTest::newRow("strikes_reaching_back_into_letters")
        << nineLetters + "einigen" << nineLetters + repeated("de", 3000) + "()" + repeated("r ", 3001) + "einigen"
        << false << false;
    QTest::newRow("strikes_reaching_back_wrong")
        << w("einigen") << letters + repeated("de", 5000) + repeated("r ", 5000) + "einigen" << false << false;
    // Beyond ten pairs the sources that dropped their brackets are built,
    // and 10 MB of them are too many.
    QTest::newRow("articles_eleven_pairs_beyond_limit")
        << w("einigen") << repeated("der ", 2500) + repeated("(der )", 11) + "einigen" << false << true;
}

void TestAnswerJudge::bound()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    QFETCH(bool, unbounded);
    QCOMPARE(PruefeAntwort(answer, stored), accepted);
    // Where the bound changes nothing, the rules without it agree (checked
    // only on texts short enough for them).
    if (accepted == unbounded && answer.size() <= 120 && answer.count('(') <= 12)
        QCOMPARE(literal::check(answer, stored), accepted);
}

// Answers where a cache of the judge would give a wrong verdict without one
// of its checks.
void TestAnswerJudge::cacheChecks_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");

    // The first source (", d") judges the segments " b" and " c)" on the way
    // to " d" without keeping them whole; the next ("a, b, c, d") keeps " b"
    // whole and must find its verdict in the prefix counts.
    QTest::newRow("segment_judged_before_a_source_keeps_it") << QByteArray("a, c, d") << QByteArray("(a, b, c), d")
                                                             << false;
    QTest::newRow("segment_judged_before_a_source_keeps_it_stored")
        << QByteArray("a, b, c, d") << QByteArray("(a, b, c), d") << true;
    // Eleven "(": the sources that cut the outer pair whole use up all
    // their "(" and keep " x)" as it is; the others drop their brackets and
    // judge " x". The two kinds of source have a segment cache each.
    const QByteArray nested = "(" + repeated("()", 10) + "), x)";
    QTest::newRow("segment_with_a_bracket_in_both_kinds_of_source") << QByteArray("x)/)") << nested << false;
    QTest::newRow("segment_with_a_bracket_in_both_kinds_of_source_stored")
        << QByteArray("x)/)/x") << nested << true;
}

void TestAnswerJudge::cacheChecks()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    // The class applies the same bound and builds every alternative.
    QCOMPARE(checkByClass(answer, stored), accepted);
    QCOMPARE(PruefeAntwort(answer, stored), accepted);
}

// The checks of each cache on its own, with states that answers seldom or
// never produce: a hit must need the whole key and the whole state.
void TestAnswerJudge::struckHeadNeedsItsWholeRun()
{
    Striker striker;
    striker.feed(QByteArray("der hund").data(), 0, 8, true);
    StruckHead head;
    head.store({3, 11}, striker, "hund");
    QVERIFY(head.holds({3, 11}));
    QVERIFY(!head.holds({3, 12}));
    QVERIFY(!head.holds({4, 11}));
    char out[8] = {};
    const Striker restored = head.restore(out);
    QCOMPARE(restored.write, striker.write);
    QCOMPARE(QByteArray(out, restored.write), QByteArray("hund"));
}

void TestAnswerJudge::detachedRunsKeyedByBothEnds()
{
    const QByteArray text = "hund katze";
    DetachedRuns runs;
    QCOMPARE(runs.of(text.constData(), 0, 10).output, QByteArray("hund katze"));
    QCOMPARE(runs.of(text.constData(), 0, 4).output, QByteArray("hund"));
    QCOMPARE(runs.of(text.constData(), 5, 10).output, QByteArray("katze"));
}

void TestAnswerJudge::rememberedStrikeNeedsTheSameState_data()
{
    QTest::addColumn<QByteArray>("output"); // what the striker holds at the lookup
    QTest::addColumn<qsizetype>("base");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<QByteArray>("after");

    // Remembered below: the run met "..de" with base 0 and every start at 2
    // (the window "de" from position 2 on) and left "d" there.
    QTest::newRow("same_state") << QByteArray("xyde") << qsizetype(0) << qsizetype(2) << true << QByteArray("xyd");
    QTest::newRow("other_window") << QByteArray("xydx") << qsizetype(0) << qsizetype(2) << false << QByteArray("xydx");
    QTest::newRow("other_start") << QByteArray("xyde") << qsizetype(0) << qsizetype(3) << false << QByteArray("xyde");
    QTest::newRow("other_base") << QByteArray("xyde") << qsizetype(2) << qsizetype(2) << false << QByteArray("xyde");
    // An output shorter than the window: its start and base, counted from
    // where the window would begin, look the same, and the byte before the
    // output does too; still no hit.
    QTest::newRow("output_shorter_than_window") << QByteArray("e") << qsizetype(0) << qsizetype(0) << false
                                                << QByteArray("e");
}

void TestAnswerJudge::rememberedStrikeNeedsTheSameState()
{
    QFETCH(QByteArray, output);
    QFETCH(qsizetype, base);
    QFETCH(qsizetype, start);
    QFETCH(bool, hit);
    QFETCH(QByteArray, after);

    RememberedStrikes remembered;
    Striker before;
    before.write = 4;
    before.base = 0;
    std::fill(before.start, before.start + kArticleCount, qsizetype(2));
    Striker struck = before;
    struck.write = 3;
    std::fill(struck.start, struck.start + kArticleCount, qsizetype(3));
    remembered.remember(10, 20, "de", 2, before, struck, "xyd");
    // An entry whose window reaches below its base, as output_shorter_than_window needs.
    Striker shortBefore = before;
    shortBefore.base = 1;
    std::fill(shortBefore.start, shortBefore.start + kArticleCount, qsizetype(1));
    remembered.remember(30, 40, "de", 0, shortBefore, struck, "xyd");

    // One byte in front of the output, equal to the window's first, so that
    // a window read from before the output would match.
    QByteArray buffer = "d" + output + QByteArray(8, '\0');
    char *data = buffer.data() + 1;
    Striker striker;
    striker.write = output.size();
    striker.base = base;
    std::fill(striker.start, striker.start + kArticleCount, start);
    const qsizetype begin = output.size() == 1 ? 30 : 10;
    // The same start in the text with another end is another run.
    Striker unchanged = striker;
    QVERIFY(!remembered.apply(unchanged, data, begin, begin + 9));
    QCOMPARE(remembered.apply(striker, data, begin, begin + 10), hit);
    QCOMPARE(QByteArray(data, striker.write), after);
    if (hit)
        QCOMPARE(striker.start[0], qsizetype(3));
}

void TestAnswerJudge::sameAsClassOnLongAnswers()
{
    // Answers of a few hundred characters, full of articles and with up to
    // ten "(", against stored meanings with up to ten pairs: the class's
    // expansion is exact there, and so must the judge be.
    QRandomGenerator random(31);
    int accepted = 0;
    const int rounds = 120;
    for (int round = 0; round < rounds; ++round) {
        // Half the stored meanings are well formed (words, articles, closed
        // pairs), so that answers made of their alternatives are often right.
        QByteArray stored;
        if (round % 2) {
            stored = randomText(random, 10 + random.bounded(30), 10).left(80);
        } else {
            static const char *const parts[] = {"der ", "die ", "hund", "haus", "e", "n ", "ver", "(der )",
                                                "(ein)", "(r)", ", ", "/", " ", "(n )"};
            while (stored.size() < 60)
                stored += parts[random.bounded(int(std::size(parts)))];
            while (stored.count('(') > 10)
                stored.chop(1);
        }
        QByteArray normalizedStored = stored;
        Normalisiere(normalizedStored);
        const QList<QByteArray> storedAlternatives = TVergleichWort(normalizedStored).Varianten;
        QByteArray answer;
        if (round % 3 == 0) {
            answer = randomText(random, 40 + random.bounded(80), 10);
        } else {
            // Stored alternatives, each after a run of articles and of
            // empty or article pairs, which change no alternative.
            static const char *const fillers[] = {"der ", "die ", "(der )", "()", "einer ", "(die )", "  "};
            for (int count = 1 + random.bounded(3); count > 0 && !storedAlternatives.isEmpty(); --count) {
                if (!answer.isEmpty())
                    answer += ", ";
                for (int i = random.bounded(30); i > 0; --i) {
                    const char *filler = fillers[random.bounded(int(std::size(fillers)))];
                    if (filler[0] != '(' || answer.count('(') < 10)
                        answer += filler;
                }
                answer += storedAlternatives[random.bounded(int(storedAlternatives.size()))];
            }
        }
        QVERIFY(answer.count('(') <= 10);
        const bool verdict = PruefeAntwort(answer, stored);
        if (verdict != checkByClass(answer, stored))
            QFAIL(qPrintable(QStringLiteral("stored \"%1\", answer \"%2\"")
                                 .arg(QString::fromLatin1(stored), QString::fromLatin1(answer))));
        accepted += verdict;
    }
    QVERIFY2(accepted > rounds / 10 && accepted < rounds * 9 / 10, qPrintable(QString::number(accepted)));
}

QTEST_GUILESS_MAIN(TestAnswerJudge)
#include "tst_answerjudge.moc"
