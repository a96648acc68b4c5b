/*
 * Carries the one local date/time reading from construction forward by the monotonic clock's
 * elapsed time, converted to days.
 */
#include "reviewclock.h"

#include "datetime.h"

#include <ctime>

ReviewClock::ReviewClock() : m_start(datetime::now()), m_startMonotonic(monotonicDays()) {}

double ReviewClock::monotonicDays()
{
    timespec t;
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
#else  // Windows: its monotonic clock is coarse already
    clock_gettime(CLOCK_MONOTONIC, &t);
#endif
    // Seconds are divided by 86400 to give days, e.g. 43200 s is 0.5.
    return (double(t.tv_sec) + double(t.tv_nsec) * 1e-9) / 86400.0;
}

double ReviewClock::now() const
{
    return m_start + (monotonicDays() - m_startMonotonic);
}
