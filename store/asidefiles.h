#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The old word file set aside by a replacement in two steps, for the moment
// between its steps ("vokabix2.dat.vorher-AbC123"): the recovery of that
// strategy. Such files are judged by what they hold, never by their file
// times: one that holds a word the word file lacks is never removed.
namespace asidefiles {

// The end of such a name: ".vorher-" and six letters or digits.
bool isAsideSuffix(QStringView suffix);
QStringList of(const QString &path);

// The old file's new name beside `path`, or nothing (errno set) when it could
// not be moved.
QString moveAside(const QString &path);

// Settles what a cut-off replacement left: where the file at `path` is
// missing, the aside file that is a whole word file with the newest records
// takes its name again. Aside files whose every word the word file holds are
// removed; the others stay, named in the returned sentence (empty when none
// stays). Throws FileError when the word file is missing and cannot be put
// back. Without `wordFile` (the settings) any aside file is whole and the
// last one made is put back.
QString settle(const QString &path, bool wordFile);

// True when the file at `path` is missing and an old one stands aside.
bool isCutOff(const QString &path);

} // namespace asidefiles
