#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace history {
struct LearningHistory;
}

// What the learning history shows is built from: the words as the word file
// holds them and the answers the computers recorded. The figures read only
// this, so they run the same on a word file alone and on a full history.
namespace progress {

// One finished question.
struct AnswerRecord
{
    quint64 word = 0;        // the word's identity: the bit pattern of its Eingegeben
    double when = 0;         // days since 1899-12-30, local time
    QString computer;
    quint8 outcome = 0;      // 1, 2, 3 right at that try; 4 failed
    bool latinToGerman = true;
    QString given;           // the wrong answer typed, when it is known
};

struct WordState
{
    quint64 word = 0;  // as AnswerRecord::word; for a word a merge made one, the key its answers name
    qint32 page = 0;
    QString latin;
    QString german;
    quint16 richtig1 = 0;
    quint16 richtig2 = 0;
    quint16 richtig3 = 0;
    quint16 falsch = 0;
    quint8 ergebnis = 4;
    double eingegeben = 0;
    double geuebt = 0;
    // The counters come (at least in part) from before the history began:
    // when and how those answers were given is not known.
    bool beforeHistory = true;
};

struct ProgressInput
{
    QVector<WordState> words;
    QVector<AnswerRecord> answers;
};

// The words of a word file, every one "vor dem Verlauf", and no answers.
// Throws FileError.
ProgressInput inputFromWordFile(const QString &wordFilePath);

// Where the answers come from: the history files, read whole, or the copy
// of them kept in the user's cache folder and brought up to date with what
// the files gained (keptanswers.h), for the programs that show them. Both
// give the same answers.
enum class Answers { FromFiles, Kept };

// The answers the computers recorded in the history folder beside the word
// file, added to `input`; the words they know lose their mark "vor dem
// Verlauf" where the history holds all their answers. Returns false when
// there is no history to read.
bool addLearningHistory(ProgressInput &input, const QString &wordFilePath, Answers from = Answers::FromFiles);
// The same from a history read already.
bool addLearningHistory(ProgressInput &input, const history::LearningHistory &learned);

// A word stays "vor dem Verlauf" while its counters hold answers that no
// entry tells of (`recorded` entries do), or its history began with counts:
// nothing is invented for them.
inline bool fromBeforeHistory(const WordState &word, int recorded, bool countedBefore)
{
    return countedBefore || word.richtig1 + word.richtig2 + word.richtig3 + word.falsch > recorded;
}

// The word file with whatever history stands beside it. Throws FileError.
ProgressInput readProgressInput(const QString &wordFilePath, Answers from = Answers::FromFiles);

// The same for a window: a missing or unreadable word file gives an empty
// input and a German sentence saying why.
struct LoadedInput
{
    ProgressInput input;
    QString problem;
};
LoadedInput loadProgressInput(const QString &wordFilePath, Answers from = Answers::FromFiles);

} // namespace progress
