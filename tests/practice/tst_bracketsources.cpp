/*
 * Checks answercheck::BracketSources against a plain recursive reading of the bracket rule.
 * literalSources splits a text at its first '(' with literal::bracketStep and recurses on both
 * halves, while sourcesOf rebuilds each source byte by byte from the spans that
 * BracketSources::forEach hands to its callback. The table rows and 1000 seeded random texts must
 * give the same list, in the same order, both ways. Further cases cut sources into pieces at
 * commas and slashes through forEachPiece, and compare TVergleichWort::Varianten with
 * literal::expand, including how many alternatives a text with many bracket pairs yields.
 */
#include "bracketsources.h"

#include "checkcases.h"

#include <QTest>

using namespace checkcases;

namespace {

// The bracket rule alone, step by step: the sources of a text in order.
QList<QByteArray> literalSources(const QByteArray &text)
{
    // Only the first '(' is searched for; a text without one is a single source as it stands, and
    // that is where the recursion stops.
    const qsizetype a = text.indexOf('(');
    if (a < 0)
        return {text};
    // Every source of the left text is listed before any of the right one, so the table rows fix
    // the order: for "(ver)einigen" the source without the bracketed part, "einigen", comes first.
    const auto [left, right] = literal::bracketStep(text, a);
    return literalSources(left) + literalSources(right);
}

// The sources as BracketSources lists them, each built from its spans.
QList<QByteArray> sourcesOf(const QByteArray &text)
{
    QList<QByteArray> sources;
    const answercheck::BracketSources bracketSources(text);
    // The callback returns true on every call so that each source is collected, in the order
    // forEach visits them.
    bracketSources.forEach([&](const answercheck::Spans &kept, bool stripBrackets) {
        QByteArray source;
        for (const answercheck::Span &span : kept) {
            for (qsizetype i = span.begin; i < span.end; ++i) {
                // Bytes of each kept span [begin, end) are copied in span order; with
                // stripBrackets set, bracket characters inside them are left out.
                if (!stripBrackets || !answercheck::isBracket(text[i]))
                    source += text[i];
            }
        }
        sources.append(source);
        return true;
    });
    return sources;
}

} // namespace

class TestBracketSources : public QObject
{
    Q_OBJECT

private slots:
    void sources_data();
    void sources();
    void sourcesAsLiteralOnRandomTexts();
    void pieces();
    void expansion_data();
    void expansion();
    void boundedAlternatives();
};

void TestBracketSources::sources_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("none") << QByteArray("a, b") << QList<QByteArray>{"a, b"};
    QTest::newRow("one_pair") << QByteArray("(ver)einigen") << QList<QByteArray>{"einigen", "vereinigen"};
    QTest::newRow("two_pairs_order") << QByteArray("(un)gl(lich)")
                                     << QList<QByteArray>{"gl", "gllich", "ungl", "ungllich"};
    QTest::newRow("unclosed") << QByteArray("haus (bau") << QList<QByteArray>{"haus ", "haus bau"};
    QTest::newRow("close_before_open") << QByteArray("a)b(c") << QList<QByteArray>{"a)b", "a)bc"};
    // Three sources come out here, not four, one of them a lone ')'.
    QTest::newRow("nested") << QByteArray("((x))") << QList<QByteArray>{")", "", "x"};
    QTest::newRow("separator_inside") << QByteArray("a(,b)") << QList<QByteArray>{"a", "a,b"};
    // An empty text still gives one source, the empty one.
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>{""};
}

void TestBracketSources::sources()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(sourcesOf(text), expected);
    QCOMPARE(literalSources(text), expected);
}

void TestBracketSources::sourcesAsLiteralOnRandomTexts()
{
    // The fixed seed gives the same 1000 texts, each of 0 to 29 characters, on every run, so a
    // mismatch can be reproduced.
    QRandomGenerator random(4711);
    for (int round = 0; round < 1000; ++round) {
        const QByteArray text = randomText(random, random.bounded(30), 10);
        QCOMPARE(sourcesOf(text), literalSources(text));
    }
}

