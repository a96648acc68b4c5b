#include "settings.h"

#include "fileerror.h"
#include "replacementfile.h"

#include <QFile>

#include <cstring>

namespace {
// Booleans are read from the file as raw bytes; keep them 0 or 1 in memory.
void normalizeBooleans(TOptionen &o)
{
    unsigned char b;
    std::memcpy(&b, &o.LateinDeutsch, 1);
    o.LateinDeutsch = b != 0;
    std::memcpy(&b, &o.KoennenAnzeigen, 1);
    o.KoennenAnzeigen = b != 0;
    std::memcpy(&b, &o.Reserve, 1);
    o.Reserve = b != 0;
}
} // namespace

Settings::Settings(const QString &path) : m_path(path)
{
    std::memset(&Einstellungen, 0, sizeof Einstellungen);
}

TOptionen Settings::defaults()
{
    TOptionen o;
    std::memset(&o, 0, sizeof o);
    o.Seite = 0;
    o.LateinDeutsch = true;
    o.Bedeutungen = 1;
    o.KoennenAnzeigen = true;
    o.Reserve = true;
    return o;
}

void Settings::LadeOptionen()
{
    // A save cut off half-way can have left the settings under another name.
    try {
        ReplacementFile::putBackCutOff(m_path);
    } catch (const FileError &) {
    }
    QFile file(m_path);
    if (file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        // A short file replaces only the first bytes; the rest keeps its value.
        char buffer[sizeof(TOptionen)];
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n > 0) {
            std::memcpy(&Einstellungen, buffer, size_t(n));
            normalizeBooleans(Einstellungen);
        }
        return;
    }
    QFile fresh(m_path);
    if (fresh.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fresh.close();
    Einstellungen = defaults();
}

void Settings::SpeichereOptionen()
{
    TOptionen bytes = Einstellungen;
    std::memset(bytes.padding1, 0, sizeof bytes.padding1);
    std::memset(bytes.padding2, 0, sizeof bytes.padding2);

    ReplacementFile::replace(m_path, QByteArray(reinterpret_cast<const char *>(&bytes), sizeof bytes));
}
