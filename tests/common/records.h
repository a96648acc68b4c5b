#pragma once

#include "twort.h"

#include <QByteArray>
#include <QVector>

// Small record fixtures for tests.
inline TWort testWord(qint32 page, const char *latin, const char *german = "", double entered = 45000.0)
{
    return newWord(page, QByteArray(latin), QByteArray(german), QByteArray(), entered);
}

inline QByteArray recordBytes(const TWort &word)
{
    return QByteArray(reinterpret_cast<const char *>(&word), sizeof word);
}

inline QByteArray fileBytes(const QVector<TWort> &words)
{
    QByteArray bytes;
    for (const TWort &w : words)
        bytes += recordBytes(w);
    return bytes;
}

inline QVector<TWort> recordsOf(const QByteArray &bytes)
{
    QVector<TWort> words;
    for (qsizetype at = 0; at + qsizetype(sizeof(TWort)) <= bytes.size(); at += sizeof(TWort)) {
        TWort w;
        memcpy(&w, bytes.constData() + at, sizeof w);
        words.append(w);
    }
    return words;
}
