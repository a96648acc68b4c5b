#include "ansitext.h"

#include <array>

namespace ansi {
namespace {

// Unicode code points of the bytes 0x80-0x9F. The five bytes Windows leaves
// undefined map to the C1 control with the same number, so every byte
// read from a file survives a round trip through the windows unchanged.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

int byteOf(char16_t unicode)
{
    if (unicode < 0x80 || (unicode >= 0xA0 && unicode <= 0xFF))
        return unicode;
    for (int i = 0; i < int(kHighControls.size()); ++i) {
        if (kHighControls[i] == unicode)
            return 0x80 + i;
    }
    return -1;
}

bool canEncode(QChar c)
{
    return byteOf(c.unicode()) >= 0;
}

bool canEncode(const QString &text)
{
    for (QChar c : text) {
        if (!canEncode(c))
            return false;
    }
    return true;
}

QByteArray fromUnicode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const int b = byteOf(c.unicode());
        bytes.append(b >= 0 ? char(b) : '?');
    }
    return bytes;
}

QString toUnicode(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kHighControls[b - 0x80]) : QChar(b));
    }
    return text;
}

void toLowerInPlace(QByteArray &text)
{
    for (char &c : text)
        c = toLower(c);
}

QByteArray toLower(QByteArray text)
{
    toLowerInPlace(text);
    return text;
}

} // namespace ansi
