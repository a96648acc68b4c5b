#include "articlestriking.h"

#include "ansitext.h"

namespace answercheck {

qsizetype strikeArticlesIn(char *data, qsizetype size, bool normalise)
{
    Striker striker;
    striker.feed(data, 0, size, normalise);
    return striker.finish(data, normalise);
}

qsizetype collapseBlanks(char *data, qsizetype size)
{
    qsizetype write = 0;
    for (qsizetype read = 0; read < size; ++read) {
        if (data[read] == ' ' && (write == 0 || data[write - 1] == ' '))
            continue;
        data[write++] = data[read];
    }
    if (write > 0 && data[write - 1] == ' ')
        --write;
    return write;
}

qsizetype leafIn(char *piece, qsizetype size, bool lowerCase)
{
    if (lowerCase)
        return strikeArticlesIn(piece, size, true);
    size = strikeArticlesIn(piece, size, false);
    if (size == 0)
        return -1;
    for (qsizetype i = 0; i < size; ++i)
        piece[i] = ansi::toLower(piece[i]);
    return collapseBlanks(piece, size);
}

} // namespace answercheck

void strikeArticles(QByteArray &text)
{
    if (text.contains(' '))
        text.truncate(answercheck::strikeArticlesIn(text.data(), text.size(), false));
}
