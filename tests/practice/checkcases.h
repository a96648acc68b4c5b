#pragma once

// What the answer-check tests share: Windows-1252 texts written in UTF-8,
// random texts that make the rules meet, and the comparison written out step
// by step as the yardstick.
#include "answercheck.h"

#include "ansitext.h"

#include <QList>
#include <QRandomGenerator>

#include <functional>
#include <initializer_list>
#include <utility>
#include <iterator>

namespace checkcases {

// Windows-1252 bytes of a text written here in UTF-8.
inline QByteArray w(const char *utf8)
{
    return ansi::fromUnicode(QString::fromUtf8(utf8));
}

inline QList<QByteArray> wList(std::initializer_list<const char *> texts)
{
    QList<QByteArray> list;
    for (const char *text : texts)
        list.append(w(text));
    return list;
}

inline QByteArray repeated(const QByteArray &text, int times)
{
    QByteArray result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// The comparison written out step by step, searching from the start after
// every change and copying every text: slow, unbounded, and the yardstick for
// the real one.
namespace literal {

inline void replaceAll(QByteArray &text, const QByteArray &pattern, const QByteArray &replacement)
{
    for (qsizetype at = text.indexOf(pattern); at >= 0; at = text.indexOf(pattern))
        text.replace(at, pattern.size(), replacement);
}

inline void normalize(QByteArray &text)
{
    ansi::toLowerInPlace(text);
    replaceAll(text, "  ", " ");
    while (!text.isEmpty() && text.front() == ' ')
        text.remove(0, 1);
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
}

inline const char *const articles[] = {"der ", "die ", "das ", "ein ", "eine ",
                                "dem ", "den ", "einen ", "einem ", "einer "};

// One literal bracket step at the first "(" (at `a`): the text without the
// pair and its content, then with just the brackets removed; a "(" with no
// ")" after it cuts the text in the first.
inline std::pair<QByteArray, QByteArray> bracketStep(const QByteArray &text, qsizetype a)
{
    const qsizetype b = text.indexOf(')');
    QByteArray left = text;
    QByteArray right = text;
    if (a < b) {
        left.remove(a, b - a + 1);
        right.remove(b, 1);
        right.remove(a, 1);
    } else {
        left.truncate(a);
        right.remove(a, 1);
    }
    return {left, right};
}

inline QList<QByteArray> expand(QByteArray text)
{
    QList<QByteArray> alternatives;
    const qsizetype a = text.indexOf('(');
    if (a >= 0) {
        const auto [left, right] = bracketStep(text, a);
        alternatives << expand(left) << expand(right);
    } else if (text.contains(',') || text.contains('/')) {
        qsizetype s = text.indexOf(',');
        if (s < 0)
            s = text.indexOf('/');
        alternatives << expand(text.left(s)) << expand(text.mid(s + 1));
    } else {
        for (const char *article : articles)
            replaceAll(text, article, "");
        if (!text.isEmpty()) {
            normalize(text);
            alternatives << text;
        }
    }
    return alternatives;
}

// Judges with given expansions; an answer without alternatives is refused.
inline bool judge(const QByteArray &answer, const QByteArray &stored,
           const std::function<QList<QByteArray>(const QByteArray &)> &expansion)
{
    if (answer == stored)
        return true;
    if (answer.isEmpty())
        return false;
    QByteArray g = stored;
    QByteArray a = answer;
    normalize(g);
    normalize(a);
    const QList<QByteArray> storedAlternatives = expansion(g);
    const QList<QByteArray> answerAlternatives = expansion(a);
    if (answerAlternatives.isEmpty())
        return false;
    for (const QByteArray &alternative : answerAlternatives) {
        if (!storedAlternatives.contains(alternative))
            return false;
    }
    return true;
}

inline bool check(const QByteArray &answer, const QByteArray &stored)
{
    return judge(answer, stored, expand);
}

} // namespace literal

// The verdict from the class's own (bounded) alternatives.
inline bool checkByClass(const QByteArray &answer, const QByteArray &stored)
{
    return literal::judge(answer, stored, [](const QByteArray &text) { return TVergleichWort(text).Varianten; });
}

// Random texts from pieces that make the rules meet: brackets, separators,
// articles inside and at the end of words, blanks, tabs, capitals.
inline QByteArray randomText(QRandomGenerator &random, int pieces, int maxOpenBrackets)
{
    static const char *const parts[] = {"(", ")", ",", "/", " ", "  ", "der ", "die ", "den ", "ein",
                                        "einer ", "eine ", "e", "r", "d", "n", "a", "b", "Der ", "X",
                                        "\t", "\xc4", "\xe4", "ein ", "(" /* twice: more pairs */};
    QByteArray text;
    int opens = 0;
    for (int i = 0; i < pieces; ++i) {
        const char *part = parts[random.bounded(int(std::size(parts)))];
        if (part[0] == '(') {
            if (opens == maxOpenBrackets)
                continue;
            ++opens;
        }
        text += part;
    }
    return text;
}

// An answer made of some of the stored alternatives, in another letter case
// and with other blanks.
inline QByteArray answerFrom(QRandomGenerator &random, const QList<QByteArray> &alternatives, int most = 3)
{
    static const char *const separators[] = {", ", "/", " , ", ","};
    QByteArray answer;
    const int count = 1 + random.bounded(most);
    for (int i = 0; i < count && !alternatives.isEmpty(); ++i) {
        if (i > 0)
            answer += separators[random.bounded(4)];
        QByteArray alternative = alternatives[random.bounded(int(alternatives.size()))];
        if (random.bounded(2))
            alternative = alternative.toUpper();
        if (random.bounded(3) == 0)
            alternative = "  " + alternative + " ";
        answer += alternative;
    }
    return answer;
}


} // namespace checkcases
