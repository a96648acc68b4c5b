#pragma once

#include <QStringList>

class QIODevice;

namespace lists {

// vokabix2-liste faellig [--am JJJJ-MM-TT] [--file WORTDATEI]: the words due
// on that day (today without --am), as a list Seite;Latein;Deutsch;fällig seit.
// The arguments start with the program name and "faellig"; exit codes as the
// other commands.
int runDueCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors);

// vokabix2-liste klassenarbeit TT.MM.JJJJ SEITEN [--file WORTDATEI], or
// TT.MM.JJJJ --absagen: a class test kept in (or called off in) this
// computer's learning history beside the word file.
int runTestDateCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors);

} // namespace lists
