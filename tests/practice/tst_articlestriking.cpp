/*
 * Tests article striking three ways. strikeArticles is checked against the reference
 * struckLiterally, which removes each of literal::articles in turn. answercheck::leafIn is checked
 * on single pieces. strikeDetached, which strikes a run on its own, is checked to report the index
 * where the text before the run would matter. struckTogether feeds one Striker over two joined
 * texts. The random test checks that a run told alone, appended to the struck text before it,
 * equals striking both together, and that its starts shift by the struck length.
 */
#include "articlestriking.h"

#include "checkcases.h"

#include <QTest>

using namespace checkcases;

namespace {

QByteArray struckLiterally(QByteArray text)
{
    // Each article is removed in the order literal::articles lists them; text is a copy, so the
    // caller's array is untouched.
    for (const char *article : literal::articles)
        literal::replaceAll(text, article, "");
    return text;
}

} // namespace

class TestArticleStriking : public QObject
{
    Q_OBJECT

private slots:
    void strike_data();
    void strike();
    void leaf_data();
    void leaf();
    void strikeAsLiteralOnRandomTexts();
    void detached_data();
    void detached();
    void detachedAsWholeOnRandomTexts();
};

void TestArticleStriking::strike_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("article_before_word") << QByteArray("der hund") << QByteArray("hund");
    QTest::newRow("article_at_end_stays") << QByteArray("hund der") << QByteArray("hund der");
    QTest::newRow("capital_is_no_article") << QByteArray("Der hund") << QByteArray("Der hund");
    // The "der " at the end of "entweder " is struck although it ends a longer word.
    QTest::newRow("end_of_longer_word") << QByteArray("entweder oder") << QByteArray("entweoder");
    // Striking joins "de" and "r " into a new "der ", struck again.
    QTest::newRow("strike_makes_new_article") << QByteArray("deder r x") << QByteArray("x");
    // "einer " is struck whole, leaving only "x".
    QTest::newRow("longest_article_first_in_word") << QByteArray("einer x") << QByteArray("x");
    // After "der " goes, "die" is joined to "x" with no blank between them, so nothing more is
    // struck.
    QTest::newRow("earlier_article_not_searched_again") << QByteArray("dieder x") << QByteArray("diex");
    QTest::newRow("every_article") << QByteArray("der die das ein eine dem den einen einem einer x")
                                   << QByteArray("x");
    QTest::newRow("tab_is_no_blank") << QByteArray("der\thund") << QByteArray("der\thund");
    // "der " takes only one of the two blanks; the other stays, since striking does not merge
    // blank runs.
    QTest::newRow("blank_runs_stay") << QByteArray("der  hund") << QByteArray(" hund");
    QTest::newRow("no_blank") << QByteArray("derdie") << QByteArray("derdie");
}

void TestArticleStriking::strike()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(struckLiterally(text), expected);
    strikeArticles(text);
    QCOMPARE(text, expected);
}

void TestArticleStriking::leaf_data()
{
    QTest::addColumn<QByteArray>("piece");
    QTest::addColumn<bool>("lowerCase");
    // -1: the piece gives no alternative.
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("alternative");

    // leafIn strikes articles, trims blanks and returns the alternative's length in the first
    // bytes of the piece, or -1 for none.
    QTest::newRow("article_and_blanks") << QByteArray("  der   hund  ") << true << 4 << QByteArray("hund");
    QTest::newRow("only_articles") << QByteArray("der die ") << true << -1 << QByteArray();
    // The emptiness test comes before the blanks are removed.
    QTest::newRow("only_blanks") << QByteArray("   ") << true << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << true << -1 << QByteArray();
    // With lowerCase false the capital "Der" is not an article, so it stays; capitals are lowered
    // only afterwards.
    QTest::newRow("capital_article_kept") << QByteArray("Der Hund") << false << 8 << QByteArray("der hund");
    QTest::newRow("capitals_lowered_after") << QByteArray("der HUND") << false << 4 << QByteArray("hund");
}

void TestArticleStriking::leaf()
{
    QFETCH(QByteArray, piece);
    QFETCH(bool, lowerCase);
    QFETCH(int, size);
    QFETCH(QByteArray, alternative);
    // leafIn rewrites piece in place, so the alternative is read from its first result bytes.
    const qsizetype result = answercheck::leafIn(piece.data(), piece.size(), lowerCase);
    QCOMPARE(result, qsizetype(size));
    if (result >= 0)
        QCOMPARE(piece.left(result), alternative);
}

