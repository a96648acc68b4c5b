/*
 * Tests answercheck::AlternativeSet on its own, and against the alternatives that the
 * TVergleichWort class lists for a text. The set test inserts every entry twice and also inserts
 * an empty entry, so the final size shows that duplicates are kept once and that an empty key is
 * stored. compareWithClass is the shared check for both the fixed rows and the seeded random
 * texts. For each text it compares the set's size, its membership and its longest length with the
 * class list.
 */
#include "alternativeset.h"

#include "checkcases.h"

#include <QSet>
#include <QTest>

using namespace checkcases;

namespace {

// The set holds exactly the distinct alternatives the class lists.
void compareWithClass(const QByteArray &text)
{
    const QList<QByteArray> listed = TVergleichWort(text).Varianten;
    const answercheck::AlternativeSet set = answercheck::alternativesOf(text);
    // The class list can repeat an alternative, so the set size is compared with the distinct
    // count rather than the list size.
    const QSet<QByteArray> distinct(listed.cbegin(), listed.cend());
    QCOMPARE(set.size(), distinct.size());
    qsizetype longest = 0;
    for (const QByteArray &alternative : listed) {
        QVERIFY2(set.contains(alternative.constData(), alternative.size()), alternative.constData());
        // The set's longest length must match the longest listed alternative, duplicates included;
        // an empty list leaves both at 0.
        longest = std::max(longest, alternative.size());
    }
    QCOMPARE(set.longest(), longest);
}

} // namespace

class TestAlternativeSet : public QObject
{
    Q_OBJECT

private slots:
    void set();
    void alternatives_data();
    void alternatives();
    void alternativesAsClassOnRandomTexts();
};

void TestAlternativeSet::set()
{
    answercheck::AlternativeSet set;
    QVERIFY(set.isEmpty());
    QVERIFY(!set.contains("", 0));
    // Enough entries to make the table grow more than once.
    for (int i = 0; i < 100; ++i) {
        // The entries run from "0 hund" to "99 hund", 6 or 7 bytes each. That gives 100 distinct
        // entries plus the empty one, 101 in all, and the longest is "99 hund" at 7.
        const QByteArray entry = QByteArray::number(i) + " hund";
        set.insert(entry.constData(), entry.size());
        set.insert(entry.constData(), entry.size());
    }
    set.insert("", 0);
    QCOMPARE(set.size(), 101);
    QCOMPARE(set.longest(), qsizetype(7));
    QVERIFY(set.contains("99 hund", 7));
    QVERIFY(set.contains("", 0));
    // Neither a prefix of an entry nor a longer text that was never inserted may match, so
    // contains compares the whole given length.
    QVERIFY(!set.contains("99 hun", 6));
    QVERIFY(!set.contains("100 hund", 8));
}

void TestAlternativeSet::alternatives_data()
{
    QTest::addColumn<QByteArray>("text");

    // Below three "(" each source is built on its own, from three on they
    // are gathered; both must give the same set.
    QTest::newRow("help_example") << w("zusammenführen, (ver)einigen");
    QTest::newRow("articles_in_pieces") << w("der hund/die katze, einer");
    QTest::newRow("three_pairs") << w("(der )(die )(ein)hund");
    QTest::newRow("ten_pairs_articles")
        << QByteArray("(der )(die )(das )(a)(b)(c)(d)(e)(f)(g) ein einer dem den eine x yyyyyyyyyyyyyyy");
    QTest::newRow("twelve_pairs") << QByteArray("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)");
    QTest::newRow("pairs_with_separators") << QByteArray("(a,)(b/ der )(c, die)x, (d)e");
    QTest::newRow("article_joined_by_cut") << QByteArray("de(x)r (y)r z");
    QTest::newRow("blank_pieces") << QByteArray("(a) , (b) , ");
    QTest::newRow("unclosed") << QByteArray("(a)(b)(c haus");
    QTest::newRow("empty") << QByteArray();
}

void TestAlternativeSet::alternatives()
{
    QFETCH(QByteArray, text);
    compareWithClass(text);
}

void TestAlternativeSet::alternativesAsClassOnRandomTexts()
{
    QRandomGenerator random(1234);
    for (int round = 0; round < 1000; ++round) {
        QByteArray text = randomText(random, random.bounded(40), 12);
        // The random text is normalised first, as the class would see it, before both sides build
        // their alternatives.
        Normalisiere(text);
        compareWithClass(text);
        // A failed QCOMPARE inside compareWithClass only returns from that helper, so the loop
        // checks for failure here to stop and report the text that caused it.
        if (QTest::currentTestFailed())
            QFAIL(text.constData());
    }
}

QTEST_GUILESS_MAIN(TestAlternativeSet)
#include "tst_alternativeset.moc"
