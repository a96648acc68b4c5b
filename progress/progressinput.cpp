#include "progressinput.h"

#include "ansitext.h"
#include "fileerror.h"
#include "wordscan.h"

#include <QFileInfo>

#include <bit>

namespace progress {

ProgressInput inputFromWordFile(const QString &wordFilePath)
{
    ProgressInput input;
    forEachWordIn(wordFilePath, {}, [&input](const TWort &w) {
        WordState &s = input.words.emplace_back();
        // A copy first: the packed record gives the double no alignment of its own.
        const double entered = w.Eingegeben;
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
        s.beforeHistory = true;
    });
    return input;
}

bool addLearningHistory(ProgressInput &, const QString &)
{
    // The per-computer history folder is not written by any program yet;
    // until it is, every word stands as before the history.
    return false;
}

ProgressInput readProgressInput(const QString &wordFilePath)
{
    ProgressInput input = inputFromWordFile(wordFilePath);
    addLearningHistory(input, wordFilePath);
    return input;
}

LoadedInput loadProgressInput(const QString &wordFilePath)
{
    LoadedInput loaded;
    if (!QFileInfo(wordFilePath).isFile()) {
        loaded.problem = QStringLiteral("In diesem Ordner gibt es keine Wörterdatei „%1“; es gibt nichts zu zeigen.")
                             .arg(QFileInfo(wordFilePath).fileName());
        return loaded;
    }
    try {
        loaded.input = readProgressInput(wordFilePath);
    } catch (const FileError &error) {
        loaded.problem = error.description();
    }
    return loaded;
}

} // namespace progress
