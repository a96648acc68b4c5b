/*
 * Converts between QDateTime and days since 1899-12-30 in local time, whole days plus the fraction
 * of the day; now reads the test clock where one is set.
 */
#include "datetime.h"

#include <cmath>

namespace datetime {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
std::function<double()> testClock;
} // namespace

double fromDateTime(const QDateTime &local)
{
    const QDateTime t = local.toLocalTime();
    return double(kEpoch.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / kMsPerDay;
}

QDateTime toDateTime(double days)
{
    const double whole = std::floor(days);
    // The fraction is never negative: -0.25 gives day -1 plus 0.75 of a day, 18:00 on 1899-12-29.
    const auto ms = qint64(std::llround((days - whole) * kMsPerDay));
    return QDateTime(kEpoch.addDays(qint64(whole)), QTime(0, 0)).addMSecs(ms);
}

double now()
{
    return testClock ? testClock() : fromDateTime(QDateTime::currentDateTime());
}

void setNowForTesting(std::function<double()> clock)
{
    testClock = std::move(clock);
}

} // namespace datetime
