#include "answerjudge.h"

#include "checkcases.h"

#include <QTest>

using namespace checkcases;

class TestAnswerJudge : public QObject
{
    Q_OBJECT

private slots:
    void bound_data();
    void bound();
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
    // Pieces cut by brackets are built: a few thousand bytes are fine ...
    QTest::newRow("articles_within_limit") << w("einigen") << repeated("der ", 1000) + "(der )(der )einigen"
                                           << true << true;
    // ... but ten pairs in 10,000 characters would need 10 MB.
    QTest::newRow("articles_beyond_limit") << w("einigen")
                                           << repeated("der ", 2500) + repeated("(der )", 10) + "einigen"
                                           << false << true;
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


QTEST_GUILESS_MAIN(TestAnswerJudge)
#include "tst_answerjudge.moc"
