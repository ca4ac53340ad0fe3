/*
 * Feeds pointer and key samples into a queue and checks how they are spread over engine steps.
 * Rules read the touch state once a step, so a press and its release must not land in the same
 * step, even when both arrived together. Each test pushes samples first and then calls Step, which
 * applies what is due and returns what a rule would have seen.
 */
#include "backends/frontend/touch_feed.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/text_field.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Frontend {
namespace {

struct Seen {
    bool pressed;
    bool held;
    bool released;
    float x;
};

class TouchFeedTest : public ::testing::Test {
protected:
    // Applies what is due before one step and records the touch the rules would read, then ends
    // the step as the engine does.
    Seen Step() {
        feed.BeforeStep(engine, nullptr);
        const Core::TouchState& touch = engine.touch;
        // Copied before the engine steps, since touch is a reference and its flags may change once
        // the step ends.
        const Seen seen{touch.pressed, touch.held, touch.released, touch.screenPosition.x};
        engine.Step(16667);
        return seen;
    }
    void Push(PointerPhase phase, float x,
              Core::PointerButton button = Core::PointerButton::Primary) {
        feed.Push({phase, button, {x, 100.0f}});
    }

    Core::Engine engine;
    TouchFeed feed;
};

// Four samples take three steps: the press alone at 10, both moves merged into the latest
// position, 30, and then the release. The fourth step finds the queue empty and shows no flags.
TEST_F(TouchFeedTest, AFlickWithinOneFrameIsSeenAsPressMoveAndReleaseInTurn) {
    Push(PointerPhase::Down, 10.0f);
    Push(PointerPhase::Move, 20.0f);
    Push(PointerPhase::Move, 30.0f);
    Push(PointerPhase::Up, 30.0f);

    const Seen press = Step();
    EXPECT_TRUE(press.pressed && press.held && !press.released);
    EXPECT_EQ(press.x, 10.0f);
    const Seen moved = Step();
    EXPECT_TRUE(!moved.pressed && moved.held && !moved.released);
    EXPECT_EQ(moved.x, 30.0f);
    const Seen lifted = Step();
    EXPECT_TRUE(!lifted.pressed && !lifted.held && lifted.released);
    EXPECT_EQ(lifted.x, 30.0f);
    const Seen idle = Step();
    EXPECT_TRUE(!idle.pressed && !idle.held && !idle.released);
}

TEST_F(TouchFeedTest, AClickShorterThanAStepStillPressesAndReleasesInSeparateSteps) {
    Push(PointerPhase::Down, 10.0f);
    Push(PointerPhase::Up, 10.0f);
    EXPECT_TRUE(Step().pressed);
    // The release waited in the queue while the first step took the press.
    const Seen second = Step();
    EXPECT_TRUE(second.released && !second.pressed);
}

TEST_F(TouchFeedTest, TheHeldTouchStaysHeldInStepsWithoutEventsAndOtherButtonsDoNotTouch) {
    Push(PointerPhase::Down, 5.0f);
    Step();
    EXPECT_TRUE(Step().held);
    Push(PointerPhase::Down, 50.0f, Core::PointerButton::Secondary);
    Push(PointerPhase::Up, 50.0f, Core::PointerButton::Secondary);
    // Both secondary samples are dropped without moving the touch, so x stays at 5 and not 50.
    const Seen other = Step();
    EXPECT_TRUE(other.held && !other.pressed && !other.released);
    EXPECT_EQ(other.x, 5.0f);
    // A stray release of a touch that never began is no release.
    Push(PointerPhase::Up, 5.0f);
    // The first Up ends the touch that began at 5. The second, pushed below, finds no touch to end
    // and must not set the flag again.
    EXPECT_TRUE(Step().released);
    Push(PointerPhase::Up, 5.0f);
    EXPECT_FALSE(Step().released);
}

TEST_F(TouchFeedTest, KeysReachTheFocusedFieldInTheirPlaceAfterTheTouchesBeforeThem) {
    // The node is local to the test, so it goes before the fixture's engine that it was built on.
    Core::Node field(engine, "Field");
    Core::TextField& input = field.Attach<Core::TextField>();
    input.textComponent = &field.CreateChild("Text").Attach<Core::Text>();
    // Key samples name no field, so the one to receive them must have focus before the steps run.
    input.Focus();
    Push(PointerPhase::Down, 10.0f);
    Push(PointerPhase::Up, 10.0f);
    feed.Push(KeySample{KeyAction::Type, "ab"});
    feed.Push(KeySample{KeyAction::Erase, {}});
    feed.Push(KeySample{KeyAction::Type, "c"});
    EXPECT_TRUE(Step().pressed);
    EXPECT_EQ(input.GetText(), "");
    EXPECT_TRUE(Step().released);
    EXPECT_EQ(input.GetText(), "");
    // The keys had to wait for the press and the release, one step each. All three are then
    // applied in this one step: "ab" is typed, the erase leaves "a", and "c" makes "ac".
    Step();
    EXPECT_EQ(input.GetText(), "ac");
}

} // namespace
} // namespace Tessel::Platform::Frontend
