// The list reader on arbitrary bytes: no crash, no hang, and every list it
// refuses comes with a message; every accepted row fits a word record: texts
// that Windows-1252 stores, without control characters, none empty or blank.
#include "ansitext.h"
#include "listreader.h"
#include "twort.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool storable(QStringView text)
{
    if (text.trimmed().isEmpty() || text.size() > ShortString::kCapacity)
        return false;
    for (QChar c : text) {
        if (!ansi::canEncode(c) || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses whether a page is given for every row.
    const std::optional<qint32> page = data[0] & 1 ? std::optional<qint32>(data[0] >> 1) : std::nullopt;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const ListReading reading = lists::readList(bytes, page);
    if (!reading.accepted() && reading.messages().isEmpty())
        std::abort();
    for (const ListRow &row : reading.rows) {
        if (row.problems.isEmpty() && (!row.pageKnown || !storable(reading.text(row.latin)) || !storable(reading.text(row.german))))
            std::abort();
    }
    return 0;
}
