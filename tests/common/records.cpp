/*
 * Builds word records for tests and converts them to and from raw file bytes, where a file is
 * sizeof(TWort)-byte records laid end to end. The unordered comparison matches word records with
 * GleicheWoerter and other records byte for byte. compareRecords checks one field at a time, so a
 * QCOMPARE failure names the field that differs.
 */
#include "records.h"

#include <QTest>

#include <cstring>

TWort testWord(qint32 page, const char *latin, const char *german, double entered)
{
    return newWord(page, QByteArray(latin), QByteArray(german), QByteArray(), entered);
}

TWort answeredWord(qint32 page, quint16 r1, quint16 r2, quint16 r3, quint16 f)
{
    TWort w = testWord(page, "verbum");
    w.Richtig1 = r1;
    w.Richtig2 = r2;
    w.Richtig3 = r3;
    w.Falsch = f;
    return w;
}

TWort withGerman(TWort w, const char *german)
{
    w.Deutsch.setText(german);
    return w;
}

TWort withLatin(TWort w, const char *latin)
{
    w.Latein.setText(latin);
    return w;
}

QByteArray recordBytes(const TWort &word)
{
    // The bytes are the whole struct as it lies in memory, so two records compare equal only when
    // every byte matches, padding included.
    return QByteArray(reinterpret_cast<const char *>(&word), sizeof word);
}

QByteArray fileBytes(const QVector<TWort> &words)
{
    QByteArray bytes;
    for (const TWort &w : words)
        bytes += recordBytes(w);
    return bytes;
}

QVector<TWort> recordsOf(const QByteArray &bytes)
{
    QVector<TWort> words;
    // Only whole records are read: 2.5 records' worth of bytes yields two records, and the
    // trailing half is dropped.
    for (qsizetype at = 0; at + qsizetype(sizeof(TWort)) <= bytes.size(); at += sizeof(TWort)) {
        TWort w;
        // The bytes are copied into a local record, so nothing depends on how the byte array's
        // data is aligned.
        std::memcpy(&w, bytes.constData() + at, sizeof w);
        words.append(w);
    }
    return words;
}

bool sameRecordsInAnyOrder(const QVector<TWort> &actual, const QVector<TWort> &expected)
{
    if (actual.size() != expected.size())
        return false;
    // Each actual record can match only one expected record, so a duplicate must appear equally
    // often on both sides.
    QVector<bool> used(actual.size(), false);
    for (const TWort &e : expected) {
        qsizetype i = 0;
        for (; i < actual.size(); ++i) {
            // The expected record decides how records are compared, and the first unused match
            // found is taken.
            const bool same = e.isWord() ? GleicheWoerter(actual[i], e) : recordBytes(actual[i]) == recordBytes(e);
            if (!used[i] && same)
                break;
        }
        if (i == actual.size())
            return false;
        used[i] = true;
    }
    return true;
}

void compareRecords(const TWort &a, const TWort &e, TextBytes texts)
{
    if (texts == TextBytes::All) {
        // These first 251 bytes are compared raw, so bytes past each text's length count as well.
        QCOMPARE(recordBytes(a).left(251), recordBytes(e).left(251)); // Art, Lektion, the texts
    } else {
        QCOMPARE(a.Art, e.Art);
        QCOMPARE(a.Lektion, e.Lektion);
        QCOMPARE(a.Latein.text(), e.Latein.text());
        QCOMPARE(a.Deutsch.text(), e.Deutsch.text());
        QCOMPARE(a.Zusatz.text(), e.Zusatz.text());
    }
    QCOMPARE(a.Status, e.Status);
    QCOMPARE(a.Ergebnis, e.Ergebnis);
    QCOMPARE(a.Richtig1, e.Richtig1);
    QCOMPARE(a.Richtig2, e.Richtig2);
    QCOMPARE(a.Richtig3, e.Richtig3);
    QCOMPARE(a.Falsch, e.Falsch);
    QCOMPARE(double(a.Eingegeben), double(e.Eingegeben));
    QCOMPARE(double(a.Geuebt), double(e.Geuebt));
    QCOMPARE(double(a.Gefragt), double(e.Gefragt));
    QCOMPARE(double(a.RichtigAm), double(e.RichtigAm));
    QCOMPARE(double(a.TagMarke), double(e.TagMarke));
    QCOMPARE(double(a.WocheMarke), double(e.WocheMarke));
    QCOMPARE(double(a.MonatMarke), double(e.MonatMarke));
    QCOMPARE(double(a.FehlerAm), double(e.FehlerAm));
    QCOMPARE(a.Durchgaenge, e.Durchgaenge);
}
