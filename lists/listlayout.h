#pragma once

#include "listscanner.h"

#include <QList>

#include <algorithm>
#include <optional>

// How a list lays out its words: the separator, the header and the columns,
// found from its first rows.
namespace lists {

struct Preamble;

struct Columns
{
    int page = -1;
    int latin = -1;
    int german = -1;
    int needed() const { return std::max({page, latin, german}) + 1; }
};

// A header row names at least two of the known columns and holds no number,
// so a word such as "Seite" in a row of words does not make it one.
std::optional<Columns> headerColumns(const RawRow &row);

// A first row made only of column names, in German or another language,
// that is not a header this reader understands: its words are no word.
bool looksLikeHeader(const RawRow &row);

// The separator that splits the first rows into the same number of columns,
// tab before semicolon before comma; failing that, the one that splits most.
QChar findSeparator(const QString &text, const Preamble &preamble);

// The columns with text of most of the first rows (a header not counted),
// the more when as many rows have fewer.
int sampleWidth(const QString &text, const Preamble &preamble, QChar separator);

// Without a header: page, Latin and German in the first columns with text
// that hold words, Latin and German alone when only two do.
Columns headerlessColumns(int width, const QList<int> &ignored, std::optional<qint32> page);

} // namespace lists
