#include "reviewclock.h"

#include "datetime.h"

#include <ctime>

ReviewClock::ReviewClock() : m_start(datetime::now()), m_startMonotonic(monotonicDays()) {}

double ReviewClock::monotonicDays()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return (double(t.tv_sec) + double(t.tv_nsec) * 1e-9) / 86400.0;
}

double ReviewClock::now() const
{
    return m_start + (monotonicDays() - m_startMonotonic);
}
