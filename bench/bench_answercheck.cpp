// The answer check: the typical case (the help text's example and a right
// answer) against the costliest cases the bounds allow: 80-character stored
// meanings with ten pairs, answers of up to the 32,767 characters the answer
// field takes, exact up to ten "(" and bounded beyond, all in the same run.
#include "answercheck.h"

#include "ansitext.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 15;

QByteArray w(const char *utf8)
{
    return ansi::fromUnicode(QString::fromUtf8(utf8));
}

QByteArray repeated(const QByteArray &text, int times)
{
    QByteArray result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

struct Case
{
    const char *name;
    QByteArray stored;
    QByteArray answer;
    bool expected;
};

// Median over kRuns of the mean time of one judgement, in microseconds.
double microsPerJudgement(const Case &c)
{
    // Enough judgements per run for about a millisecond of work.
    int repeat = 1;
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeat; ++i)
            PruefeAntwort(c.answer, c.stored);
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(1) || repeat >= 1 << 20)
            break;
        repeat *= 2;
    }
    std::vector<double> times;
    int accepted = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < repeat; ++i)
            accepted += PruefeAntwort(c.answer, c.stored);
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count() / repeat);
    }
    if ((accepted != 0) != c.expected)
        std::printf("  (%s: unexpected verdict)\n", c.name);
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main()
{
    const Case typical{"typical", w("zusammenführen, (ver)einigen"), w("Vereinigen"), true};

    // Ten pairs, so 1024 stored alternatives to gather, and articles for
    // the leaf rule to strike in every one of them.
    const QByteArray stored80 = "(der )(die )(das )(a)(b)(c)(d)(e)(f)(g) ein einer dem den eine x yyyyyyyyyyyyyyy";
    const QList<QByteArray> alternatives = TVergleichWort(stored80).Varianten;
    const QByteArray last = alternatives.last();
    QByteArray listed;
    for (qsizetype i = 0; listed.size() < 10000; i = (i + 7) % alternatives.size())
        listed += alternatives[i] + ", ";
    const QByteArray tenPairs = repeated("(der )", 10);
    const QByteArray letters = "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)";
    constexpr int kField = 32767; // the longest answer the field takes
    const std::vector<Case> worst{
        // Up to ten "(" every answer is judged exactly, whatever its length.
        {"ten_articles_before_80", stored80, "der die das ein eine dem den einen einem einer " + stored80, true},
        {"articles_before_ten_pairs", stored80, repeated("der ", 2490) + tenPairs + last, true},
        {"all_articles_before_pairs", stored80,
         repeated("der die das ein eine dem den einen einem einer ", 200) + tenPairs + last, true},
        {"field_articles_after_pairs", "einigen", tenPairs + repeated("der ", (kField - 67) / 4) + "einigen", true},
        {"field_articles_between_pairs", "einigen",
         "(der )(die )(das )(ein )(eine )" + repeated("die ", (kField - 74) / 4)
             + "(dem )(den )(einen )(einem )(einer )einigen",
         true},
        {"field_articles_joined_to_letters", letters + "einigen",
         letters + repeated("der ", (kField - 37) / 4) + "einigen", true},
        {"field_words_after_pairs", "einigen", tenPairs + repeated("wort ", (kField - 60) / 5), false},
        // Strikes that undo each other within a run.
        {"field_strikes_within_run", letters + "einigen",
         letters + repeated("de", (kField - 37) / 4) + repeated("r ", (kField - 37) / 4) + "einigen", true},
        // Every strike reaches back across the cut before it, in every
        // source: the costliest case known.
        {"field_strikes_reaching_back", "einigen",
         repeated("()", 9) + repeated("de", (kField - 27) / 4) + "()" + repeated("r ", (kField - 27) / 4)
             + "einigen",
         true},
        // The same, but before the pairs' letters, so every source meets the
        // chain with another text before it.
        {"field_strikes_reaching_back_past_letters", letters.left(27) + "einigen",
         letters.left(27) + repeated("de", (kField - 36) / 4) + "()" + repeated("r ", (kField - 36) / 4)
             + "einigen",
         true},
        // 10,000 characters of stored alternatives, each a whole segment.
        {"many_right_segments", stored80, listed + "(der )" + last, true},
        // Beyond ten "(": the sources that dropped their brackets count
        // against the work limit.
        {"eleven_pairs_to_work_limit", stored80, repeated("der ", 2490) + repeated("(der )", 11) + last, false},
        // Thousands of bracket pairs, bounded to 1024 sources.
        {"thousands_of_pairs", stored80, repeated("(x)", 3333), false},
        // No alternative matches; the stored ones are still gathered.
        {"wrong_answer", stored80, repeated("z", 10000), false},
    };

    const double base = microsPerJudgement(typical);
    std::printf("answer check, median of %d runs, microseconds per judgement\n", kRuns);
    std::printf("%-28s %10.2f us  (stored %lld chars, answer %lld chars)\n", typical.name, base,
                static_cast<long long>(typical.stored.size()), static_cast<long long>(typical.answer.size()));
    double slowest = 0;
    for (const Case &c : worst) {
        const double t = microsPerJudgement(c);
        slowest = std::max(slowest, t);
        std::printf("%-28s %10.2f us  %7.1fx typical  (stored %lld chars, answer %lld chars)\n", c.name, t,
                    t / base, static_cast<long long>(c.stored.size()),
                    static_cast<long long>(c.answer.size()));
    }
    std::printf("slowest judgement: %.3f ms (target: under 3 ms); worst / typical: %.1fx\n", slowest / 1000,
                slowest / base);
    return 0;
}
