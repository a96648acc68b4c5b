#pragma once

// "Now" as a date/time double, cheap enough to be read for every score: the
// local date and time is read once, then carried on by the system's coarse
// monotonic clock (a few milliseconds fine, plenty for ages counted in days).
// A full reading of the local time costs microseconds, which a review of
// 100,000 words would feel.
class ReviewClock
{
public:
    ReviewClock();

    double now() const;

private:
    static double monotonicDays();

    double m_start;
    double m_startMonotonic;
};
