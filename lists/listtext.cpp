#include "listtext.h"

#include "ansitext.h"

#include <QStringDecoder>

#include <algorithm>

namespace lists {
namespace {

// True when the bytes hold at least one well-formed UTF-8 sequence of two or
// more bytes.
bool hasUtf8Sequence(const QByteArray &bytes)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const uchar lead = b[i];
        const int follow = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2
                         : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
        if (follow == 0 || i + follow >= n)
            continue;
        int k = 1;
        while (k <= follow && (b[i + k] & 0xC0) == 0x80)
            ++k;
        if (k > follow)
            return true;
    }
    return false;
}

// The character an entity's name (between '&' and ';') stands for, or 0
// when it is not one this reader knows.
char32_t entity(QStringView name)
{
    static const struct { QLatin1StringView name; char16_t c; } known[] = {
        {QLatin1StringView("nbsp"), u' '}, {QLatin1StringView("amp"), u'&'},
        {QLatin1StringView("lt"), u'<'},   {QLatin1StringView("gt"), u'>'},
        {QLatin1StringView("quot"), u'"'}, {QLatin1StringView("apos"), u'\''},
    };
    for (const auto &k : known) {
        if (name == k.name)
            return k.c;
    }
    if (name.size() > 1 && name.front() == u'#') {
        bool ok = false;
        const bool hex = name.size() > 2 && (name[1] == u'x' || name[1] == u'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
            return code;
    }
    return 0;
}

} // namespace

DecodedList decodeList(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                          : QStringConverter::Utf16BE);
        return {utf16.decode(bytes.mid(2)), false};
    }
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = marked ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(body);
    if (!utf8.hasError())
        return {text, false};
    // Not UTF-8 in any row: an older list saved on Windows.
    if (!marked && !hasUtf8Sequence(body))
        return {ansi::toUnicode(body), false};
    // Rows of two encodings are refused rather than read row by row: a
    // Windows-1252 row can also be valid UTF-8 ("Ã¤" is "ä"), so no guess
    // per row can promise the words that were meant.
    return {text, true};
}

qsizetype decodeHtml(char16_t *text, qsizetype size)
{
    const char16_t *in = text;
    const char16_t *const end = text + size;
    char16_t *out = text;
    // A break is written only between texts, once.
    bool breakDue = false;
    const auto put = [&](char16_t c) {
        if (breakDue && out > text) {
            *out++ = u',';
            *out++ = u' ';
        }
        breakDue = false;
        *out++ = c;
    };
    while (in < end) {
        const char16_t c = *in;
        if (c == u'<') {
            const char16_t *close = std::find(in, end, u'>');
            if (close == end) {
                put(*in++);
                continue;
            }
            // Line breaks and blocks part two texts; every other tag goes.
            const char16_t *name = in + 1;
            const char16_t *nameEnd = name;
            while (nameEnd < close && QChar::isLetter(*nameEnd))
                ++nameEnd;
            const QStringView tag(name, nameEnd);
            for (const char *parting : {"br", "div", "p", "li"}) {
                if (tag.compare(QLatin1StringView(parting), Qt::CaseInsensitive) == 0)
                    breakDue = true;
            }
            in = close + 1;
            continue;
        }
        if (c == u'&') {
            const char16_t *semicolon = std::find(in, std::min(end, in + 12), u';');
            const char32_t decoded = semicolon < end && *semicolon == u';'
                ? entity(QStringView(in + 1, semicolon)) : 0;
            if (decoded != 0) {
                if (QChar::requiresSurrogates(decoded)) {
                    put(QChar::highSurrogate(decoded));
                    *out++ = QChar::lowSurrogate(decoded);
                } else {
                    put(char16_t(decoded));
                }
                in = semicolon + 1;
                continue;
            }
        }
        put(c);
        ++in;
    }
    return out - text;
}

} // namespace lists
