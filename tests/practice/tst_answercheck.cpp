/*
 * Tests the answer check in two ways. ErsetzeAlle, Normalisiere and PruefeAntwort are run on fixed
 * tables, then compared on seeded random texts with the literal:: reference versions and, where
 * answers hold many brackets, with checkByClass. initTestCase creates one TestFolder, which
 * m_folder holds for the whole run. Each verdict row must give the same result from PruefeAntwort
 * and from literal::check, so every row states a rule that both follow. The random tests count
 * accepted answers to make sure both verdicts occur often enough for their agreement to mean
 * something.
 */
#include "answercheck.h"

#include "articlestriking.h"
#include "checkcases.h"
#include "testfolder.h"

#include <QTest>

#include <memory>

using namespace checkcases;

class TestAnswerCheck : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any other slot; the folder lives as long as the test object.
    void initTestCase() { m_folder = std::make_unique<TestFolder>(); }

    void replaceAll_data();
    void replaceAll();
    void normalize_data();
    void normalize();
    void verdict_data();
    void verdict();
    void sameAsLiteralOnRandomTexts();
    void sameAsClassBeyondTenPairs();

private:
    std::unique_ptr<TestFolder> m_folder;
};

void TestAnswerCheck::replaceAll_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QByteArray>("expected");

    // The four-blank run must end as a single blank too, so a run of any length shrinks until no
    // double blank remains.
    QTest::newRow("blank_runs") << QByteArray("  a   b    c ") << QByteArray("  ") << QByteArray(" ")
                                << QByteArray(" a b c ");
    // The pattern matches inside a word: the "der " at the end of "entweder " is removed.
    QTest::newRow("inside_word") << QByteArray("entweder oder") << QByteArray("der ") << QByteArray()
                                 << QByteArray("entweoder");
    // Deleting the inner "der " joins "de" and "r " into a new one.
    QTest::newRow("deletion_makes_new_occurrence") << QByteArray("deder r x") << QByteArray("der ")
                                                   << QByteArray() << QByteArray("x");
    // The replacement completes an occurrence with what stands before it.
    QTest::newRow("replacement_makes_new_occurrence") << QByteArray("aaab") << QByteArray("ab")
                                                      << QByteArray("b") << QByteArray("b");
    QTest::newRow("none") << QByteArray("hund") << QByteArray("der ") << QByteArray() << QByteArray("hund");
    // An empty pattern leaves the text unchanged instead of matching everywhere.
    QTest::newRow("empty_pattern_refused") << QByteArray("abc") << QByteArray() << QByteArray("x")
                                           << QByteArray("abc");
    // The search from the start would never end here; one pass instead.
    QTest::newRow("replacement_holds_pattern") << QByteArray("abab") << QByteArray("ab")
                                               << QByteArray("abc") << QByteArray("abcabc");
}

void TestAnswerCheck::replaceAll()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, replacement);
    QFETCH(QByteArray, expected);
    // ErsetzeAlle changes text in place; the result is read back from the same array.
    ErsetzeAlle(text, pattern, replacement);
    QCOMPARE(text, expected);
}

void TestAnswerCheck::normalize_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // Normalisiere lowercases the text, trims blanks at both ends and shortens inner blank runs to
    // one.
    QTest::newRow("case_and_blanks") << w("  Der   HUND  ") << w("der hund");
    QTest::newRow("umlauts") << w("ÄRGER ÖL ÜBER") << w("ärger öl über");
    // ß has no capital to lower from here, so it passes unchanged.
    QTest::newRow("sharp_s_stays") << w("STRAßE") << w("straße");
    // Only the space counts as a blank: tabs are neither trimmed nor merged, and the letters
    // between them are still lowered.
    QTest::newRow("tabs_stay") << QByteArray("\tA \t B\t") << QByteArray("\ta \t b\t");
    // A text of blanks only trims to nothing.
    QTest::newRow("only_blanks") << QByteArray("    ") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestAnswerCheck::normalize()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    Normalisiere(text);
    QCOMPARE(text, expected);
}

