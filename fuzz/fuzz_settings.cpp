// The settings file from arbitrary bytes. Byte 0 odd: there is no settings
// file; even: the rest is "Vokabix2.ini", of any length. Reading must take the
// bytes present over zero settings (or the defaults when there is no file),
// and writing must give exactly 16 bytes that read back as the same settings.
#include "fuzzsupport.h"
#include "settings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using fuzzsupport::readFile;
using fuzzsupport::require;

bool sameSettings(const TOptionen &a, const TOptionen &b)
{
    return a.Seite == b.Seite && a.LateinDeutsch == b.LateinDeutsch && a.Bedeutungen == b.Bedeutungen
        && a.KoennenAnzeigen == b.KoennenAnzeigen && a.Reserve == b.Reserve;
}

// What reading `bytes` over zero settings must give; booleans as 0 or 1.
TOptionen expectedFrom(const QByteArray &bytes)
{
    unsigned char raw[sizeof(TOptionen)] = {};
    std::memcpy(raw, bytes.constData(), size_t(qMin<qsizetype>(bytes.size(), sizeof raw)));
    for (size_t flag : {offsetof(TOptionen, LateinDeutsch), offsetof(TOptionen, KoennenAnzeigen),
                        offsetof(TOptionen, Reserve)})
        raw[flag] = raw[flag] != 0;
    TOptionen expected;
    std::memcpy(&expected, raw, sizeof expected);
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QTemporaryDir &folder = fuzzsupport::memoryFolder(QStringLiteral("fuzz_settings"));
    if (size < 1)
        return 0;
    const bool missing = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    const QString path = folder.filePath(QStringLiteral("Vokabix2.ini"));
    QFile::remove(path);
    if (!missing) {
        fuzzsupport::writeFile(path, bytes);
    }

    Settings settings(path);
    settings.LadeOptionen();
    if (missing) {
        require(sameSettings(settings.Einstellungen, Settings::defaults()));
        require(QFile::exists(path) && readFile(path).isEmpty());
    } else {
        require(sameSettings(settings.Einstellungen, expectedFrom(bytes)));
        require(readFile(path) == bytes);  // reading never changes the file
    }

    settings.SpeichereOptionen();
    const QByteArray written = readFile(path);
    require(written.size() == sizeof(TOptionen));
    // Booleans as 0 or 1 and padding as zero, whatever the file held before.
    for (size_t at : {offsetof(TOptionen, LateinDeutsch), offsetof(TOptionen, KoennenAnzeigen),
                      offsetof(TOptionen, Reserve)})
        require(written[qsizetype(at)] == 0 || written[qsizetype(at)] == 1);
    for (qsizetype at : {5, 6, 7, 14, 15})
        require(written[at] == 0);

    Settings again(path);
    again.LadeOptionen();
    require(sameSettings(again.Einstellungen, settings.Einstellungen));
    return 0;
}
