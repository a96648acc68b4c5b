// Toggles page 7 of a word file between two states by write-backs, as often
// as asked (0: until killed), printing a dot after each one.
//   state A: the first word of page 7 means "erste", and "ultima" is the last record
//   state B: the first word means "eins", and "ultima" is gone
#include "twort.h"
#include "wordstore.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const long rounds = std::strtol(argv[2], nullptr, 10);

    WordStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.openAtStart())
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    try {
        for (long round = 0; rounds == 0 || round < rounds; ++round) {
            store.LadeLektion(7);
            if (store.Anzahl == 0)
                return 4;
            int last = -1;
            for (int i = 0; i < store.Anzahl; ++i) {
                if (store.Woerter[i].Latein.text() == "ultima")
                    last = i;
            }
            if (last >= 0) {
                for (int i = last; i + 1 < store.Anzahl; ++i)
                    store.Woerter[i] = store.Woerter[i + 1];
                --store.Anzahl;
                store.Woerter[0].Deutsch.setText("eins");
            } else {
                store.Woerter[store.Anzahl++] = newWord(7, "ultima", "letzte", "", 45000.0);
                store.Woerter[0].Deutsch.setText("erste");
            }
            store.SpeichereWoerter();
            std::fputc('.', stdout);
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 5;
    }
    return 0;
}
