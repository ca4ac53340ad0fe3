#include "backends/frontend/look_animator.h"
#include "core/popup.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace Tessel::Platform::Frontend {
namespace {

class LookAnimatorTest : public ::testing::Test {
protected:
    LookAnimatorTest() {
        engine.SetAnimationListener(&looks);
        animator = &node.Attach<Core::Animator>();
    }
    ~LookAnimatorTest() override { engine.SetAnimationListener(nullptr); }

    void After(double seconds) { engine.Advance(Core::SecondsToMicroseconds(seconds)); }
    // A frame in which the node is drawn.
    void Shown() { Shown(node); }
    void Shown(const Core::Node& drawn) {
        looks.BeginFrame();
        looks.MarkShown(drawn);
        looks.EndFrame();
    }
    // A frame in which nothing is drawn.
    void NothingShown() {
        looks.BeginFrame();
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
    After(0.2);
    Shown();
    EXPECT_EQ(looks.LookOf(node).scaleX, 1.0f);
    EXPECT_EQ(looks.LookOf(node).rotation, 0.0f);
}

TEST_F(LookAnimatorTest, AReleaseOrAResetEasesBackFromTheLookOfTheMoment) {
    struct Case {
        std::string start;
        double playing; // seconds before the ease back
        std::string back;
    };
    for (const Case& test :
         {Case{"Pressed", 0.05, "Unpressed"}, Case{"SuggestedMatch", 0.2, "Reset"}}) {
        SCOPED_TRACE(test.back);
        animator->SetTrigger(test.start);
        After(test.playing);
        Shown();
        const Look reached = looks.LookOf(node);
        ASSERT_NE(reached.scaleX, 1.0f);
        animator->SetTrigger(test.back);
        const Look first = looks.LookOf(node);
        EXPECT_FLOAT_EQ(first.scaleX, reached.scaleX);
        EXPECT_FLOAT_EQ(first.scaleY, reached.scaleY);
        EXPECT_FLOAT_EQ(first.rotation, reached.rotation);
        // Part of the way back, and no further along the animation it left.
        After(0.07);
        Shown();
        const float between = looks.LookOf(node).scaleX;
        EXPECT_GT(between, std::min(reached.scaleX, 1.0f));
        EXPECT_LT(between, std::max(reached.scaleX, 1.0f));
        After(0.2);
        Shown();
        EXPECT_EQ(looks.LookOf(node).scaleX, 1.0f);
        EXPECT_EQ(looks.LookOf(node).scaleY, 1.0f);
        EXPECT_EQ(looks.LookOf(node).rotation, 0.0f);
    }
}

class PopupLookTest : public LookAnimatorTest {
protected:
    PopupLookTest() {
        popupAnimator = &popupNode.Attach<Core::Animator>();
        popupNode.Attach<Core::Popup>();
    }

