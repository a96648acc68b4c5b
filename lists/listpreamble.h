#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace lists {

// The lines before the rows: Excel's "sep=X" and a flashcard
// program's "#key:value" lines.
struct Preamble
{
    qsizetype start = 0;  // where the first row begins
    int line = 1;         // its line
    std::optional<QChar> separator;
    bool html = false;
    QList<int> ignored;   // columns that hold no words (tags, deck ...)
    QStringList problems;
};

// Reads the preamble at the start of the text; a separator it names but
// this reader does not know is a problem of the whole list.
Preamble readPreamble(const QString &text);

} // namespace lists
