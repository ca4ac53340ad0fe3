/*
 * Checks the engine's tweens: moves of nodes, plain value tweens, their completion callbacks and
 * how they are killed. The tests start a tween, then move the engine's time with Step or Advance
 * and compare positions, collected values and completion times. Tween ends share the engine's
 * schedule with waiting sequences, so their order against each other is checked as well.
 */
#include "core/engine.h"
#include "core/node.h"
#include "core/tween.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Core {
namespace {

class TweenTest : public ::testing::Test {
protected:
    // Declared before the node so that it outlives it, as the node is built on the engine.
    Engine engine;
    Node node{engine, "piece"};
};

TEST_F(TweenTest, AMoveEndsAtItsDueTimeAtTheTargetAndThenCompletes) {
    Vector3 seenAtCompletion;
    Microseconds completedAt = -1;
    engine.GetTweens().Move(node, {2.0f, -4.0f, 0.0f}, 0.4, Easing::Linear, [&] {
        seenAtCompletion = node.Position();
        completedAt = engine.Now();
    });
    // A quarter of the 0.4 s has passed, so the node is a quarter of the way: 2 * 0.25 = 0.5 and
    // -4 * 0.25 = -1.
    engine.Step(SecondsToMicroseconds(0.1));
    EXPECT_FLOAT_EQ(node.Position().x, 0.5f);
    EXPECT_FLOAT_EQ(node.Position().y, -1.0f);
    // The advance goes well past the end, yet the callback sees the clock at 0.4 s and the node
    // already at its target.
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_EQ(completedAt, 400'000);
    EXPECT_EQ(seenAtCompletion, (Vector3{2.0f, -4.0f, 0.0f}));
}

TEST_F(TweenTest, AHiddenMoveSkipsOnlyTheValuesInBetween) {
    engine.SetPresentation(Presentation::Hidden);
    std::vector<float> values;
    Microseconds completedAt = -1;
    engine.GetTweens().Move(node, {2.0f, -4.0f, 0.0f}, 0.4, Easing::Linear,
                            [&] { completedAt = engine.Now(); });
    // Only moves skip their intermediate positions while hidden; a value tween still calls back,
    // since its caller may depend on the numbers.
    engine.GetTweens().Value(10.0f, 20.0f, 0.4, [&](float v) { values.push_back(v); });
    engine.Step(SecondsToMicroseconds(0.1));
    EXPECT_EQ(node.Position(), (Vector3{}));
    // Shown again, the move begun hidden still shows nothing in between.
    engine.SetPresentation(Presentation::Shown);
    engine.Step(SecondsToMicroseconds(0.1));
    EXPECT_EQ(node.Position(), (Vector3{}));
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_EQ(completedAt, 400'000);
    EXPECT_EQ(node.Position(), (Vector3{2.0f, -4.0f, 0.0f}));
    // The start value, then one value for each of the two steps at 0.1 s and 0.2 s, then the end;
    // the long advance adds nothing in between.
    EXPECT_EQ(values, (std::vector<float>{10.0f, 12.5f, 15.0f, 20.0f}));
}

TEST_F(TweenTest, EaseInQuadraticStartsSlow) {
    engine.GetTweens().Move(node, {4.0f, 0.0f, 0.0f}, 1.0, Easing::EaseInQuadratic);
    // Half of the time squared is 0.25, and a quarter of the distance of 4 is 1.
    engine.Step(SecondsToMicroseconds(0.5));
    EXPECT_FLOAT_EQ(node.Position().x, 1.0f);
}

TEST_F(TweenTest, AValueTweenHandsOutItsValuesAndItsEnd) {
    std::vector<float> values;
    engine.GetTweens().Value(10.0f, 20.0f, 1.0, [&](float v) { values.push_back(v); });
    engine.Step(SecondsToMicroseconds(0.25));
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_EQ(values, (std::vector<float>{10.0f, 12.5f, 20.0f}));
}

TEST_F(TweenTest, KillingByIdentifierStopsWithoutCompleting) {
    bool completed = false;
    Node other(engine, "other");
    engine.GetTweens().Move(node, {1.0f, 0.0f, 0.0f}, 0.2, Easing::Linear,
                            [&] { completed = true; });
    const TweenHandle kept = engine.GetTweens().Move(other, {1.0f, 0.0f, 0.0f}, 0.2);
    EXPECT_TRUE(engine.GetTweens().IsTweening(&node));
    // The node's address serves as the identifier, so the tween on the other node is left running.
    engine.GetTweens().Kill(&node);
    EXPECT_FALSE(engine.GetTweens().IsTweening(&node));
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_FALSE(completed);
    EXPECT_EQ(node.Position(), (Vector3{}));
    // This one is no longer running because it finished, as the other node's position at the
    // target shows.
    EXPECT_FALSE(engine.GetTweens().IsRunning(kept));
    EXPECT_EQ(other.Position(), (Vector3{1.0f, 0.0f, 0.0f}));
}

TEST_F(TweenTest, TweenEndsAndSequenceWakeUpsShareOneOrder) {
    // A tween ending at the same time as a wait that was scheduled earlier runs after it.
    struct Waiter {
        Engine& engine;
        std::vector<int>& order;
        Sequence Run() {
            co_await Wait(0.2);
            order.push_back(1);
        }
    };
    std::vector<int> order;
    // The sequence reads the waiter's members after it resumes, so the waiter is declared before
    // the owner and outlives it.
    Waiter waiter{engine, order};
    SequenceOwner owner(engine);
    owner.Start(waiter.Run());
    engine.GetTweens().Move(node, {1.0f, 0.0f, 0.0f}, 0.2, Easing::Linear,
                            [&] { order.push_back(2); });
    // Both fall due at 0.2 s within this single step, and equal times run in the order in which
    // they were scheduled.
    engine.Step(SecondsToMicroseconds(1.0));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileTweensRun) {
    // A value that starts another tween on each step, and one that kills itself at its end.
    int started = 0;
    Node other(engine, "other");
    TweenHandle selfKilling;
    // The first three calls each start a move, so new tweens are added while the running ones are
    // being worked through.
    engine.GetTweens().Value(0.0f, 1.0f, 1.0, [&](float) {
        if (started++ < 3) {
            engine.GetTweens().Move(other, {1.0f, 0.0f, 0.0f}, 0.5);
        }
    });
    // The handle is captured by reference because it is assigned only after Value returns. The
    // callback uses it at the exact end value 1, which comes later than that.
    selfKilling = engine.GetTweens().Value(0.0f, 1.0f, 0.5, [&](float value) {
        if (value == 1.0f) {
            engine.GetTweens().Kill(selfKilling);
        }
    });
    bool laterCompleted = false;
    // Six steps of 0.2 s reach 1.2 s, past the end of both value tweens and of the moves started
    // along the way.
    for (int i = 0; i < 6; ++i) {
        engine.Step(SecondsToMicroseconds(0.2));
    }
    engine.GetTweens().Value(
        0.0f, 1.0f, 0.1, [](float) {}, Easing::Linear, [&] { laterCompleted = true; });
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_TRUE(laterCompleted);
    // Nothing may stay scheduled, neither from the finished tweens nor from the one that killed
    // itself.
    EXPECT_FALSE(engine.NextDueTime().has_value());
}

TEST_F(TweenTest, ANodeThatGoesAwayTakesItsTweensWithIt) {
    bool completed = false;
    {
        // The node dies at the end of this block, before its tween is due; a tween left behind
        // would write to a node that no longer exists.
        Node doomed(engine, "doomed");
        engine.GetTweens().Move(doomed, {1.0f, 1.0f, 0.0f}, 0.4, Easing::Linear,
                                [&] { completed = true; });
    }
    engine.Advance(SecondsToMicroseconds(1.0));
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace Tessel::Core
