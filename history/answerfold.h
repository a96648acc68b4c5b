#pragma once

#include "historyevent.h"
#include "historyfolder.h"

#include <QHash>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A lifetime's answers folded word by word while the history files are read,
// so that a replay need not hold each of them: what the replay takes from
// the answers is their count per outcome, the latest answer and miss, and for
// each computer its latest answer (a deletion stays only where no other
// computer answered after it).
namespace history {

struct AnswerFold
{
    std::array<quint32, 4> answered{};
    double lastAnswer = 0;
    double lastMiss = 0;    // the latest answer not right at the first try
    struct Latest
    {
        ComputerId computer = 0;
        quint64 time = 0;   // timeOrder of its time
        quint32 sequence = 0;
    };
    std::vector<Latest> latest;  // per computer
};

struct FoldedReading
{
    std::vector<Event> entries;               // every entry but the answers, in replay order
    QHash<WordKey, AnswerFold> answers;       // by the key the answer names
    int damaged = 0;
    int unknown = 0;
};

// Reads the files, hands each answer (its computer set) to `answer` and puts
// every other entry into `others`, in replay order; false where a computer
// has more than one file or a file repeats its numbers.
bool readApart(const std::vector<NamedBytes> &files, const std::function<void(const Event &)> &answer,
               Reading &others);
// The history files of a folder, or nothing where one cannot be read.
std::optional<std::vector<NamedBytes>> filesIn(const QString &folder);

// The history files of the folder (or given by name) read that way. Nothing
// where a computer has more than one file (a sync tool's copy of one) or a
// file repeats its numbers: only the whole reading (`read`) can tell repeated
// entries from two computers with one id.
std::optional<FoldedReading> readFolded(const QString &folder);
std::optional<FoldedReading> readFolded(const std::vector<NamedBytes> &files);

} // namespace history
