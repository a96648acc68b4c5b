/*
 * Builds the ProgressInput: first the words of the word file, each marked "vor dem Verlauf", then
 * the recorded answers, after which each word's identity is moved to the key its answers name and
 * the mark is cleared where the history accounts for all its counters. loadProgressInput wraps
 * this for the window, turning a missing file or a FileError into a German problem sentence and an
 * empty input.
 */
#include "progressinput.h"

#include "ansitext.h"
#include "fileerror.h"
#include "wordscan.h"

#include "computerid.h"
#include "historyevents.h"
#include "keptanswers.h"

#include <QFileInfo>
#include <QHash>

#include <bit>

namespace progress {

ProgressInput inputFromWordFile(const QString &wordFilePath)
{
    ProgressInput input;
    forEachWordIn(wordFilePath, {}, [&input](const TWort &w) {
        WordState &s = input.words.emplace_back();
        // A copy first: the packed record gives the double no alignment of its own.
        const double entered = w.Eingegeben;
        // The identity is the bit pattern of Eingegeben, the same key AnswerRecord::word carries.
        s.word = std::bit_cast<quint64>(entered);
        s.page = w.Lektion;
        s.latin = ansi::toUnicode(w.Latein.text());
        s.german = ansi::toUnicode(w.Deutsch.text());
        s.richtig1 = w.Richtig1;
        s.richtig2 = w.Richtig2;
        s.richtig3 = w.Richtig3;
        s.falsch = w.Falsch;
        s.ergebnis = w.Ergebnis;
        s.eingegeben = w.Eingegeben;
        s.geuebt = w.Geuebt;
        // Stays true until addLearningHistory finds recorded answers for all the counters.
        s.beforeHistory = true;
    });
    return input;
}

bool addLearningHistory(ProgressInput &input, const QString &wordFilePath, Answers from)
{
    if (from == Answers::Kept)
        return addKeptAnswers(input, wordFilePath);
    return addLearningHistory(input, history::readLearningHistory(wordFilePath));
}

bool addLearningHistory(ProgressInput &input, const history::LearningHistory &learned)
{
    // With nothing recorded, the words keep their identities and their mark.
    if (learned.answers.empty() && learned.countedBefore.isEmpty())
        return false;
    // Done first, so that `recorded` and countersFromBeforeHistory below find each word under the
    // key its answers name.
    for (WordState &word : input.words)
        word.word = learned.aliases.of(word.word);
    QHash<quint64, int> recorded;
    // One text per computer, shared by all its answers.
    QHash<computerid::ComputerId, QString> computers;
    input.answers.reserve(input.answers.size() + qsizetype(learned.answers.size()));
    for (const history::AnswerEntry &entry : learned.answers) {
        AnswerRecord &answer = input.answers.emplace_back();
        answer.word = entry.word;
        answer.when = entry.time;
        auto computer = computers.constFind(entry.computer);
        if (computer == computers.constEnd())
            computer = computers.insert(entry.computer, computerid::toText(entry.computer));
        answer.computer = *computer;
        answer.outcome = entry.outcome;
        answer.latinToGerman = entry.direction == history::Direction::LatinToGerman;
        ++recorded[entry.word];
    }
    for (WordState &word : input.words)
        word.beforeHistory =
            fromBeforeHistory(word, recorded.value(word.word), learned.countersFromBeforeHistory(word.word));
    return true;
}

ProgressInput readProgressInput(const QString &wordFilePath, Answers from)
{
    ProgressInput input = inputFromWordFile(wordFilePath);
    // The result is not needed: without a history the words stay as the word file gives them.
    addLearningHistory(input, wordFilePath, from);
    return input;
}

LoadedInput loadProgressInput(const QString &wordFilePath, Answers from)
{
    LoadedInput loaded;
    // Checked first, so that a missing file gives a sentence naming it rather than a FileError.
    if (!QFileInfo(wordFilePath).isFile()) {
        loaded.problem = QStringLiteral("In diesem Ordner gibt es keine Wörterdatei „%1“; es gibt nichts zu zeigen.")
                             .arg(QFileInfo(wordFilePath).fileName());
        return loaded;
    }
    try {
        loaded.input = readProgressInput(wordFilePath, from);
    } catch (const FileError &error) {
        // The input stays empty: it is assigned only when the whole read succeeds.
        loaded.problem = error.description();
    }
    return loaded;
}

} // namespace progress
