#pragma once

#include <QByteArray>
#include <QString>

// The characters of a list file before it is split into rows: its encoding,
// and the HTML that flashcard programs put into fields.
namespace lists {

struct DecodedList
{
    QString text;
    // Valid UTF-8 rows beside rows that are not: those hold U+FFFD where
    // their bytes were, and each such row is refused.
    bool mixed = false;
};

// UTF-16 with a byte order mark, UTF-8 with or without one, and Windows-1252
// for a list without a single UTF-8 sequence.
DecodedList decodeList(const QByteArray &bytes);

// Decodes the HTML of a field where it stands and returns its new length:
// line breaks and blocks become ", ", other tags go, the common entities
// become their characters. The text only gets shorter.
qsizetype decodeHtml(char16_t *text, qsizetype size);

} // namespace lists
