#pragma once

#include <QStringList>

class QIODevice;

namespace lists {

// vokabix2-liste merge [KOPIE]... [--file WORTDATEI]: conflict copies of the
// word file merged into it (all found beside it when none is named). The
// arguments start with the program name and "merge"; exit codes as the
// other commands.
int runMergeCommand(const QStringList &arguments, QIODevice &output, QIODevice &errors);

} // namespace lists
