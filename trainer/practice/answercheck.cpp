#include "answercheck.h"

#include "alternativeset.h"
#include "ansitext.h"
#include "answerjudge.h"
#include "articlestriking.h"
#include "bracketsources.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

using namespace answercheck;

void ErsetzeAlle(QByteArray &Text, const QByteArray &Muster, const QByteArray &Ersatz)
{
    const qsizetype m = Muster.size();
    if (m == 0 || !Text.contains(Muster))
        return;
    if (Ersatz.size() >= m) {
        Text.replace(Muster, Ersatz);
        return;
    }
    // One pass from left to right, in place. The kept part before the read
    // position never holds Muster, so an occurrence that appears at its end is
    // the first one of the whole text, the one the search from the start would
    // find. Ersatz is read again after a replacement, since it may complete an
    // occurrence with what stands before it.
    char *data = Text.data();
    const qsizetype size = Text.size();
    const char *pattern = Muster.constData();
    const char last = pattern[m - 1];
    QVarLengthArray<char, 16> pending; // read before data[read], last one first
    qsizetype read = 0;
    qsizetype write = 0;
    while (read < size || !pending.isEmpty()) {
        char c;
        if (pending.isEmpty()) {
            c = data[read++];
        } else {
            c = pending.back();
            pending.removeLast();
        }
        data[write++] = c;
        if (c == last && write >= m && std::memcmp(data + write - m, pattern, size_t(m)) == 0) {
            write -= m;
            for (qsizetype k = Ersatz.size(); k-- > 0;)
                pending.append(Ersatz[k]);
        }
    }
    Text.truncate(write);
}

void Normalisiere(QByteArray &Text)
{
    static const QByteArray twoBlanks("  ");
    static const QByteArray blank(" ");
    ansi::toLowerInPlace(Text);
    ErsetzeAlle(Text, twoBlanks, blank);
    qsizetype first = 0;
    while (first < Text.size() && Text[first] == ' ')
        ++first;
    qsizetype end = Text.size();
    while (end > first && Text[end - 1] == ' ')
        --end;
    if (first > 0 || end < Text.size())
        Text = Text.sliced(first, end - first);
}

TVergleichWort::TVergleichWort(QByteArray Text)
{
    if (!Text.contains('(') && !Text.contains(',') && !Text.contains('/')) {
        const bool lowerCase = std::all_of(Text.cbegin(), Text.cend(), [](char c) { return ansi::toLower(c) == c; });
        const qsizetype size = Text.isEmpty() ? -1 : leafIn(Text.data(), Text.size(), lowerCase);
        if (size >= 0)
            Varianten.append(Text.left(size));
        return;
    }
    // Cutting each bracket source at every comma and slash at once gives the
    // same pieces, in the same order, as cutting at the first comma (else
    // slash) again and again, without copying a long tail per separator.
    const BracketSources sources(Text);
    QByteArray buffer(Text.size(), Qt::Uninitialized);
    sources.forEach([&](const Spans &kept, bool stripBrackets) {
        return sources.forEachPiece(kept, stripBrackets, buffer.data(), [this](char *piece, qsizetype size) {
            FuegeVariantenHinzu(QByteArray(piece, size));
            return true;
        });
    });
}

void TVergleichWort::FuegeVariantenHinzu(QByteArray Text)
{
    const TVergleichWort part(std::move(Text));
    Varianten.append(part.Varianten);
}

bool PruefeAntwort(const QByteArray &Antwort, const QByteArray &Gespeichert)
{
    if (Antwort == Gespeichert)
        return true;
    if (Antwort.isEmpty())
        return false;
    QByteArray stored = Gespeichert;
    QByteArray answer = Antwort;
    Normalisiere(stored);
    Normalisiere(answer);
    const AlternativeSet storedAlternatives = alternativesOf(stored);
    // The same text has the same alternatives; only an answer without any is refused.
    if (answer == stored)
        return !storedAlternatives.isEmpty();
    return judgeAnswer(answer, storedAlternatives);
}
