// Game time. Every engine keeps one virtual clock in whole microseconds; durations written in
// seconds are rounded to the nearest microsecond, so the same level resolves to the same board
// whatever the frame rate.
#pragma once

#include <cmath>
#include <cstdint>

namespace Tessel::Core {

using Microseconds = std::int64_t;

constexpr Microseconds MICROSECONDS_PER_SECOND = 1'000'000;

// Rounded to the nearest microsecond; kept within a century either way, so that adding it to the
// clock can never overflow.
inline Microseconds SecondsToMicroseconds(double seconds) {
    constexpr double LIMIT = 100.0 * 365.0 * 24.0 * 3600.0; // seconds
    if (!(seconds > -LIMIT)) {
        seconds = -LIMIT; // also for NaN
    } else if (seconds > LIMIT) {
        seconds = LIMIT;
    }
    return static_cast<Microseconds>(
        std::llround(seconds * static_cast<double>(MICROSECONDS_PER_SECOND)));
}

inline double MicrosecondsToSeconds(Microseconds time) {
    return static_cast<double>(time) / static_cast<double>(MICROSECONDS_PER_SECOND);
}

} // namespace Tessel::Core
