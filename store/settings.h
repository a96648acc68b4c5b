#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <type_traits>

// The settings record, byte for byte as it stands in "Vokabix2.ini".
struct TOptionen
{
    qint32 Seite;
    bool LateinDeutsch;
    char padding1[3];
    qint32 Bedeutungen;
    bool KoennenAnzeigen;
    bool Reserve;
    char padding2[2];
};
static_assert(std::is_trivially_copyable_v<TOptionen> && sizeof(bool) == 1);
static_assert(sizeof(TOptionen) == 16);
static_assert(offsetof(TOptionen, LateinDeutsch) == 4);
static_assert(offsetof(TOptionen, Bedeutungen) == 8);
static_assert(offsetof(TOptionen, KoennenAnzeigen) == 12);
static_assert(offsetof(TOptionen, Reserve) == 13);

// The settings file and the settings in memory (`Einstellungen`).
class Settings
{
public:
    static constexpr const char *kFileName = "Vokabix2.ini";

    explicit Settings(const QString &path = QString::fromLatin1(kFileName));

    TOptionen Einstellungen;

    // Reads the file; creates it empty and takes the defaults when it cannot
    // be opened. Reports nothing. A file shorter than 16 bytes (also an empty
    // one) is read as far as it goes: its bytes replace the first bytes of
    // `Einstellungen` and the rest keep their values, which are zero at
    // program start, so a 0-byte file gives all zeros, not the defaults. A
    // longer file gives its first 16 bytes.
    void LadeOptionen();
    // Replaces the file (the file a link points to, the link kept) with the
    // 16 bytes of `Einstellungen`, as one change under the lock of the file;
    // throws FileError naming the file. A write-protected file is refused. The
    // old file stays whole when the writing fails.
    void SpeichereOptionen();

    static TOptionen defaults();
    const QString &path() const { return m_path; }

private:
    QString m_path;
};
