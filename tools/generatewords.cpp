// Writes a word file of generated words for the proof scripts: Latin and
// German texts built from syllables (umlauts, alternatives, brackets and
// articles included), pages spread over a range and interleaved, and learning
// records with varied counters and time stamps. The same seed gives the same
// bytes.
//
//   generate_words FILE [WORDS [FIRST_PAGE [LAST_PAGE [SEED]]]]
//
// Defaults: 100000 words over pages 1 to 80, seed 1.
#include "twort.h"

#include <QByteArray>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

const char *const kLatinSyllables[] = {"am", "a", "re", "lau", "da", "mus", "ser", "vus", "ter",
                                       "ra", "bel", "lum", "ci", "vis", "do", "mi", "nus", "ae",
                                       "quo", "que", "tem", "pus", "or", "is", "ma", "ter", "pa"};
// Windows-1252: \xe4 ä, \xf6 ö, \xfc ü, \xdf ß.
const char *const kGermanWords[] = {"lieben", "loben", "geben", "Sklave", "Erde", "Krieg",
                                    "B\xfcrger", "Herr", "Zeit", "Mutter", "Vater", "gro\xdf",
                                    "sch\xf6n", "f\xfcrchten", "K\xf6nig", "M\344dchen",
                                    "sehen", "Stadt", "Haus", "Weg", "Feld", "Frau", "Freund"};
const char *const kArticles[] = {"der ", "die ", "das ", ""};

class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    TWort word(qint32 page, int index)
    {
        // A counter suffix keeps the Latin texts of a page apart.
        QByteArray latin = syllables(1 + below(4));
        latin += QByteArray::number(index);
        if (below(3) == 0)
            latin += ", " + syllables(1 + below(2));

        QByteArray german;
        const int meanings = 1 + below(3);
        for (int i = 0; i < meanings; ++i) {
            if (i > 0)
                german += below(2) == 0 ? ", " : " / ";
            german += kArticles[below(4)];
            german += pick(kGermanWords);
            if (below(5) == 0)
                german += QByteArray(" (") + pick(kGermanWords) + ")";
        }

        const double entered = 38000.0 + below(7600) + unit();  // 2004 to 2024
        TWort w = newWord(page, latin, german, QByteArray(), entered);
        w.Status = quint8(below(5) == 0 ? 4 : 1);
        w.Ergebnis = quint8(1 + below(4));
        w.Richtig1 = quint16(below(40));
        w.Richtig2 = quint16(below(12));
        w.Richtig3 = quint16(below(6));
        w.Falsch = quint16(below(10));
        w.Geuebt = w.Gefragt = entered + below(400) + unit();
        w.RichtigAm = entered + below(300) + unit();
        w.TagMarke = w.RichtigAm - below(2);
        w.WocheMarke = w.RichtigAm - below(8);
        w.MonatMarke = w.RichtigAm - below(31);
        w.FehlerAm = entered + below(350) + unit();
        w.Durchgaenge = qint32(below(3));
        return w;
    }

private:
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    template<size_t N>
    const char *pick(const char *const (&list)[N]) { return list[below(int(N))]; }
    QByteArray syllables(int count)
    {
        QByteArray text;
        for (int i = 0; i < count; ++i)
            text += pick(kLatinSyllables);
        return text;
    }

    std::mt19937 m_random;
};

long argumentOr(int argc, char **argv, int index, long fallback)
{
    return argc > index ? std::strtol(argv[index], nullptr, 10) : fallback;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [WORDS [FIRST_PAGE [LAST_PAGE [SEED]]]]\n", argv[0]);
        return 2;
    }
    const long words = argumentOr(argc, argv, 2, 100000);
    const long firstPage = argumentOr(argc, argv, 3, 1);
    const long lastPage = argumentOr(argc, argv, 4, 80);
    const long seed = argumentOr(argc, argv, 5, 1);
    if (words < 0 || lastPage < firstPage) {
        std::fprintf(stderr, "no such range of words or pages\n");
        return 2;
    }

    Generator generator{unsigned(seed)};
    QByteArray bytes;
    bytes.reserve(qsizetype(words * kRecordSize));
    const long pages = lastPage - firstPage + 1;
    for (long i = 0; i < words; ++i) {
        // Pages take turns, so the words of one page lie all over the file.
        const TWort w = generator.word(qint32(firstPage + i % pages), int(i / pages));
        bytes.append(reinterpret_cast<const char *>(&w), kRecordSize);
    }

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    std::printf("%ld words, pages %ld to %ld, %lld bytes\n", words, firstPage, lastPage,
                static_cast<long long>(bytes.size()));
    return 0;
}
