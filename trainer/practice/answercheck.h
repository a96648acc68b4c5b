#pragma once

#include <QByteArray>
#include <QList>

// Judging a typed German meaning against the stored one. All texts are
// Windows-1252 bytes; only Normalisiere removes letter case.

// Replaces the first occurrence of Muster, then searches again from the
// start, until none is left. An empty Muster changes nothing; an Ersatz that
// is not shorter than Muster gets one left-to-right pass instead, since the
// repeated search might never end.
void ErsetzeAlle(QByteArray &Text, const QByteArray &Muster, const QByteArray &Ersatz);

// Lower-cases (ANSI), turns every run of blanks into one blank and removes
// blanks at both ends. Tabs are not blanks.
void Normalisiere(QByteArray &Text);

// The accepted alternatives of one text, in depth-first order: bracketed
// parts left out before kept, the piece before a comma (else a slash) before
// the piece after it, articles followed by a blank deleted from each piece.
//
// Bound: each bracket step (the first "(" with the first ")") doubles the
// alternatives, so at most kMaxBracketSteps of them are taken on the way
// from the text to any alternative. A text with up to that many "(" is
// expanded in full. A text that still holds a "(" after that many steps
// drops all its remaining "(" and ")" and keeps what they enclose: the
// bracketed parts after the tenth step count as given. So a text yields at
// most 1024 bracket sources, whatever its length.
class TVergleichWort
{
public:
    static constexpr int kMaxBracketSteps = 10;

    explicit TVergleichWort(QByteArray Text);

    QList<QByteArray> Varianten;

private:
    void FuegeVariantenHinzu(QByteArray Text);
};

// True when the answer is accepted for the stored meaning: every alternative
// of the answer is one of the stored alternatives, and there is at least one.
// Raw equality accepts at once; an empty answer is rejected otherwise. Both
// texts are expanded under the bound of TVergleichWort.
//
// The answer's alternatives are checked without building them all, so an
// answer of any length is judged quickly. An answer with up to
// kMaxBracketSteps "(" is judged exactly, whatever its length. Beyond that
// one further bound applies to the answer alone: the pieces of its sources
// that dropped their brackets are built one by one, and once they add up to
// more than kAnswerWorkLimit bytes the answer is rejected.
inline constexpr qsizetype kAnswerWorkLimit = 64 * 1024;
bool PruefeAntwort(const QByteArray &Antwort, const QByteArray &Gespeichert);
