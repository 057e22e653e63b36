#pragma once
// The windows' millisecond clock: a count modulo 2^32, so it wraps about every 49.7 days.
// Differences are taken as unsigned numbers, so a wrap between two readings is a short step.

#include <cmath>
#include <cstdint>

namespace plugkit
{

// trunc(seconds x 1000) modulo 2^32; values the clock cannot have (NaN, beyond 2^63 ms) give 0.
inline uint32_t clockMilliseconds(double seconds)
{
    const double ms = std::trunc(seconds * 1000.0);
    if (!(std::fabs(ms) < 9.0e18)) return 0;
    return uint32_t(uint64_t(int64_t(ms)));
}

// Seconds from clock reading `fromMs` to clock reading `toMs`.
inline double secondsBetween(uint32_t fromMs, uint32_t toMs)
{
    return double(uint32_t(toMs - fromMs)) * 0.001;
}

} // namespace plugkit
