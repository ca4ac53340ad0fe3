/*
 * Steps an engine by hand to check how the login bar fills over its set time, when its track is
 * visible and when the end is reported. Starting a fill replaces one under way, and resetting
 * empties the bar; in both cases the callback of the interrupted fill is dropped.
 */
#include "core/engine.h"
#include "core/node.h"
#include "game/ui/login_progress_bar.h"
#include "support/recording_log.h"

#include <gtest/gtest.h>

namespace Tessel::Game::UI {
namespace {

const Core::Microseconds FILL = Core::SecondsToMicroseconds(LoginProgressBar::FILL_TIME);
constexpr Core::Microseconds FRAME = 50'000;

class LoginProgressBarTest : public ::testing::Test {
protected:
    LoginProgressBarTest() : bar(root.Attach<LoginProgressBar>(engine)) {
        bar.track = &root.CreateChild("Track");
        bar.fillBar = &bar.track->CreateChild("Fill");
    }

    void StepFor(Core::Microseconds duration) {
        // Time passes in whole frames of 50 ms, so a duration that is not a multiple of it
        // overshoots by less than one frame.
        for (Core::Microseconds elapsed = 0; elapsed < duration; elapsed += FRAME) {
            engine.Step(FRAME);
        }
    }

    // The order of these members matters: the engine takes the log, the root node takes the
    // engine, and the bar is attached to the root in the constructor.
    Testing::RecordingLog log;
    Core::Engine engine{log};
    Core::Node root{engine, "ProgressBar"};
    LoginProgressBar& bar;
    int ends = 0;
};

TEST_F(LoginProgressBarTest, AFillRunsFromEmptyToFullInItsTimeAndReportsItsEndOnce) {
    bar.AnimateFill([this] { ++ends; });
    StepFor(FILL / 2);
    EXPECT_NEAR(bar.Fill(), 0.5f, 0.06f);
    EXPECT_FLOAT_EQ(bar.fillBar->localScale.x, bar.Fill());
    EXPECT_EQ(ends, 0);
    StepFor(FILL / 2);
    EXPECT_FLOAT_EQ(bar.Fill(), 1.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(bar.IsFilling());
    StepFor(FILL);
    EXPECT_EQ(ends, 1);
}

TEST_F(LoginProgressBarTest, TheBarShowsOnlyWhileItFillsSoThatNoEmptyBarShowsAtRest) {
    bar.ResetFill();
    EXPECT_FALSE(bar.track->IsLiveSelf());
    bar.AnimateFill();
    StepFor(FILL / 2);
    EXPECT_TRUE(bar.track->IsLiveSelf());
    bar.SetLabel("Invalid Email or Password");
    bar.ResetFill();
    EXPECT_FALSE(bar.track->IsLiveSelf()) << "a message shows without an empty bar under it";
    // The callback resets the bar from inside its own end, so the track must stay hidden after it
    // returns.
    bar.AnimateFill([this] { bar.ResetFill(); });
    StepFor(FILL * 2);
    EXPECT_FALSE(bar.track->IsLiveSelf());
}

TEST_F(LoginProgressBarTest, ANewFillReplacesTheOneUnderWayWhichNeverEnds) {
    int firstEnds = 0;
    bar.AnimateFill([&] { ++firstEnds; });
    engine.Advance(FILL / 2);
    bar.AnimateFill([this] { ++ends; });
    EXPECT_FLOAT_EQ(bar.Fill(), 0.0f);
    // A whole fill time passes here, enough for the first fill to have ended too if it were still
    // running.
    engine.Advance(FILL);
    EXPECT_EQ(firstEnds, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(LoginProgressBarTest, AnEndMayStartTheNextFill) {
    bar.AnimateFill([this] { bar.AnimateFill([this] { ++ends; }); });
    engine.Advance(FILL);
    // The next fill was started inside the callback of the first, so the bar must not mark itself
    // idle after calling it.
    EXPECT_TRUE(bar.IsFilling());
    EXPECT_EQ(ends, 0);
    engine.Advance(FILL);
    EXPECT_EQ(ends, 1);
}

TEST_F(LoginProgressBarTest, ResettingStopsTheFillWithoutReportingItsEnd) {
    bar.AnimateFill([this] { ++ends; });
    engine.Advance(FILL / 2);
    bar.ResetFill();
    EXPECT_FLOAT_EQ(bar.Fill(), 0.0f);
    EXPECT_FALSE(bar.IsFilling());
    engine.Advance(FILL);
    EXPECT_EQ(ends, 0);
}

} // namespace
} // namespace Tessel::Game::UI