void TestAnswerCheck::verdict_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");

    const QByteArray help = w("zusammenführen, (ver)einigen");
    // Each piece of the answer, split by comma or slash, must be one of the stored alternatives.
    // Case, order and repeats do not matter; "vereinigen" and "einigen" both come from
    // "(ver)einigen".
    QTest::newRow("help_capital") << help << w("Vereinigen") << true;
    QTest::newRow("help_short") << help << w("einigen") << true;
    QTest::newRow("help_both") << help << w("zusammenführen, vereinigen") << true;
    QTest::newRow("help_slash_reordered") << help << w("einigen / zusammenführen") << true;
    QTest::newRow("help_itself") << help << help << true;
    QTest::newRow("help_repeated") << help << w("einigen, einigen/ZUSAMMENFÜHREN") << true;
    QTest::newRow("help_not_listed") << help << w("vereinigen und zusammenführen") << false;
    // An extra blank inside a word makes a different alternative, so it is rejected.
    QTest::newRow("help_split_word") << help << w("ver einigen") << false;
    QTest::newRow("help_one_wrong") << help << w("einigen, trennen") << false;
    // Brackets in the answer are expanded too, so the stored text itself is accepted.
    QTest::newRow("help_bracket_in_answer") << help << w("(ver)einigen") << true;

    QTest::newRow("either_or_dash") << w("entweder (-) oder") << w("entweder - oder") << true;
    // The bracketed dash alone does not admit "entweder oder"; the next two rows show that listing
    // the plain form explicitly accepts both.
    QTest::newRow("either_or_plain") << w("entweder (-) oder") << w("entweder oder") << false;
    QTest::newRow("either_or_both_listed_plain") << w("entweder oder, entweder - oder") << w("entweder oder")
                                                 << true;
    QTest::newRow("either_or_both_listed_dash") << w("entweder oder, entweder - oder")
                                                << w("entweder - oder") << true;

    QTest::newRow("case_umlaut") << help << w("ZUSAMMENFÜHREN") << true;
    QTest::newRow("blanks_at_ends") << help << w("   einigen  ") << true;
    QTest::newRow("blanks_between") << w("gut aussehen") << w("gut     aussehen") << true;
    QTest::newRow("blank_inside_word") << w("aussehen") << w("aus sehen") << false;
    QTest::newRow("sharp_s_not_ss") << w("Straße") << w("strasse") << false;

    // An article at the start of a piece is struck on both sides before comparing, so adding,
    // dropping or swapping it is accepted.
    QTest::newRow("article_added") << w("Hund") << w("der Hund") << true;
    QTest::newRow("article_left_out") << w("die Katze") << w("Katze") << true;
    QTest::newRow("article_other") << w("die Katze") << w("das Katze") << true;
    // An article counts only when a blank follows it; at the end of the answer, or before a comma,
    // it stays and the answer fails.
    QTest::newRow("article_at_end") << w("Hund") << w("Hund der") << false;
    QTest::newRow("article_before_comma") << w("Hund") << w("Hund, der") << false;
    // "die(Katze)" has no blank after "die", so "die" is not struck there; "die" alone is accepted
    // but "Katze" is not.
    QTest::newRow("article_before_bracket") << w("die(Katze)") << w("die") << true;
    QTest::newRow("article_before_bracket_dropped") << w("die(Katze)") << w("Katze") << false;
    // Striking also reaches inside words: "bruder jakob" loses its "der " and becomes "brujakob",
    // which equals the answer.
    QTest::newRow("article_inside_word") << w("Bruder Jakob") << w("Brujakob") << true;

    QTest::newRow("empty_stored_empty_answer") << QByteArray() << QByteArray() << true;
    QTest::newRow("empty_stored_answer") << QByteArray() << w("Hund") << false;
    QTest::newRow("empty_answer") << w("Hund") << QByteArray() << false;

    const QByteArray twoPairs = w("(un)glück(lich)");
    // "(un)glück(lich)" gives "glück", "unglück", "glücklich" and "unglücklich"; "unlich" is none
    // of them.
    QTest::newRow("two_pairs_none") << twoPairs << w("Glück") << true;
    QTest::newRow("two_pairs_all") << twoPairs << w("unglücklich, unglück") << true;
    QTest::newRow("two_pairs_wrong") << twoPairs << w("unlich") << false;

    // With "(" left unclosed, the rows show "Haus" and "haus gebäude" accepted but "Gebäude" alone
    // rejected.
    QTest::newRow("unclosed_cut") << w("Haus (Gebäude") << w("Haus") << true;
    QTest::newRow("unclosed_joined") << w("Haus (Gebäude") << w("haus gebäude") << true;
    QTest::newRow("unclosed_inner") << w("Haus (Gebäude") << w("Gebäude") << false;

    // A blank piece in the answer passes only when the stored text also has one; a final comma
    // with nothing after it passes either way.
    QTest::newRow("blank_piece_stored") << w("a, , b") << w("a, ,") << true;
    QTest::newRow("blank_piece_not_stored") << w("a, b") << w("a, ,") << false;
    QTest::newRow("final_comma") << w("a, b") << w("a,") << true;

    // A tab never matches a blank, but tabs match each other once case is ignored.
    QTest::newRow("tab_against_blank") << w("gut aussehen") << w("gut\taussehen") << false;
    QTest::newRow("tab_against_tab") << w("gut\taussehen") << w("GUT\taussehen") << true;

    // No alternative names no meaning.
    QTest::newRow("only_comma") << w("Hund") << w(",") << false;
    QTest::newRow("only_brackets") << w("Hund") << w("()") << false;
    QTest::newRow("only_blank") << w("Hund") << w(" ") << false;
    // Here neither text names an alternative and the raw texts differ (" , " against ","), so the
    // answer is rejected; the next row shows that raw-equal texts are still accepted.
    QTest::newRow("same_text_without_alternative") << w(",") << w(" , ") << false;
    QTest::newRow("raw_equal_without_alternative") << w("()") << w("()") << true;
}

