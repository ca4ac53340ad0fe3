#include "platform/sdl/look_animator.h"

#include <gtest/gtest.h>

namespace Tessel::Platform::Sdl {
namespace {

class LookAnimatorTest : public ::testing::Test {
protected:
    LookAnimatorTest() {
        engine.SetAnimationListener(&looks);
        animator = &node.AddComponent<Core::Animator>();
    }
    ~LookAnimatorTest() override { engine.SetAnimationListener(nullptr); }

    void After(double seconds) { engine.Advance(Core::SecondsToMicroseconds(seconds)); }
    // A frame in which the node is drawn.
    void Shown() {
        looks.BeginFrame();
        looks.MarkShown(node);
        looks.EndFrame();
    }

    Core::Engine engine;
    LookAnimator looks{engine};
    Core::Node node{engine, "Piece"};
    Core::Animator* animator = nullptr;
};

TEST_F(LookAnimatorTest, APressDipsTheScaleAndComesBackToThePlainLook) {
    animator->SetTrigger("Pressed");
    After(0.1);
    EXPECT_LT(looks.LookOf(node).scaleX, 0.95f);
    After(0.15);
    Shown();
    EXPECT_EQ(looks.LookOf(node).scaleX, 1.0f);
}

TEST_F(LookAnimatorTest, TheHintPulsesUntilItIsReset) {
    animator->SetTrigger("SuggestedMatch");
    float smallest = 2.0f;
    float largest = 0.0f;
    for (int frame = 0; frame < 120; ++frame) {
        After(1.0 / 60.0);
        Shown();
        smallest = std::min(smallest, looks.LookOf(node).scaleX);
        largest = std::max(largest, looks.LookOf(node).scaleX);
    }
    EXPECT_LT(smallest, 0.95f);
    EXPECT_GT(largest, 1.05f);
    animator->SetTrigger("Reset");
    EXPECT_EQ(looks.LookOf(node).scaleX, 1.0f);
    EXPECT_EQ(looks.LookOf(node).rotation, 0.0f);
}

TEST_F(LookAnimatorTest, ANodeThatGoesUnshownForgetsItsAnimationAndItsBurst) {
    // A piece that returns to its pool mid-animation comes back plain when it is taken again.
    animator->SetTrigger("Falling");
    auto& particles = node.AddComponent<Core::ParticleSystem>();
    particles.Play();
    After(0.1);
    EXPECT_NE(looks.LookOf(node).scaleY, 1.0f);
    EXPECT_NEAR(looks.BurstAge(node), 0.1, 1e-6);
    looks.BeginFrame();
    looks.EndFrame();
    EXPECT_EQ(looks.LookOf(node).scaleY, 1.0f);
    // Seen again, an effect starts its burst afresh, and a burst ends after its time.
    EXPECT_EQ(looks.BurstAge(node), 0.0);
    After(LookAnimator::BURST_TIME + 0.1);
    EXPECT_LT(looks.BurstAge(node), 0.0);
    // Starting the particles again starts another burst.
    particles.Play();
    EXPECT_EQ(looks.BurstAge(node), 0.0);
}

TEST_F(LookAnimatorTest, AClosingPopUpStaysFadedOutUntilItIsGone) {
    animator->SetTrigger("Close");
    After(1.0);
    Shown();
    EXPECT_EQ(looks.LookOf(node).opacity, 0.0f);
    // The trigger changed nothing of the node itself.
    EXPECT_EQ(node.color.a, 1.0f);
    EXPECT_EQ(node.localScale.x, 1.0f);
}

} // namespace
} // namespace Tessel::Platform::Sdl
