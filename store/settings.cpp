/*
 * Loads and saves the 16-byte TOptionen record of the settings file. LadeOptionen lays as many
 * bytes as the file holds over Einstellungen, or takes the defaults when the file cannot be
 * opened; SpeichereOptionen writes a copy with zeroed padding through a FileChange, commits it,
 * and wraps errors so that they name the file.
 */
#include "settings.h"

#include "filechange.h"
#include "fileerror.h"
#include "osfile.h"
#include "storemessages.h"

#include <cstring>

namespace {
// Booleans are read from the file as raw bytes; keep them 0 or 1 in memory.
void normalizeBooleans(TOptionen &o)
{
    // Copying the byte out avoids reading a bool whose stored byte is neither 0 nor 1, such as 2
    // from a foreign file.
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
        FileChange::settleBeforeReading(m_path, FileChange::kLockWaitMs, {}, FileChange::Kind::OtherFile);
    } catch (const FileError &) {
    }
    const osfile::Handle file = osfile::open(m_path, osfile::Mode::ReadWrite);
    if (file >= 0) {
        char buffer[sizeof(TOptionen)];
        const qint64 n = osfile::readAt(file, buffer, sizeof buffer, 0);
        osfile::close(file);
        if (n > 0) {
            // n is at most 16, so a 6-byte file overwrites only Seite, LateinDeutsch and one
            // padding byte.
            std::memcpy(&Einstellungen, buffer, size_t(n));
            normalizeBooleans(Einstellungen);
        }
        return;
    }
    const osfile::Handle fresh = osfile::open(m_path, osfile::Mode::CreateNew);
    if (fresh >= 0)
        osfile::close(fresh);
    Einstellungen = defaults();
}

void Settings::SpeichereOptionen()
{
    TOptionen bytes = Einstellungen;
    // Zeroed padding makes the same settings always give the same file bytes.
    std::memset(bytes.padding1, 0, sizeof bytes.padding1);
    std::memset(bytes.padding2, 0, sizeof bytes.padding2);
    try {
        FileChange change(m_path, FileChange::kLockWaitMs, {}, FileChange::Kind::OtherFile);
        change.output().write(reinterpret_cast<const char *>(&bytes), sizeof bytes);
        change.commit();
    } catch (const FileError &error) {
        // An error whose text already names the file is passed on unchanged; any other is wrapped
        // so that the message names it.
        if (error.description().contains(m_path))
            throw;
        throw FileError(storemessages::settingsNotSaved(m_path, error.description()));
    }
}
