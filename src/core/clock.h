// Game time. Every engine keeps one virtual clock in whole microseconds; durations written in
// seconds are rounded to the nearest microsecond, so the same level resolves to the same board
// whatever the frame rate.
#pragma once

#include <cmath>
#include <cstdint>

namespace Tessel::Core {

using Microseconds = std::int64_t;

constexpr Microseconds MICROSECONDS_PER_SECOND = 1'000'000;

inline Microseconds SecondsToMicroseconds(double seconds) {
    return static_cast<Microseconds>(
        std::llround(seconds * static_cast<double>(MICROSECONDS_PER_SECOND)));
}

inline double MicrosecondsToSeconds(Microseconds time) {
    return static_cast<double>(time) / static_cast<double>(MICROSECONDS_PER_SECOND);
}

} // namespace Tessel::Core
