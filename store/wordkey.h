#pragma once

#include "twort.h"

#include <QByteArray>
#include <QSet>
#include <QtGlobal>

#include <bit>
#include <functional>

// A word's identity is the exact bit pattern of its `Eingegeben` stamp: it
// survives every edit of the texts and the page, and the record format stays
// as it is.
namespace wordkey {

using WordKey = quint64;

inline WordKey keyOf(double stamp) { return std::bit_cast<WordKey>(stamp); }
inline WordKey keyOf(const TWort &word) { return keyOf(word.Eingegeben); }
inline double stampOf(WordKey key) { return std::bit_cast<double>(key); }

// The keys of all words of a file's whole records.
QSet<WordKey> keysIn(const QByteArray &records);

// This computer's part of a stamp: 9 bits below half a millisecond, so that
// stamps made in the same millisecond on two computers differ while every
// reader still sees the same date and time.
constexpr quint32 kTags = 512;

// The stamp of millisecond `ms` (counted from 1899-12-30) with `tag`: the
// double of that millisecond moved up by tag + 1 steps of the double, never
// far enough to round to another millisecond.
double taggedStamp(qint64 ms, quint32 tag);
qint64 millisecondOf(double stamp);

// New stamps of one computer: the current time at whole milliseconds plus
// the computer's tag, strictly increasing (a list import gets one stamp per
// word, a millisecond apart, in list order) and never one of `taken`.
class StampClock
{
public:
    explicit StampClock(quint32 tag, std::function<double()> now = {});

    double next(const QSet<WordKey> &taken = {});

private:
    quint32 m_tag;
    std::function<double()> m_now;
    qint64 m_lastMs = 0;
    bool m_issued = false;
};

// Old files: a list import before this version gave all words of an import
// one stamp, and the page importer copies stamps, so several words of a file
// may share one. Those are told apart by page and Latin text; when even those
// agree, they are one word (the first in file order stands for it).
struct Identity
{
    WordKey key = 0;
    qint32 page = 0;
    QByteArray latin;
};
Identity identityOf(const TWort &word);

// The record number of the word with that identity among the whole records
// of `records`, or -1. A stamp held by one word finds it whatever its page
// and texts now are; a shared stamp needs page and Latin text too.
qsizetype findWord(const QByteArray &records, const Identity &identity);

// A stamp of its own for a word whose stamp is shared, for a writer that
// starts its history: the first of this computer's stamps from the shared
// stamp's millisecond on, a millisecond apart, that `taken` does not hold.
// Two computers thus never give two words one new stamp.
double ownStamp(double shared, quint32 tag, const QSet<WordKey> &taken);

} // namespace wordkey
