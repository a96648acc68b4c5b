#pragma once

#include <QByteArray>
#include <QString>

// Conflict copies that were merged but could not be moved into "Sicherungen":
// their fingerprints (size and SHA-1 of the bytes) in a list in the user's
// cache folder, so that such a copy is never merged a second time, into a word
// file the pupil has changed since (a deleted word would come back).
namespace mergedcopies {

QByteArray fingerprintOf(const QByteArray &bytes);
QString listPath();
// True when a copy of these bytes was merged before (hashed only where the
// list holds a fingerprint of their size).
bool known(const QByteArray &copy);
// Adds their fingerprint to the list, put on the disk; false when that failed.
bool remember(const QByteArray &copy);

} // namespace mergedcopies
