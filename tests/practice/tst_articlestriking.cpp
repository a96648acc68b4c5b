#include "articlestriking.h"

#include "checkcases.h"

#include <QTest>

using namespace checkcases;

namespace {

QByteArray struckLiterally(QByteArray text)
{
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
};

void TestArticleStriking::strike_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("article_before_word") << QByteArray("der hund") << QByteArray("hund");
    QTest::newRow("article_at_end_stays") << QByteArray("hund der") << QByteArray("hund der");
    QTest::newRow("capital_is_no_article") << QByteArray("Der hund") << QByteArray("Der hund");
    QTest::newRow("end_of_longer_word") << QByteArray("entweder oder") << QByteArray("entweoder");
    // Striking joins "de" and "r " into a new "der ", struck again.
    QTest::newRow("strike_makes_new_article") << QByteArray("deder r x") << QByteArray("x");
    QTest::newRow("longest_article_first_in_word") << QByteArray("einer x") << QByteArray("x");
    QTest::newRow("earlier_article_not_searched_again") << QByteArray("dieder x") << QByteArray("diex");
    QTest::newRow("every_article") << QByteArray("der die das ein eine dem den einen einem einer x")
                                   << QByteArray("x");
    QTest::newRow("tab_is_no_blank") << QByteArray("der\thund") << QByteArray("der\thund");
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

    QTest::newRow("article_and_blanks") << QByteArray("  der   hund  ") << true << 4 << QByteArray("hund");
    QTest::newRow("only_articles") << QByteArray("der die ") << true << -1 << QByteArray();
    // The emptiness test comes before the blanks are removed.
    QTest::newRow("only_blanks") << QByteArray("   ") << true << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << true << -1 << QByteArray();
    QTest::newRow("capital_article_kept") << QByteArray("Der Hund") << false << 8 << QByteArray("der hund");
    QTest::newRow("capitals_lowered_after") << QByteArray("der HUND") << false << 4 << QByteArray("hund");
}

void TestArticleStriking::leaf()
{
    QFETCH(QByteArray, piece);
    QFETCH(bool, lowerCase);
    QFETCH(int, size);
    QFETCH(QByteArray, alternative);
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

QTEST_GUILESS_MAIN(TestArticleStriking)
#include "tst_articlestriking.moc"
