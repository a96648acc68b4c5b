/*
 * Builds, resets and compares word records in the fixed 332-byte file layout. Texts are stored
 * with their unused bytes zeroed, and records are compared field by field, so padding and the
 * bytes behind a text's length never decide equality.
 */
#include "twort.h"

#include <cstring>

void ShortString::setText(const QByteArray &text)
{
    // A 100-byte text keeps its first 80 bytes and gets length 80; an empty one zeroes all 80.
    const int n = int(qMin<qsizetype>(text.size(), kCapacity));
    length = quint8(n);
    std::memcpy(chars, text.constData(), size_t(n));
    std::memset(chars + n, 0, size_t(kCapacity - n));
}

bool ShortString::sameText(const ShortString &other) const
{
    // used() clamps a damaged length, so lengths 200 and 80 over the same 80 bytes compare equal.
    const int n = used();
    return n == other.used() && std::memcmp(chars, other.chars, size_t(n)) == 0;
}

TWort emptyRecord()
{
    TWort word;
    // Zeroing the whole record also clears the padding bytes, which reach the file as they stand.
    std::memset(&word, 0, sizeof word);
    return word;
}

TWort newWord(qint32 page, const QByteArray &latin, const QByteArray &german,
                const QByteArray &extra, double now)
{
    TWort word = emptyRecord();
    word.Art = TWort::kWordKind;
    word.Lektion = page;
    word.Latein.setText(latin);
    word.Deutsch.setText(german);
    word.Zusatz.setText(extra);
    word.Status = 4;
    word.Ergebnis = 4;
    word.Eingegeben = word.Geuebt = word.Gefragt = word.RichtigAm = now;
    word.TagMarke = word.WocheMarke = word.MonatMarke = word.FehlerAm = now;
    return word;
}

void resetForImport(TWort &word)
{
    word.Ergebnis = 4;
    word.Status = 4;
    word.Richtig1 = word.Richtig2 = word.Richtig3 = word.Falsch = 0;
    // The entry stamp stays and is copied into the other seven stamps.
    const double entered = word.Eingegeben;
    word.Geuebt = word.Gefragt = word.RichtigAm = entered;
    word.TagMarke = word.WocheMarke = word.MonatMarke = word.FehlerAm = entered;
    word.Durchgaenge = 0;
}

namespace {
// Equal as numbers; a damaged stamp that is not a number equals its own bytes,
// so such a word is not taken for a changed one and appended again and again.
bool sameStamp(double a, double b)
{
    // A NaN never equals itself with ==, so the byte comparison catches it; == alone makes 0.0 and
    // -0.0 equal.
    return a == b || std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

bool GleicheWoerter(const TWort &a, const TWort &b)
{
    return a.Latein.sameText(b.Latein) && a.Deutsch.sameText(b.Deutsch)
        && a.Zusatz.sameText(b.Zusatz)
        && a.Lektion == b.Lektion && a.Art == b.Art && a.Status == b.Status
        && a.Ergebnis == b.Ergebnis && a.Richtig1 == b.Richtig1 && a.Richtig2 == b.Richtig2
        && a.Richtig3 == b.Richtig3 && a.Falsch == b.Falsch
        && sameStamp(a.Eingegeben, b.Eingegeben) && sameStamp(a.Geuebt, b.Geuebt)
        && sameStamp(a.Gefragt, b.Gefragt) && sameStamp(a.RichtigAm, b.RichtigAm)
        && sameStamp(a.TagMarke, b.TagMarke) && sameStamp(a.WocheMarke, b.WocheMarke)
        && sameStamp(a.MonatMarke, b.MonatMarke) && sameStamp(a.FehlerAm, b.FehlerAm)
        && a.Durchgaenge == b.Durchgaenge;
}