void TestArticleStriking::strikeAsLiteralOnRandomTexts()
{
    QRandomGenerator random(99);
    for (int round = 0; round < 2000; ++round) {
        QByteArray text = randomText(random, random.bounded(40), 0);
        const QByteArray expected = struckLiterally(text);
        strikeArticles(text);
        QCOMPARE(text, expected);
    }
}

namespace {

// Strikes `before` and then `run` in one go, blank runs shortened.
QByteArray struckTogether(const QByteArray &before, const QByteArray &run)
{
    // The joined text is fed from 0 to its end, and the struck output is its first write bytes.
    QByteArray text = before + run;
    answercheck::Striker striker;
    striker.feed(text.data(), 0, text.size(), true);
    return text.left(striker.write);
}

} // namespace

void TestArticleStriking::detached_data()
{
    QTest::addColumn<QByteArray>("run");
    // -1: told from the run alone; else the blank where what came before matters.
    QTest::addColumn<int>("failedAt");
    QTest::addColumn<QByteArray>("output");

    QTest::newRow("articles_struck") << QByteArray("der die hund") << -1 << QByteArray("hund");
    QTest::newRow("kept_blank") << QByteArray("hund der katze ") << -1 << QByteArray("hund katze ");
    // Without a blank no article can end, so the run passes unchanged.
    QTest::newRow("no_blank") << QByteArray("dededede") << -1 << QByteArray("dededede");
    // "r " could end a "der" begun before the run.
    QTest::newRow("letter_of_article_first") << QByteArray("r hund") << 1 << QByteArray();
    // A leading blank could complete an article from the text before, so the run fails at index 0.
    QTest::newRow("leading_blank") << QByteArray(" hund") << 0 << QByteArray();
    // After "der " is struck at 0..3, the blank at 4 could join what came before, so the run fails
    // there.
    QTest::newRow("blank_after_struck_article") << QByteArray("der  hund") << 4 << QByteArray();
    QTest::newRow("short_word_no_article_end") << QByteArray("x hund") << -1 << QByteArray("x hund");
}

void TestArticleStriking::detached()
{
    QFETCH(QByteArray, run);
    QFETCH(int, failedAt);
    QFETCH(QByteArray, output);
    const answercheck::DetachedRun detached = answercheck::strikeDetached(run.constData(), 0, run.size());
    QCOMPARE(detached.failedAt, qsizetype(failedAt));
    if (failedAt < 0)
        QCOMPARE(detached.output, output);
}

void TestArticleStriking::detachedAsWholeOnRandomTexts()
{
    QRandomGenerator random(5);
    int told = 0;
    for (int round = 0; round < 3000; ++round) {
        // Lowercased because capitals are never articles; lower text gives more strikes to
        // compare.
        const QByteArray before = randomText(random, random.bounded(12), 0).toLower();
        const QByteArray run = randomText(random, 1 + random.bounded(12), 0).toLower();
        const answercheck::DetachedRun detached = answercheck::strikeDetached(run.constData(), 0, run.size());
        // Runs that need the text before them cannot be told alone and are skipped.
        if (detached.failedAt >= 0)
            continue;
        ++told;
        // Striking what came before, then adding what the run gave alone,
        // must equal striking both in one go: output and every start.
        QByteArray text = before + run;
        answercheck::Striker striker;
        // Only the part before the run is fed, so striker.write is that part's struck length.
        striker.feed(text.data(), 0, before.size(), true);
        QCOMPARE(text.left(striker.write) + detached.output, struckTogether(before, run));
        answercheck::Striker whole;
        QByteArray both = before + run;
        whole.feed(both.data(), 0, both.size(), true);
        for (int stage = 0; stage < answercheck::kArticleCount; ++stage) {
            // A non-negative run start is offset by the struck length before it; a negative one
            // means the run set none, and the start from before stands.
            const qsizetype expected = detached.start[stage] >= 0 ? striker.write + detached.start[stage]
                                                                   : striker.start[stage];
            QCOMPARE(whole.start[stage], expected);
        }
    }
    // Most runs can be told alone, or the comparison means little.
    QVERIFY2(told > 1000, qPrintable(QString::number(told)));
}

QTEST_GUILESS_MAIN(TestArticleStriking)
#include "tst_articlestriking.moc"
