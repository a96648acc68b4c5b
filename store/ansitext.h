#pragma once

#include <QByteArray>
#include <QString>

// Texts of the word file are Windows-1252 bytes; the windows show Unicode.
// All conversion and the ANSI lower-casing live here.
namespace ansi {

// The Windows-1252 byte of a character, -1 when it has none.
int byteOf(char16_t unicode);

// True when every character of the text has a Windows-1252 byte.
bool canEncode(const QString &text);
bool canEncode(QChar c);

// Windows-1252 bytes of the text. Characters without a byte become '?';
// callers refuse such text where it is typed, so this never happens for
// text that passed canEncode().
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);

// The ANSI lower-casing of Windows-1252: A-Z, the accented capitals
// (0xC0-0xDE without 0xD7), and Š Œ Ž Ÿ.
inline char toLower(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return char(b + 0x20);
    switch (b) {
    case 0x8A: return char(0x9A); // Š
    case 0x8C: return char(0x9C); // Œ
    case 0x8E: return char(0x9E); // Ž
    case 0x9F: return char(0xFF); // Ÿ
    default: return c;
    }
}
void toLowerInPlace(QByteArray &text);
QByteArray toLower(QByteArray text);

} // namespace ansi
