#pragma once

#include <QString>
#include <QStringList>

// The copies a sync tool leaves beside the word file when it was changed on
// two computers before they met again ("vokabix2.dat" stands for any word file):
//   vokabix2.sync-conflict-YYYYMMDD-HHMMSS-XXXXXXX.dat                  Syncthing
//   vokabix2 (conflicted copy YYYY-MM-DD HHMMSS).dat                     Nextcloud
//   vokabix2 (conflicted copy NAME YYYY-MM-DD HHMMSS).dat                Nextcloud
//   vokabix2 (NAME's conflicted copy YYYY-MM-DD).dat                     Dropbox
//   vokabix2 (Konfliktkopie von NAME YYYY-MM-DD).dat                     Dropbox
//   vokabix2_conflict-YYYYMMDD-HHMMSS.dat                                ownCloud
namespace conflictcopies {

// Names are compared without regard to case.
//
// True when `name` is a conflict copy's name of the word file named `wordFileName`.
bool isCopyName(const QString &name, const QString &wordFileName);

// The conflict copies beside the word file that are regular files (no
// folders, no links), as paths, in name order.
QStringList find(const QString &wordFilePath);

// Files beside the word file whose names look like a copy of it without
// being a sync tool's ("vokabix2 (1).dat", "vokabix2.dat.dat", "VOKABIX2.DAT"),
// as names in name order: they are named to the user, never merged unasked.
QStringList nearMisses(const QString &wordFilePath);

} // namespace conflictcopies
