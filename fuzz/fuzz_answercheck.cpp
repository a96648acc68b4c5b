// Random pairs of stored meaning and answer. The first byte splits the input:
// the stored meaning takes at most 80 bytes, as the word record holds, the
// answer the rest, of any length. Neither may crash, hang or break the bounds,
// and short answers with up to ten "(" must get the exact verdict.
#include "answercheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t storedSize = std::min<std::size_t>(data[0] % 81, size - 1);
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const QByteArray stored(bytes, qsizetype(storedSize));
    const QByteArray answer(bytes + storedSize, qsizetype(size - 1 - storedSize));

    const bool verdict = PruefeAntwort(answer, stored);
    if (!PruefeAntwort(stored, stored))
        __builtin_trap();

    // Up to ten "(" the verdict is exact: it must be the one that the
    // class's alternatives give (checked on answers short enough to expand).
    if (answer.size() <= 200 && answer.count('(') <= TVergleichWort::kMaxBracketSteps && answer != stored
        && !answer.isEmpty()) {
        QByteArray normalizedStored = stored;
        QByteArray normalizedAnswer = answer;
        Normalisiere(normalizedStored);
        Normalisiere(normalizedAnswer);
        const QList<QByteArray> storedAlternatives = TVergleichWort(normalizedStored).Varianten;
        const QList<QByteArray> answerAlternatives = TVergleichWort(normalizedAnswer).Varianten;
        bool expected = !answerAlternatives.isEmpty();
        for (const QByteArray &alternative : answerAlternatives)
            expected = expected && storedAlternatives.contains(alternative);
        if (verdict != expected)
            __builtin_trap();
    }

    // At most 1024 bracket sources, each cut into at most 81 pieces.
    const TVergleichWort word(stored);
    if (word.Varianten.size() > 1024 * 81)
        __builtin_trap();
    return 0;
}
