/*
 * Derives each step's length from the running step count, so rounding never adds up. A caller adds
 * real time, then runs and consumes steps until NextStep gives zero.
 */
#include "backends/frontend/fixed_step_clock.h"

#include <algorithm>

namespace Tessel::Platform::Frontend {

namespace {

// Where step `index` begins, in microseconds of game time since the first step.
Core::Microseconds StepStart(long long index) {
    // Multiplying before dividing keeps the fraction: steps begin at 0, 16666, 33333 and 50000.
    return index * Core::MICROSECONDS_PER_SECOND / FixedStepClock::STEPS_PER_SECOND;
}

} // namespace

void FixedStepClock::AddRealTime(Core::Microseconds elapsed) {
    if (elapsed > 0) {
        pending_ = std::min(pending_ + elapsed,
                            StepStart(steps_ + MAX_STEPS_PER_FRAME) - StepStart(steps_));
    }
}

Core::Microseconds FixedStepClock::NextStep() const {
    const Core::Microseconds length = StepStart(steps_ + 1) - StepStart(steps_);
    return pending_ >= length ? length : 0;
}

void FixedStepClock::ConsumeStep() {
    const Core::Microseconds length = StepStart(steps_ + 1) - StepStart(steps_);
    pending_ -= length;
    ++steps_;
}

} // namespace Tessel::Platform::Frontend
