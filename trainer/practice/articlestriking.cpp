/*
 * Strikes articles for whole texts and pieces, and strikes a run of text as far as it can be done
 * without knowing the output before it. strikeArticlesIn drives one Striker over a buffer in
 * place. leafIn uses it directly on lower-case pieces, or strikes, lower-cases and collapses
 * blanks otherwise. strikeDetached repeats the Striker's blank decisions on its own output and
 * gives up at the first blank whose decision could reach before the run.
 */
#include "articlestriking.h"

#include "ansitext.h"

namespace answercheck {

qsizetype strikeArticlesIn(char *data, qsizetype size, bool normalise)
{
    Striker striker;
    striker.feed(data, 0, size, normalise);
    return striker.finish(data, normalise);
}

// A blank is dropped when nothing is written yet or a blank was just written, and one trailing
// blank is then removed: " a  b " becomes "a b", size 3.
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
    // Striking without normalising keeps every blank, so an empty result gives no alternative, as
    // in the lower-case path.
    if (size == 0)
        return -1;
    for (qsizetype i = 0; i < size; ++i)
        piece[i] = ansi::toLower(piece[i]);
    return collapseBlanks(piece, size);
}

DetachedRun strikeDetached(const char *text, qsizetype begin, qsizetype end)
{
    DetachedRun run;
    run.output.resize(end - begin);
    char *out = run.output.data();
    qsizetype *start = run.start;
    std::fill(start, start + kArticleCount, qsizetype(-1));
    qsizetype write = 0;
    for (qsizetype read = begin; read < end; ++read) {
        if (text[read] != ' ') {
            out[write++] = text[read];
            continue;
        }
        // With nothing written, the word this blank ends lies wholly before the run, so its
        // decision cannot be made here.
        if (write == 0) {
            run.failedAt = read;
            run.output.clear();
            return run;
        }
        bool struck = false;
        for (unsigned stages = candidateStages(out[write - 1]); stages != 0; stages &= stages - 1) {
            const int stage = std::countr_zero(stages);
            const QByteArrayView artikel = kArtikel[stage];
            const qsizetype size = artikel.size();
            // The word began inside the run, so an article must fit in what was written since that
            // start.
            if (start[stage] >= 0) {
                if (write - start[stage] < size)
                    continue;
            } else if (write < size) {
                // Only the letters written can be compared; if they match,
                // the rest of the article may stand before the run.
                if (endsWith(out, write, artikel.last(write))) {
                    run.failedAt = read;
                    run.output.clear();
                    return run;
                }
                continue;
            }
            if (endsWith(out, write, artikel)) {
                write -= size;
                // As in the Striker, earlier stages now build their word from the new end.
                std::fill(start, start + stage, write);
                struck = true;
                break;
            }
        }
        if (struck)
            continue;
        // Runs are always struck with blank runs shortened.
        if (out[write - 1] == ' ') {
            run.blankDropped = true;
            continue;
        }
        out[write++] = ' ';
        std::fill(start, start + kArticleCount, write);
    }
    run.output.truncate(write);
    run.output.squeeze();
    // A stage still at -1 never started a word inside the run, so nothing written is settled.
    run.settled = *std::min_element(start, start + kArticleCount);
    if (run.settled < 0)
        run.settled = 0;
    return run;
}

} // namespace answercheck

void strikeArticles(QByteArray &text)
{
    // A text without a blank holds no article followed by one and is left as it is.
    if (text.contains(' '))
        text.truncate(answercheck::strikeArticlesIn(text.data(), text.size(), false));
}
