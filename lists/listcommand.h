#pragma once

#include <QStringList>

class QIODevice;

// The command vokabix2-liste: export, import and pdf of word lists.
namespace lists {

enum ExitCode { Success = 0, Refused = 1, UsageError = 2 };

// Runs the command on its arguments (the program name first). Messages go to
// `errors`, a list without -o to `output`. The pdf command needs a GUI
// application; the others a core application.
int runListCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors);

// True when the arguments ask for the pdf or bericht command, which need fonts.
bool wantsPdf(int argc, char *argv[]);

} // namespace lists
