/*
 * Copies a run of a text into a buffer, either byte for byte or skipping every round bracket, and
 * returns how many bytes it wrote.
 */
#include "bracketsources.h"

#include <cstring>

namespace answercheck {

qsizetype copyText(char *to, QByteArrayView text, qsizetype begin, qsizetype end, bool stripBrackets)
{
    if (!stripBrackets) {
        std::memcpy(to, text.data() + begin, size_t(end - begin));
        return end - begin;
    }
    qsizetype count = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isBracket(text[i]))
            to[count++] = text[i];
    }
    return count;
}

} // namespace answercheck