void TestAnswerCheck::verdict()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    // The fast check and the literal reference must both give the table's verdict.
    QCOMPARE(PruefeAntwort(answer, stored), accepted);
    QCOMPARE(literal::check(answer, stored), accepted);
}

void TestAnswerCheck::sameAsLiteralOnRandomTexts()
{
    // A fixed seed makes every round repeatable, so a reported failure can be replayed.
    QRandomGenerator random(20240611);
    int accepted = 0;
    const int rounds = 2000;
    for (int round = 0; round < rounds; ++round) {
        // ErsetzeAlle with the articles, the blank run and short patterns over
        // two letters whose replacement can make new occurrences.
        QByteArray text = randomText(random, random.bounded(40), 10);
        // Each article is deleted, and the double blank is replaced by one blank, with both
        // implementations.
        for (const char *article : {"der ", "die ", "ein ", "einer ", "  "}) {
            QByteArray fast = text;
            QByteArray slow = text;
            ErsetzeAlle(fast, article, article[0] == ' ' ? " " : "");
            literal::replaceAll(slow, article, article[0] == ' ' ? " " : "");
            QCOMPARE(fast, slow);
        }
        // All articles at once, as the leaf rule strikes them.
        QByteArray struck = text;
        // strikeArticles on its own must equal removing each entry of literal::articles in turn.
        strikeArticles(struck);
        QByteArray struckSlow = text;
        for (const char *article : literal::articles)
            literal::replaceAll(struckSlow, article, "");
        QCOMPARE(struck, struckSlow);

        QByteArray ab;
        for (int i = random.bounded(30); i > 0; --i)
            ab += "ab"[random.bounded(2)];
        QByteArray pattern;
        for (int i = 1 + random.bounded(4); i > 0; --i)
            pattern += "ab"[random.bounded(2)];
        // The replacement is empty or one letter of the pattern, never its last. Example: pattern
        // "aba" with k=2 gives left "ab" and then "b"; k=0 gives an empty replacement; a
        // one-letter pattern always gets the empty one.
        const QByteArray replacement = pattern.left(random.bounded(int(pattern.size()))).right(1);
        QByteArray fast = ab;
        ErsetzeAlle(fast, pattern, replacement);
        literal::replaceAll(ab, pattern, replacement);
        QCOMPARE(fast, ab);

        QByteArray normalized = text;
        QByteArray normalizedSlow = text;
        Normalisiere(normalized);
        literal::normalize(normalizedSlow);
        QCOMPARE(normalized, normalizedSlow);

        // QList comparison depends on order, so the class must list the same alternatives in the
        // same order as literal::expand.
        QCOMPARE(TVergleichWort(text).Varianten, literal::expand(text));

        // Stored meanings up to 80 bytes against random answers, answers made
        // of stored alternatives, and the stored text slightly changed.
        const QByteArray stored = randomText(random, random.bounded(30), 1 + random.bounded(6)).left(80);
        // The stored text is normalised so that answers built from its alternatives in case 1 are
        // close to right.
        QByteArray normalizedStored = stored;
        literal::normalize(normalizedStored);
        QByteArray answer;
        switch (random.bounded(3)) {
        case 0:
            answer = randomText(random, random.bounded(20), 10);
            break;
        case 1:
            answer = answerFrom(random, literal::expand(normalizedStored));
            break;
        default:
            answer = stored;
            // Inserts one random character at any position, the end included, hence size()+1.
            answer.insert(random.bounded(int(answer.size()) + 1), randomText(random, 1, 1));
            break;
        }
        const bool verdict = PruefeAntwort(answer, stored);
        // QFAIL with both texts names the failing pair, which a comparison of two bools would not
        // show.
        if (verdict != literal::check(answer, stored))
            QFAIL(qPrintable(QStringLiteral("stored \"%1\", answer \"%2\"")
                                 .arg(QString::fromLatin1(stored), QString::fromLatin1(answer))));
        // true adds 1 and false adds 0, so this counts the accepted answers.
        accepted += verdict;
    }
    // Both verdicts must be well represented for the comparison to mean anything.
    QVERIFY2(accepted > rounds / 5 && accepted < rounds * 4 / 5, qPrintable(QString::number(accepted)));
}

