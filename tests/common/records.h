#pragma once

#include "twort.h"

#include <QByteArray>
#include <QVector>

// Small record fixtures for tests.
TWort testWord(qint32 page, const char *latin, const char *german = "", double entered = 45000.0);
// A word of the page answered r1, r2, r3 times right at the first, second and
// third try and failed f times, as the statistics count them.
TWort answeredWord(qint32 page, quint16 r1, quint16 r2, quint16 r3, quint16 f);

// The word with another German or Latin text.
TWort withGerman(TWort w, const char *german);
TWort withLatin(TWort w, const char *latin);

QByteArray recordBytes(const TWort &word);
QByteArray fileBytes(const QVector<TWort> &words);
QVector<TWort> recordsOf(const QByteArray &bytes);

// The same records, each as often, in any order (equal as GleicheWoerter
// says, or in every byte for records that are not words).
bool sameRecordsInAnyOrder(const QVector<TWort> &actual, const QVector<TWort> &expected);

// How strictly compareRecords looks at the three texts: as the user sees them
// (up to their length), or every byte of Art, Lektion and the texts.
enum class TextBytes { Shown, All };

// Compares every field of two records with QCOMPARE, so that a stray write
// anywhere in a record shows with the name of its field.
void compareRecords(const TWort &actual, const TWort &expected, TextBytes texts);
