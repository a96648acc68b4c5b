#pragma once

#include "records.h"

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// Import-file records whose learning record, padding and stale text bytes are
// all filled, so that a reset or a copy that misses a byte shows.
inline TWort usedWord(qint32 page, const char *latin, double entered, char kind = 'L')
{
    TWort w = testWord(page, latin, "bedeuten, meinen", entered);
    w.Art = kind;
    std::memcpy(w.padding1, "\x11\x22\x33", 3);
    w.Latein.chars[79] = 'Z';  // remains of an older, longer text
    w.Zusatz.setText("Zusatz aus der Vorlage");
    w.Status = 1;
    w.Ergebnis = 2;
    w.padding2 = 0x55;
    w.Richtig1 = 7;
    w.Richtig2 = 8;
    w.Richtig3 = 9;
    w.Falsch = 10;
    std::memcpy(w.padding3, "\x66\x77", 2);
    w.Geuebt = entered + 1.5;
    w.Gefragt = entered + 1.5;
    w.RichtigAm = entered + 2.25;
    w.TagMarke = entered + 3;
    w.WocheMarke = entered + 4;
    w.MonatMarke = entered + 5;
    w.FehlerAm = entered + 6;
    w.Durchgaenge = 3;
    return w;
}

// The bytes an imported record must have, built from the file layout alone:
// Status and Ergebnis 4 (bytes 251, 252), the four counters 0 (254..261), the
// seven time stamps after Eingegeben (272..327) equal to it (264..271),
// Durchgaenge 0 (328..331); every other byte as in the import file.
inline QByteArray importedBytes(const QByteArray &record)
{
    QByteArray out = record;
    out[251] = 4;
    out[252] = 4;
    out.replace(254, 8, QByteArray(8, '\0'));
    const QByteArray entered = record.mid(264, 8);
    for (int at = 272; at < 328; at += 8)
        out.replace(at, 8, entered);
    out.replace(328, 4, QByteArray(4, '\0'));
    return out;
}

inline QByteArray importedBytes(const TWort &word)
{
    return importedBytes(recordBytes(word));
}