void TestAnswerCheck::sameAsClassBeyondTenPairs()
{
    // The answer is judged without building its alternatives; with many
    // brackets and separators that must still give the class's verdict.
    QRandomGenerator random(77);
    int accepted = 0;
    const int rounds = 400;
    for (int round = 0; round < rounds; ++round) {
        // Stored meanings are 10 to 39 random bytes, cut at 80.
        const QByteArray stored = randomText(random, 10 + random.bounded(30), 16).left(80);
        QByteArray normalizedStored = stored;
        Normalisiere(normalizedStored);
        // The class sees the normalised stored text, as PruefeAntwort is expected to.
        const QList<QByteArray> storedAlternatives = TVergleichWort(normalizedStored).Varianten;
        QByteArray answer;
        // Odd rounds judge unrelated random answers; even rounds judge answers made of stored
        // alternatives.
        if (round % 2) {
            answer = randomText(random, 10 + random.bounded(30), 16);
        } else {
            // Stored alternatives with up to 16 empty bracket pairs, which
            // change no alternative, and sometimes one that adds a piece.
            answer = answerFrom(random, storedAlternatives);
            // An answer over 40 bytes is built again with the extra argument 1, leaving room for
            // the bracket pairs added below the 64-byte cap.
            if (answer.size() > 40)
                answer = answerFrom(random, storedAlternatives, 1);
            // Up to 16 pairs, but no more than fit under 64 bytes: an answer of 50 bytes takes at
            // most 7.
            for (int i = std::min(random.bounded(17), int(64 - answer.size()) / 2); i > 0; --i) {
                qsizetype at = random.bounded(int(answer.size()) + 1);
                // Walking back over a run of "(" places the new pair before the run. Example:
                // "a((b" at index 3 moves to index 1.
                while (at > 0 && answer[at - 1] == '(')
                    --at; // not inside another pair
                answer.insert(at, "()");
            }
            if (random.bounded(4) == 0)
                answer.prepend(random.bounded(2) ? "(,a)" : "(/)");
        }
        // The prepended pair can push the answer past 64 bytes; cutting it here bounds every
        // answer.
        answer = answer.left(64);
        const bool verdict = PruefeAntwort(answer, stored);
        if (verdict != checkByClass(answer, stored))
            QFAIL(qPrintable(QStringLiteral("stored \"%1\", answer \"%2\"")
                                 .arg(QString::fromLatin1(stored), QString::fromLatin1(answer))));
        accepted += verdict;
    }
    // Only a lower bound is checked, since half the answers are built to be right.
    QVERIFY2(accepted > rounds / 5, qPrintable(QString::number(accepted)));
}

QTEST_GUILESS_MAIN(TestAnswerCheck)
#include "tst_answercheck.moc"
