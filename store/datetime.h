#pragma once

#include <QDateTime>

// Date/time values of the word file: days since 1899-12-30 00:00 local time,
// the time of day as the fraction, with milliseconds.
namespace datetime {

double fromDateTime(const QDateTime &local);
QDateTime toDateTime(double days);

// The one reading of "now" that every time stamp uses.
double now();

} // namespace datetime
