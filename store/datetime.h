#pragma once

#include <QDateTime>

#include <functional>

// Date/time values of the word file: days since 1899-12-30 00:00 local time,
// the time of day as the fraction, with milliseconds.
namespace datetime {

double fromDateTime(const QDateTime &local);
QDateTime toDateTime(double days);

// The one reading of "now" that every time stamp uses.
double now();
// A clock of the caller's for the campaigns that repeat a change byte for
// byte; an empty one puts the system clock back.
void setNowForTesting(std::function<double()> clock);

} // namespace datetime
