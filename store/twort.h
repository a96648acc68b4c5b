#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <bit>
#include <cstddef>
#include <type_traits>

static_assert(std::endian::native == std::endian::little,
              "the word file is little-endian and is copied to memory as it stands");

// A text of at most 80 Windows-1252 bytes behind a length byte.
struct ShortString
{
    static constexpr int kCapacity = 80;

    quint8 length;
    char chars[kCapacity];

    // The used characters; a damaged length byte above 80 counts as 80.
    QByteArray text() const { return QByteArray(chars, used()); }
    int used() const { return length > kCapacity ? kCapacity : length; }
    bool isEmpty() const { return length == 0; }

    // Stores the first 80 bytes and zeroes the rest, so no remains of older
    // texts reach the file.
    void setText(const QByteArray &text);
    void clear() { setText({}); }

    bool sameText(const ShortString &other) const;
};

// The word record, byte for byte as it stands in the word file.
#pragma pack(push, 4)
struct TWort
{
    char Art;
    char padding1[3];
    qint32 Lektion;
    ShortString Latein;
    ShortString Deutsch;
    ShortString Zusatz;
    quint8 Status;
    quint8 Ergebnis;
    char padding2;
    quint16 Richtig1;
    quint16 Richtig2;
    quint16 Richtig3;
    quint16 Falsch;
    char padding3[2];
    double Eingegeben;
    double Geuebt;
    double Gefragt;
    double RichtigAm;
    double TagMarke;
    double WocheMarke;
    double MonatMarke;
    double FehlerAm;
    qint32 Durchgaenge;

    static constexpr char kWordKind = 'L';
    bool isWord() const { return Art == kWordKind; }
};
#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<TWort> && std::is_standard_layout_v<TWort>);
static_assert(sizeof(ShortString) == 81);
static_assert(sizeof(TWort) == 332);
static_assert(offsetof(TWort, Art) == 0);
static_assert(offsetof(TWort, Lektion) == 4);
static_assert(offsetof(TWort, Latein) == 8);
static_assert(offsetof(TWort, Deutsch) == 89);
static_assert(offsetof(TWort, Zusatz) == 170);
static_assert(offsetof(TWort, Status) == 251);
static_assert(offsetof(TWort, Ergebnis) == 252);
static_assert(offsetof(TWort, Richtig1) == 254);
static_assert(offsetof(TWort, Richtig2) == 256);
static_assert(offsetof(TWort, Richtig3) == 258);
static_assert(offsetof(TWort, Falsch) == 260);
static_assert(offsetof(TWort, Eingegeben) == 264);
static_assert(offsetof(TWort, Geuebt) == 272);
static_assert(offsetof(TWort, Gefragt) == 280);
static_assert(offsetof(TWort, RichtigAm) == 288);
static_assert(offsetof(TWort, TagMarke) == 296);
static_assert(offsetof(TWort, WocheMarke) == 304);
static_assert(offsetof(TWort, MonatMarke) == 312);
static_assert(offsetof(TWort, FehlerAm) == 320);
static_assert(offsetof(TWort, Durchgaenge) == 328);

constexpr qint64 kRecordSize = sizeof(TWort);

// A record of all zero bytes.
TWort emptyRecord();

// A word as the editor enters it: all eight time stamps set to `now`.
TWort newWord(qint32 page, const QByteArray &latin, const QByteArray &german,
                const QByteArray &extra, double now);

// Resets the learning record as the page importer does; everything else
// stays byte for byte.
void resetForImport(TWort &word);

// Equal in every field; padding and the bytes behind a text's length do
// not count.
bool GleicheWoerter(const TWort &a, const TWort &b);
