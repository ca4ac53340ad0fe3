/*
 * Checks the timing of a button whose tap triggers an animation at once, runs its action 0.1 s
 * later and blocks further taps for 0.5 s. The tests move the engine's clock themselves, to a
 * point in time with AdvanceTo or by a span with Advance, so times can be compared exactly in
 * microseconds. Taps are delivered by calling the click handler directly, with no pointer or
 * layout involved.
 */
#include "core/animated_button.h"
#include "core/engine.h"
#include "core/node.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

class AnimatedButtonTest : public ::testing::Test {
protected:
    AnimatedButtonTest() {
        root.Attach<Animator>();
        button = &root.Attach<AnimatedButton>();
        // Stores the time and not just a count, so a test can check when the action ran as well as
        // how often.
        button->onClick.AddListener([this] { actions.push_back(engine.Now()); });
        button->OnReady();
    }

    void TapAt(double seconds, PointerButton pointerButton = PointerButton::Primary) {
        // The argument is a point on the engine's clock, not a delay, so the taps of one test are
        // given in rising order.
        engine.AdvanceTo(SecondsToMicroseconds(seconds));
        PointerEventData event;
        event.button = pointerButton;
        button->OnPointerClick(event);
    }

    // Declared before the root node, which is constructed with it.
    Engine engine;
    Node root{engine, "PlayButton"};
    AnimatedButton* button = nullptr;
    std::vector<Microseconds> actions;
};

TEST_F(AnimatedButtonTest,
       EachAcceptedTapRunsItsActionATenthOfASecondLaterAndBlocksForHalfASecond) {
    struct Case {
        std::vector<double> taps;          // seconds
        std::vector<Microseconds> actions; // when the action ran
    };
    // In the last case the tap at 1.0 blocks until 1.5 and the one at 1.2 is dropped. Had that one
    // restarted the block, it would last until 1.7 and swallow the tap at 1.6; instead that tap's
    // action runs at 1.7.
    const std::vector<Case> cases{
        {{1.0}, {1'100'000}},
        {{1.0, 1.3}, {1'100'000}},                 // the second tap within 0.5 s does nothing
        {{1.0, 1.499999}, {1'100'000}},            // nor one just before the block ends
        {{1.0, 1.5}, {1'100'000, 1'600'000}},      // the block has ended
        {{1.0, 1.2, 1.6}, {1'100'000, 1'700'000}}, // an ignored tap does not prolong the block
    };
    for (const Case& testCase : cases) {
        // A new engine for each case starts the clock afresh, so every case can begin with a tap
        // at 1.0.
        Engine caseEngine;
        Node object(caseEngine, "Button");
        object.Attach<Animator>();
        auto& caseButton = object.Attach<AnimatedButton>();
        caseButton.OnReady();
        std::vector<Microseconds> ran;
        caseButton.onClick.AddListener([&] { ran.push_back(caseEngine.Now()); });
        for (double tap : testCase.taps) {
            caseEngine.AdvanceTo(SecondsToMicroseconds(tap));
            caseButton.OnPointerClick({});
        }
        // Two more seconds let the last action run and would also expose an extra one.
        caseEngine.Advance(SecondsToMicroseconds(2.0));
        EXPECT_EQ(ran, testCase.actions)
            << "first tap at " << testCase.taps[0] << ", " << testCase.taps.size() << " taps";
        // A dropped tap must not animate either, so triggers and actions come out equal in number.
        EXPECT_EQ(object.Find<Animator>()->TriggerCount(),
                  static_cast<int>(testCase.actions.size()));
    }
}

TEST_F(AnimatedButtonTest, ATapFiresPressedAtOnceAndTheActionOnlyLater) {
    TapAt(1.0);
    EXPECT_EQ(root.Find<Animator>()->LastTrigger(), "Pressed");
    // Stops at 1.099 s, one millisecond before the action is due; the next step lands exactly on
    // 1.1 s.
    engine.Advance(SecondsToMicroseconds(0.099));
    EXPECT_TRUE(actions.empty());
    engine.Advance(SecondsToMicroseconds(0.001));
    EXPECT_EQ(actions, (std::vector<Microseconds>{1'100'000}));
}

TEST_F(AnimatedButtonTest, ANonInteractableButtonIgnoresTapsEntirely) {
    button->interactable = false;
    TapAt(1.0);
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(root.Find<Animator>()->TriggerCount(), 0);
    EXPECT_FALSE(button->blockInput);
    button->interactable = true; // and is not blocked when it becomes interactable again
    TapAt(2.0);
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(AnimatedButtonTest, OnlyThePrimaryButtonTaps) {
    TapAt(1.0, PointerButton::Secondary);
    TapAt(1.1, PointerButton::Middle);
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_TRUE(actions.empty());
    EXPECT_FALSE(button->blockInput);
}

TEST_F(AnimatedButtonTest, AnInactiveButtonIsBlockedButNeitherAnimatesNorActs) {
    root.SetLive(false);
    TapAt(1.0);
    // The tap still starts the block on an inactive node, and the block still runs out: one second
    // later it is lifted, with no action having run.
    EXPECT_TRUE(button->blockInput);
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(root.Find<Animator>()->TriggerCount(), 0);
    EXPECT_FALSE(button->blockInput);
}

TEST_F(AnimatedButtonTest, AnActionThatDestroysItsButtonRunsToItsEnd) {
    Node& panel = root.CreateChild("Popup");
    auto& closeButton = panel.CreateChild("CloseButton").Attach<AnimatedButton>();
    bool ranAfterDestroy = false;
    // The first listener destroys the node that holds the button while its listeners are still
    // being called. The second must run all the same, and closeButton must not be used after the
    // clock has moved on.
    closeButton.onClick.AddListener([&] { panel.Destroy(); });
    closeButton.onClick.AddListener([&] { ranAfterDestroy = true; });
    closeButton.OnPointerClick({});
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_TRUE(ranAfterDestroy);
    EXPECT_TRUE(root.Children().empty());
}

} // namespace
} // namespace Tessel::Core
