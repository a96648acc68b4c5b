#pragma once

#include "historyevent.h"
#include "twort.h"

#include <QByteArray>

#include <vector>

// A pupil's lifetime on two computers, for the benchmarks that read
// histories: 4,000 words made on the first computer (each with its `Created`
// entry) and 160,000 answers spread over ten years, every other one on each.
namespace benchlifetime {

constexpr int kWords = 4000;
constexpr int kAnswers = 160000;
constexpr computerid::ComputerId kComputers[] = {0x1111aaaa2222bbbbULL, 0x3333cccc4444ddddULL};

inline QByteArray lifetime(std::vector<history::Event> (&entries)[2])
{
    QByteArray words;
    for (int i = 0; i < kWords; ++i) {
        const double entered = 43000.0 + i * 0.9;
        TWort w = newWord(8 + i / 70, "verbum" + QByteArray::number(i), "Wort, Ausdruck", "", entered);
        words.append(reinterpret_cast<const char *>(&w), sizeof w);
        history::Event made;
        made.kind = history::Kind::Created;
        made.key = wordkey::keyOf(entered);
        made.time = entered;
        made.page = w.Lektion;
        made.latin = w.Latein.text();
        made.german = w.Deutsch.text();
        entries[0].push_back(made);
    }
    for (int i = 0; i < kAnswers; ++i) {
        history::Event answer;
        answer.kind = history::Kind::Answer;
        answer.key = wordkey::keyOf(43000.0 + (i * 7919 % kWords) * 0.9);
        answer.time = 43000.0 + i * (3650.0 / kAnswers);
        answer.outcome = quint8(1 + i % 4);
        entries[i % 2].push_back(answer);
    }
    return words;
}

} // namespace benchlifetime
