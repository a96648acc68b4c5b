#pragma once

#include <QStringList>

class QIODevice;

namespace lists {

// vokabix2-liste bericht [--von JJJJ-MM-TT] [--bis JJJJ-MM-TT] [--name NAME]
// [--file WORTDATEI] -o BERICHT.pdf|.csv: the teacher's report of a period.
// The arguments start with the program name and "bericht"; exit codes as the
// other commands. The PDF needs a GUI application.
int runReportCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors);

} // namespace lists
