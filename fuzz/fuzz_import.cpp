// Feeds arbitrary bytes to the page import as "import.dat": the first four
// bytes choose the page, the rest is the import file. The import must append
// exactly the whole records of that page, reset, behind the untouched word
// file, and say whether the import file ended inside a record.
#include "fileerror.h"
#include "fuzzsupport.h"
#include "pageimport.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using fuzzsupport::readFile;
using fuzzsupport::require;
using fuzzsupport::writeFile;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Every import commits a new word file; in memory that costs little.
    const QTemporaryDir &folder = fuzzsupport::memoryFolder(QStringLiteral("fuzz_import"));
    if (size < sizeof(qint32))
        return 0;

    qint32 page;
    std::memcpy(&page, data, sizeof page);
    const QByteArray importBytes(reinterpret_cast<const char *>(data) + sizeof page,
                                 qsizetype(size - sizeof page));
    const QString importPath = folder.filePath(QStringLiteral("import.dat"));
    const QString wordPath = folder.filePath(QStringLiteral("vokabix2.dat"));
    TWort existing = newWord(page, "amare", "lieben", "", 45000.0);
    const QByteArray wordBytes(reinterpret_cast<const char *>(&existing), sizeof existing);
    writeFile(importPath, importBytes);
    writeFile(wordPath, wordBytes);

    PageImport result;
    try {
        result = importPage(page, importPath, wordPath);
    } catch (const FileError &) {
        std::abort();  // both files are there and readable: nothing may fail
    }

    require(result.damagedEnd == (importBytes.size() % kRecordSize != 0));
    require(result.repairNote.isEmpty());
    const QByteArray after = readFile(wordPath);
    require(after.startsWith(wordBytes));
    require(after.size() == wordBytes.size() + result.appended * kRecordSize);
    require(readFile(importPath) == importBytes);

    qsizetype next = wordBytes.size();
    for (qsizetype at = 0; at + kRecordSize <= importBytes.size(); at += kRecordSize) {
        TWort source;
        std::memcpy(&source, importBytes.constData() + at, sizeof source);
        if (source.Lektion != page)
            continue;
        require(next < after.size());
        TWort copied;
        std::memcpy(&copied, after.constData() + next, sizeof copied);
        next += kRecordSize;
        // Everything up to the learning record, and Eingegeben, as read.
        require(std::memcmp(&copied, &source, offsetof(TWort, Status)) == 0);
        require(std::memcmp(&copied.Eingegeben, &source.Eingegeben, sizeof(double)) == 0);
        require(copied.Status == 4 && copied.Ergebnis == 4 && copied.Durchgaenge == 0);
        require(copied.Richtig1 == 0 && copied.Richtig2 == 0 && copied.Richtig3 == 0
                && copied.Falsch == 0);
        for (double TWort::*stamp : {&TWort::Geuebt, &TWort::Gefragt, &TWort::RichtigAm,
                                     &TWort::TagMarke, &TWort::WocheMarke, &TWort::MonatMarke,
                                     &TWort::FehlerAm})
            require(std::memcmp(&(copied.*stamp), &source.Eingegeben, sizeof(double)) == 0);
    }
    require(next == after.size());
    return 0;
}