    Core::Node popupNode{engine, "Popup"};
    Core::Animator* popupAnimator = nullptr;
};

TEST_F(PopupLookTest, APopUpGrowsInOnceWhenItFirstShows) {
    looks.BeginFrame();
    looks.MarkShown(popupNode);
    looks.MarkShown(node);
    looks.EndFrame();
    EXPECT_NEAR(looks.LookOf(popupNode).scaleX, 0.7f, 0.01f);
    EXPECT_EQ(looks.LookOf(popupNode).opacity, 0.0f);
    // Only the pop-up opens; the node beside it that has an animator too stays plain.
    EXPECT_EQ(looks.LookOf(node).scaleX, 1.0f);
    Look last = looks.LookOf(popupNode);
    for (int frame = 0; frame < 30; ++frame) {
        After(1.0 / 60.0);
        Shown(popupNode);
        const Look now = looks.LookOf(popupNode);
        EXPECT_GE(now.scaleX, last.scaleX);
        EXPECT_GE(now.opacity, last.opacity);
        last = now;
    }
    EXPECT_EQ(last.scaleX, 1.0f);
    EXPECT_EQ(last.opacity, 1.0f);
    // Neither more frames nor a frame without it open it again.
    NothingShown();
    for (int frame = 0; frame < 10; ++frame) {
        After(1.0 / 60.0);
        Shown(popupNode);
        EXPECT_EQ(looks.LookOf(popupNode).scaleX, 1.0f);
        EXPECT_EQ(looks.LookOf(popupNode).opacity, 1.0f);
    }
}

TEST_F(PopupLookTest, APopUpClosedWhileOpeningClosesFromWhereItIs) {
    Shown(popupNode);
    After(0.1);
    Shown(popupNode);
    const Look opening = looks.LookOf(popupNode);
    ASSERT_GT(opening.opacity, 0.0f);
    ASSERT_LT(opening.opacity, 1.0f);
    popupAnimator->SetTrigger("Close");
    EXPECT_FLOAT_EQ(looks.LookOf(popupNode).scaleX, opening.scaleX);
    EXPECT_FLOAT_EQ(looks.LookOf(popupNode).opacity, opening.opacity);
    After(0.1);
    Shown(popupNode);
    EXPECT_LT(looks.LookOf(popupNode).scaleX, opening.scaleX);
    EXPECT_LT(looks.LookOf(popupNode).opacity, opening.opacity);
    After(1.0);
    Shown(popupNode);
    EXPECT_EQ(looks.LookOf(popupNode).opacity, 0.0f);

    // A pop-up closed before it ever shows goes from its plain look, without opening first.
    Core::Node closedAtOnce{engine, "Popup"};
    closedAtOnce.Attach<Core::Animator>().SetTrigger("Close");
    closedAtOnce.Attach<Core::Popup>();
    Shown(closedAtOnce);
    EXPECT_EQ(looks.LookOf(closedAtOnce).opacity, 1.0f);
    After(0.1);
    Shown(closedAtOnce);
    EXPECT_LT(looks.LookOf(closedAtOnce).opacity, 1.0f);
}

TEST_F(LookAnimatorTest, AKilledPieceLeavesAGhostWhereItWasDrawnThatFadesAway) {
    Core::Node board{engine, "Board"};
    board.localPosition = {2.0f, 3.0f, 0.0f};
    board.localScale = {2.0f, 2.0f, 1.0f};
    board.localRotation = 90.0f;
    Core::Node& piece = board.CreateChild("Piece");
    piece.localPosition = {1.0f, 0.0f, 0.0f};
    piece.sprite = {"Game/RedCandy", 0.8f, 0.6f};
    piece.color = {1.0f, 0.5f, 0.25f, 0.9f};
    piece.sortingOrder = 5;
    piece.maskInteraction = Core::MaskInteraction::VisibleInside;
    auto& pieceAnimator = piece.Attach<Core::Animator>();
    // Killed at the bottom of a press, which it is drawn with.
    pieceAnimator.SetTrigger("Pressed");
    After(0.1);
    const float pressed = looks.LookOf(piece).scaleX;
    ASSERT_LT(pressed, 0.95f);
    pieceAnimator.SetTrigger("Kill");
    piece.SetLive(false); // back to its pool

    std::vector<LookAnimator::GhostLook> ghosts = looks.Ghosts();
    ASSERT_EQ(ghosts.size(), 1u);
    const LookAnimator::Ghost& ghost = ghosts[0].ghost;
    EXPECT_EQ(ghost.sprite, "Game/RedCandy");
    // (1, 0) scaled by 2, turned a quarter, moved by (2, 3).
    EXPECT_NEAR(ghost.x, 2.0f, 1e-5f);
    EXPECT_NEAR(ghost.y, 5.0f, 1e-5f);
    EXPECT_EQ(ghost.width, 0.8f);
    EXPECT_EQ(ghost.height, 0.6f);
    EXPECT_NEAR(ghost.scaleX, 2.0f * pressed, 1e-5f);
    EXPECT_NEAR(ghost.scaleY, 2.0f * pressed, 1e-5f);
    EXPECT_NEAR(ghost.rotation, 90.0f, 1e-4f);
    EXPECT_EQ(ghost.color, piece.color);
    EXPECT_EQ(ghost.opacity, 1.0f);
    EXPECT_EQ(ghost.sortingOrder, 5);
    EXPECT_EQ(ghost.maskInteraction, Core::MaskInteraction::VisibleInside);
    EXPECT_EQ(ghost.start, engine.NowSeconds());
    EXPECT_EQ(ghosts[0].scale, 1.0f);
    EXPECT_EQ(ghosts[0].opacity, 1.0f);
    // The piece itself was not changed and comes back plain.
    EXPECT_EQ(piece.localScale.x, 1.0f);
    EXPECT_EQ(looks.LookOf(piece).scaleX, 1.0f);

    // Half way it is smaller and fainter, though its node is no longer drawn.
    After(LookAnimator::GHOST_TIME / 2.0);
    NothingShown();
    ghosts = looks.Ghosts();
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_LT(ghosts[0].scale, 1.0f);
    EXPECT_GT(ghosts[0].scale, 0.0f);
    EXPECT_LT(ghosts[0].opacity, 1.0f);
    EXPECT_GT(ghosts[0].opacity, 0.0f);
    After(LookAnimator::GHOST_TIME / 2.0 + 0.01);
    NothingShown();
    EXPECT_TRUE(looks.Ghosts().empty());
}

TEST_F(LookAnimatorTest, ANodeThatGoesUnshownForgetsItsAnimationAndItsBurst) {
    // A piece that returns to its pool mid-animation comes back plain when it is taken again.
    animator->SetTrigger("Falling");
    auto& particles = node.Attach<Core::ParticleSystem>();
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
} // namespace Tessel::Platform::Frontend
