/*
 * Moves game time from one due event to the next, either up to a given moment (Advance) or until
 * the board rests (Settle), through the clock and board hooks of the derived class.
 */
#include "settling.h"

#include <algorithm>

namespace Tessel::Lab {

bool Settling::StepToNextEvent(Core::Microseconds limit) {
    const std::optional<Core::Microseconds> next = NextDueTime();
    if (!next || *next > limit || ++steps_ > STEP_LIMIT) {
        return false;
    }
    // An event already overdue gets a frame of length 0, never a negative one.
    StepBy(std::max<Core::Microseconds>(*next - Now(), 0));
    return true;
}

void Settling::Advance(double seconds) {
    const Core::Microseconds now = Now();
    // Clamped before it is added, so a huge wait cannot overflow the clock.
    const Core::Microseconds target =
        now + std::clamp(Core::SecondsToMicroseconds(seconds), Core::Microseconds{0},
                         std::max(CLOCK_LIMIT - now, Core::Microseconds{0}));
    while (StepToNextEvent(target)) {
    }
    StepBy(target - Now());
}

bool Settling::Settle() {
    steps_ = 0;
    const Core::Microseconds cascadeLimit = Now() + Core::SecondsToMicroseconds(CASCADE_LIMIT);
    std::optional<Core::Microseconds> regenerationLimit;
    while (true) {
        if (IsQuiet()) {
            if (!IsInPlay() || HasUsableMove()) {
                return true;
            }
            // No move left: the hint's wait runs out and the board regenerates itself.
            if (!regenerationLimit) {
                // Set once, so repeated reshuffles share one limit.
                regenerationLimit = Now() + Core::SecondsToMicroseconds(REGENERATION_LIMIT);
            }
            if (!StepToNextEvent(*regenerationLimit)) {
                return false;
            }
        } else if (!StepToNextEvent(cascadeLimit)) {
            return false;
        }
    }
}

} // namespace Tessel::Lab
