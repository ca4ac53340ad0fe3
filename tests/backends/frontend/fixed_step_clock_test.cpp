#include "backends/frontend/fixed_step_clock.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Frontend {
namespace {

// Runs every whole step the clock holds; the game time they make.
Core::Microseconds RunDueSteps(FixedStepClock& clock) {
    Core::Microseconds ran = 0;
    while (const Core::Microseconds step = clock.NextStep()) {
        ran += step;
        clock.ConsumeStep();
    }
    return ran;
}

TEST(FixedStepClockTest, SixtyStepsMakeExactlyOneSecondWhateverTheDisplayRate) {
    // Displays of 30, 60, 75 and 144 frames a second, and an uneven one.
    for (const Core::Microseconds frame : {33333, 16667, 13333, 6944, 21000}) {
        FixedStepClock clock;
        Core::Microseconds real = 0;
        Core::Microseconds game = 0;
        while (real < 10 * Core::MICROSECONDS_PER_SECOND) {
            clock.AddRealTime(frame);
            real += frame;
            game += RunDueSteps(clock);
            // Game time never runs ahead of real time, nor behind it by a whole step.
            ASSERT_LE(game, real);
            ASSERT_LT(real - game, 16667);
        }
        EXPECT_EQ(game + clock.Pending(), real) << "frame of " << frame << " microseconds";
    }
}

TEST(FixedStepClockTest, StepsAlternateSoThatEverySecondEndsOnTheSecond) {
    FixedStepClock clock;
    Core::Microseconds game = 0;
    int step = 0;
    // Two seconds of frames of a tenth of a second each.
    for (int frame = 0; frame < 20; ++frame) {
        clock.AddRealTime(Core::MICROSECONDS_PER_SECOND / 10);
        while (const Core::Microseconds length = clock.NextStep()) {
            ASSERT_TRUE(length == 16666 || length == 16667) << length;
            game += length;
            clock.ConsumeStep();
            if (++step % 60 == 0) {
                EXPECT_EQ(game, step / 60 * Core::MICROSECONDS_PER_SECOND);
            }
        }
    }
    EXPECT_EQ(step, 120);
    EXPECT_EQ(clock.Pending(), 0);
}

TEST(FixedStepClockTest, TimeShorterThanAStepWaitsAndAClockGoingBackAddsNothing) {
    FixedStepClock clock;
    clock.AddRealTime(10000);
    EXPECT_EQ(clock.NextStep(), 0);
    clock.AddRealTime(-50000);
    EXPECT_EQ(clock.Pending(), 10000);
    clock.AddRealTime(7000);
    EXPECT_EQ(clock.NextStep(), 16666);
}

TEST(FixedStepClockTest, AfterAStallGameTimeGoesOnInsteadOfRacingToCatchUp) {
    FixedStepClock clock;
    clock.AddRealTime(5 * Core::MICROSECONDS_PER_SECOND); // the window was dragged for 5 s
    int steps = 0;
    while (clock.NextStep() > 0) {
        clock.ConsumeStep();
        ++steps;
    }
    EXPECT_EQ(steps, FixedStepClock::MAX_STEPS_PER_FRAME);
    clock.AddRealTime(Core::MICROSECONDS_PER_SECOND / 60 + 1);
    EXPECT_GT(clock.NextStep(), 0) << "the next frame runs one step, as before the stall";
}

} // namespace
} // namespace Tessel::Platform::Frontend
