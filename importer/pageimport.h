#pragma once

#include "twort.h"
#include "wordfile.h"

#include <QString>
#include <QVector>

// The import of one page from a prepared word file into the user's word file.
// No windows: the importer's window only calls importPage().

constexpr const char *kImportFileName = "import.dat";

// What one import did.
struct PageImport
{
    qsizetype appended = 0;         // records appended to the word file
    bool damagedEnd = false;        // the import file ends inside a record
    QString repairNote;             // the store's messages (the word file's incomplete end
                                    // set aside, a failed daily backup), one paragraph
                                    // each; else empty
};

// Appends the records of `page` among `count` whole records at `data` to
// `into`, each with its learning record reset as for an imported word. Only the
// page is compared; records of any kind are taken.
void collectPage(const char *data, qsizetype count, qint32 page, QVector<TWort> &into);

// Imports every record of `page` from the import file, in its order, at the
// end of the word file. Both files must exist; neither is created. The import
// file is only read. The records are appended all at once under the word
// file's lock, so the trainer never loses them nor any of its own.
// Throws FileError before anything is appended; a damaged end of the import
// file is no error here: its whole records are imported and the result says so.
PageImport importPage(qint32 page,
                      const QString &importPath = QString::fromLatin1(kImportFileName),
                      const QString &wordFilePath = QString::fromLatin1(WordFile::kFileName));
