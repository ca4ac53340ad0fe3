// Turns the real time between displayed frames into whole engine steps of game time, 60 to a
// second, so the rules run exactly as fast as the wall clock whatever the display's rate.
#pragma once

#include "core/clock.h"

namespace Tessel::Platform::Frontend {

class FixedStepClock {
public:
    static constexpr int STEPS_PER_SECOND = 60;
    // The most steps one displayed frame runs, and the most real time kept for them: after a
    // stall (a dragged window, a busy machine) game time goes on where it stopped instead of
    // racing to catch up, so the rules never run faster than the wall clock.
    static constexpr int MAX_STEPS_PER_FRAME = 8;

    // Adds real time that has passed, keeping at most MAX_STEPS_PER_FRAME steps of it; negative
    // time (a clock going back) counts as none.
    void AddRealTime(Core::Microseconds elapsed);
    // The length of the next step if a whole one is due, else zero. Step lengths alternate
    // between 16666 and 16667 microseconds so that every 60 steps make exactly one second.
    Core::Microseconds NextStep() const;
    // Takes the due step off the accumulated time; call once for each step run.
    void ConsumeStep();
    // Real time accumulated and not yet run as steps.
    Core::Microseconds Pending() const { return pending_; }

private:
    Core::Microseconds pending_ = 0;
    long long steps_ = 0;
};

} // namespace Tessel::Platform::Frontend
