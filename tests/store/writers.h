#pragma once

// The programs that change the word file, each as the user starts it, for the
// tests of the store.
#include "conflictmerge.h"
#include "listreader.h"
#include "listwords.h"
#include "pageimport.h"
#include "records.h"
#include "wordstore.h"

#include <QDir>
#include <QTest>

enum class Writer { WriteBack, PageImport, ListAppend, Merge };

// Makes one change with `writer` in the working folder: the write-back
// retypes the first word of page 1 and adds "navis", the imports append
// "navis" (page 5 of "import.dat" for the importer), the merge takes it from
// the conflict copy `copy`. `store` was opened before, as the trainer opens
// its file at start.
inline void changeAs(Writer writer, WordStore &store, const QString &copy = {})
{
    const QString wordFile = QString::fromLatin1(WordFile::kFileName);
    switch (writer) {
    case Writer::WriteBack:
        store.LadeLektion(1);
        QVERIFY(store.Anzahl > 0);
        store.Woerter[0].Deutsch.setText("eins");
        store.Woerter[store.Anzahl++] = testWord(1, "navis", "Schiff");
        store.SpeichereWoerter();
        return;
    case Writer::PageImport:
        importPage(5, QStringLiteral("import.dat"), wordFile);
        return;
    case Writer::ListAppend: {
        ListReading reading = lists::readList("Seite;Latein;Deutsch\n5;navis;Schiff\n");
        QVERIFY(lists::appendToWordFile(wordFile, reading));
        return;
    }
    case Writer::Merge:
        conflictmerge::mergeCopies(wordFile, {QDir::current().filePath(copy)}, true);
        return;
    }
}