void TestBracketSources::pieces()
{
    // Each source is cut at every comma and slash, the separators dropped.
    const QByteArray text = "a,(b/)c";
    const answercheck::BracketSources sources(text);
    QCOMPARE(sources.separators(), (QList<qsizetype>{1, 4}));
    QList<QByteArray> pieces;
    // One buffer as long as the whole text serves every source; each piece is copied into its own
    // QByteArray at once, so the list keeps no pointer into the buffer.
    QByteArray buffer(text.size(), Qt::Uninitialized);
    sources.forEach([&](const answercheck::Spans &kept, bool stripBrackets) {
        return sources.forEachPiece(kept, stripBrackets, buffer.data(), [&](char *piece, qsizetype size) {
            pieces.append(QByteArray(piece, size));
            return true;
        });
    });
    // The source without "(b/)" is "a,c", giving "a" and "c"; the one with it, brackets stripped,
    // is "a,b/c", giving "a", "b" and "c".
    QCOMPARE(pieces, (QList<QByteArray>{"a", "c", "a", "b", "c"}));
}

void TestBracketSources::expansion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("help_example") << w("zusammenführen, (ver)einigen")
                                  << wList({"zusammenführen", "einigen", "zusammenführen", "vereinigen"});
    QTest::newRow("article_inside_word") << w("entweder (-) oder") << wList({"entwe oder", "entwe- oder"});
    QTest::newRow("two_pairs_order") << w("(un)glück(lich)")
                                     << wList({"glück", "glücklich", "unglück", "unglücklich"});
    QTest::newRow("unclosed") << w("haus (gebäude") << wList({"haus", "haus gebäude"});
    QTest::newRow("close_before_open") << w("a)b(c") << wList({"a)b", "a)bc"});
    QTest::newRow("nested") << w("((x))") << wList({")", "x"});
    QTest::newRow("comma_before_slash") << w("x/y,z") << wList({"x", "y", "z"});
    QTest::newRow("articles") << w("der hund/die katze, einer") << wList({"hund", "katze", "einer"});
    QTest::newRow("article_before_bracket") << w("die(katze)") << wList({"die", "diekatze"});
    QTest::newRow("blank_only_piece") << w("a, , b") << wList({"a", "", "b"});
    QTest::newRow("empty_pieces") << w(",a,,/") << wList({"a"});
    // Unlike the sources above, an empty text gives no alternative at all.
    QTest::newRow("empty") << QByteArray() << QList<QByteArray>();
}

void TestBracketSources::expansion()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, expected);
    QCOMPARE(TVergleichWort(text).Varianten, expected);
}


void TestBracketSources::boundedAlternatives()
{
    // Beyond ten pairs the brackets are dropped with their contents kept.
    const TVergleichWort twelve("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)");
    // Only the first ten pairs take part, so the result must equal the expansion of the text with
    // "(k)(l)" written as a plain "kl".
    QCOMPARE(twelve.Varianten, literal::expand("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)kl"));

    // Up to ten pairs nothing is cut off (the source with every part left
    // out is empty and gives no alternative).
    const QByteArray ten = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)";
    QCOMPARE(TVergleichWort(ten).Varianten, literal::expand(ten));
    // Ten pairs give 2^10 = 1024 sources; the one with all ten left out is empty and gives
    // nothing, leaving 1023.
    QCOMPARE(TVergleichWort(ten).Varianten.size(), 1023);

    // An 80-character text with 40 pairs gives 1024 alternatives, not 2^40.
    const TVergleichWort forty(repeated("(x)", 26) + "xx");
    QCOMPARE(forty.Varianten.size(), 1024);
    // With all ten pairs left out: 16 kept contents plus "xx" = 18 x; with all ten in: 26 + 2 = 28
    // x.
    QCOMPARE(forty.Varianten.first(), repeated("x", 18));
    QCOMPARE(forty.Varianten.last(), repeated("x", 28));
}


QTEST_GUILESS_MAIN(TestBracketSources)
#include "tst_bracketsources.moc"
