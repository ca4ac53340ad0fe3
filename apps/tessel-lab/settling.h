// Letting game time run until a board is at rest: from due event to due event, until nothing is
// moving and, while the level is in play, the player has a move. A board without a move waits
// for its reshuffle. Limits in game time and in steps keep a board that never rests from
// running forever.
#pragma once

#include "core/clock.h"

#include <limits>
#include <optional>

namespace Tessel::Lab {

class Settling {
public:
    static constexpr double CASCADE_LIMIT = 600.0;      // seconds of game time
    static constexpr double REGENERATION_LIMIT = 120.0; // seconds of game time
    // Engine steps one settling may take: a guard against events that keep falling due at the
    // same moment, which game time alone would never end.
    static constexpr long STEP_LIMIT = 2'000'000;
    // Game time never runs beyond this, however many waits ask for it: far past any level, and
    // far enough inside the clock's range that every timer started there still fits.
    static constexpr Core::Microseconds CLOCK_LIMIT =
        std::numeric_limits<Core::Microseconds>::max() / 4;

    // False when the board did not come to rest within the limits.
    bool Settle();

protected:
    ~Settling() = default;

    virtual Core::Microseconds Now() = 0;
    virtual std::optional<Core::Microseconds> NextDueTime() = 0;
    // One frame of `duration` on everything that runs.
    virtual void StepBy(Core::Microseconds duration) = 0;
    virtual bool IsQuiet() = 0;
    // Whether the board is in play, so that it must offer a move to be at rest.
    virtual bool IsInPlay() = 0;
    virtual bool HasUsableMove() = 0;

    // Jumps to the next due event, if there is one by `limit` and the step limit allows.
    bool StepToNextEvent(Core::Microseconds limit);
    // Runs every event due within `seconds` from now, then the rest of the time as one frame;
    // the clock stops at CLOCK_LIMIT.
    void Advance(double seconds);

private:
    long steps_ = 0; // steps of the settling under way
};

} // namespace Tessel::Lab
