/*
 * Plays a small level through a whole session to test boosters: the bar, the mode in which a tile
 * is picked, and the pop-ups that come up when a booster cannot be used. Begin has to run first,
 * as the other helpers reach the scene, board and inventory through the session. Time moves only
 * when the session runs frames, so fades and board moves are followed by RunFor before their
 * result is read.
 */
#include "board_rig.h"
#include "core/animated_button.h"
#include "core/graphic.h"
#include "game/common/boosters_system.h"
#include "game/common/goal.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/buy_boosters_popup.h"
#include "game/popups/progress_booster_popup.h"
#include "game/scenes/game_scene.h"
#include "game/ui/booster_bar.h"
#include "game/ui/buy_booster_button.h"
#include "game/ui/fade_group.h"
#include "play_session.h"
#include "support/level_builder.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace Tessel::Game::Scenes {
namespace {

using Common::BoosterType;
using Common::CandyColor;

// Nothing on the board makes a line; swapping cells 1 and 5 would.
const std::vector<std::string> ROWS{
    "B G B O",
    "P B O P",
    "O P Y O",
    "Y O P Y",
};

// The score goal of a million and the fifty moves keep the level from ending while a test applies
// a booster or two.
Common::Level BoosterLevel() {
    Common::Level level = Testing::LevelFromRows(ROWS, Testing::ALL_COLORS);
    level.id = 3;
    level.limitType = Common::LimitType::Moves;
    level.limit = 50;
    level.score1 = 10;
    level.score2 = 20;
    level.score3 = 30;
    auto score = std::make_unique<Common::ReachScoreGoal>();
    score->score = 1'000'000;
    level.goals.push_back(std::move(score));
    auto reward = std::make_unique<Common::CollectableRewardGoal>();
    // The wand is earned by collecting green candies, which gives its bar button a goal element
    // and its progress pop-up an entry.
    reward->boosterReward = BoosterType::MagicWand;
    reward->candyType = CandyColor::Green;
    reward->amount = 30;
    level.goals.push_back(std::move(reward));
    for (BoosterType type :
         {BoosterType::Lollipop, BoosterType::Bomb, BoosterType::Switch, BoosterType::MagicWand}) {
        level.availableBoosters[type] = true;
    }
    return level;
}

template <class T>
T* Current(Lab::PlayClient& client) {
    // Gives null both when no pop-up is open and when the one on top has no component of type T,
    // so callers check the result before using it.
    Core::Popup* popup = client.Scene()->CurrentPopup();
    return popup ? popup->GetNode().Find<T>() : nullptr;
}

class GameSceneBoostersTest : public ::testing::Test {
protected:
    // Shared by the offline and the duel session, so the candies that refill the board are the
    // same on each run.
    static constexpr int SEED = 4;

    void Begin(bool duel = false) {
        session = duel ? Lab::PlaySession::Duel(TESSEL_TEST_ASSETS_DIR, {BoosterLevel(), SEED})
                       : Lab::PlaySession::Offline(TESSEL_TEST_ASSETS_DIR, {BoosterLevel(), SEED});
        // A failed ASSERT leaves only this helper; the test that called it would still go on.
        ASSERT_TRUE(session->Start());
    }
    Lab::PlayClient& A() { return session->A(); }
    GameScene& Scene() { return *A().Scene(); }
    Common::GameBoard& Board() { return *A().Board(); }
    Common::BoostersSystem& Inventory() {
        return Common::PuzzleMatchManager::instance->boostersSystem;
    }
    UI::BuyBoosterButton& BarButton(BoosterType type) {
        auto* bar = dynamic_cast<UI::BoosterBar*>(Scene().boosterBar);
        for (UI::BuyBoosterButton* button : bar->buttons) {
            // Buttons that are not live are passed over, so a match is one the player could press.
            if (button->GetNode().IsLiveSelf() && button->GetBoosterType() == type) {
                return *button;
            }
        }
        ADD_FAILURE() << "no button for " << Core::EnumName(type);
        // The failure is already recorded; a reference still has to be returned, so the first
        // button stands in.
        return *bar->buttons.front();
    }
    const UI::FadeGroup& PanelGroup() {
        return *Scene().ingameBoosterPanel->GetNode().Find<UI::FadeGroup>();
    }
    const UI::FadeGroup& TextGroup() {
        return *Scene().ingameBoosterText->GetNode().Find<UI::FadeGroup>();
    }
    void RunFor(double seconds) {
        // Runs whole frames until the session's clock reaches the end, so it may overshoot by part
        // of a frame.
        const Core::Microseconds end = session->Now() + Core::SecondsToMicroseconds(seconds);
        while (session->Now() < end) {
            session->Frame();
        }
    }
    void Tap(int cell) {
        // The callback lets the gesture run session frames while it is under way, so that the
        // input is processed.
        Lab::TapCell(A().GetEngine(), Board().GetTilePositions(), cell,
                     [this] { session->Frame(); });
    }

    std::unique_ptr<Lab::PlaySession> session;
};

TEST_F(GameSceneBoostersTest, TheBarShowsTheLevelsBoostersWithTheAmountsOwned) {
    Begin();
    // Added after the bar has been built, so the button must follow changes of the inventory.
    Inventory().IncreaseBoosters(BoosterType::Bomb, 2);
    EXPECT_EQ(BarButton(BoosterType::Bomb).amountText->GetText(), "2");
    // With no lollipop owned, the button offers more instead of an amount.
    EXPECT_TRUE(BarButton(BoosterType::Lollipop).moreGroup->IsLiveSelf());
    EXPECT_TRUE(BarButton(BoosterType::MagicWand).goalElement->IsLiveSelf());
}

TEST_F(GameSceneBoostersTest, BoosterModeFadesTheOverlayInThenOutAndBlocksTouchesOnlyWhenShown) {
    Begin();
    Lab::FixedBoosterButton bomb(BoosterType::Bomb);
    Scene().EnableBoosterMode(bomb);
    EXPECT_TRUE(Scene().boosterMode);
    EXPECT_EQ(Scene().currentBoosterButton, &bomb);
    EXPECT_EQ(Scene().ingameBoosterText->GetText(), "Select a tile for the bomb:");

    RunFor(0.2);
    // At 0.2 seconds the fade is around its middle. The overlay must not take touches yet,
    // although it is partly visible.
    EXPECT_GT(PanelGroup().GetAlpha(), 0.3f);
    EXPECT_LT(PanelGroup().GetAlpha(), 0.7f);
    EXPECT_FALSE(PanelGroup().BlocksTouches());
    // Brings the total to 0.45 seconds, by which the fade in must be complete.
    RunFor(0.25);
    EXPECT_FLOAT_EQ(PanelGroup().GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(TextGroup().GetAlpha(), 1.0f);
    EXPECT_TRUE(PanelGroup().BlocksTouches());
    EXPECT_TRUE(Scene().ingameBoosterPanel->raycastTarget);
    // The text lies over the board as well, but it never blocks, even when fully shown.
    EXPECT_FALSE(TextGroup().BlocksTouches());

    Scene().DisableBoosterMode();
    EXPECT_FALSE(Scene().boosterMode);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(PanelGroup().GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(Scene().ingameBoosterPanel->GetOpacity(), 0.0f);
    EXPECT_FLOAT_EQ(TextGroup().GetAlpha(), 0.0f);
    EXPECT_FALSE(PanelGroup().BlocksTouches());
    EXPECT_FALSE(Scene().ingameBoosterPanel->raycastTarget);
}

TEST_F(GameSceneBoostersTest, BoosterModeShowsACancelThatLeavesItWithoutApplyingTheBooster) {
    Begin();
    Lab::FixedBoosterButton bomb(BoosterType::Bomb);
    Core::Node* cancel = Scene().canvas->FindChild("IngameBoosterCancel");
    ASSERT_NE(cancel, nullptr);
    // Hidden until booster mode begins, then hidden again as soon as it is left.
    EXPECT_FALSE(cancel->IsLiveSelf());
    Scene().EnableBoosterMode(bomb);
    RunFor(0.5);
    ASSERT_TRUE(cancel->IsLiveSelf());
    cancel->Find<Core::AnimatedButton>()->onClick.Invoke();
    EXPECT_FALSE(Scene().boosterMode);
    EXPECT_FALSE(cancel->IsLiveSelf());
    RunFor(0.25);
    EXPECT_FLOAT_EQ(PanelGroup().GetAlpha(), 0.0f);
}

TEST_F(GameSceneBoostersTest, LeavingBoosterModeDuringTheFadeInStopsItAndAGoneOverlayStaysGone) {
    Begin();
    Lab::FixedBoosterButton bomb(BoosterType::Bomb);
    Scene().EnableBoosterMode(bomb);
    // Leaves the fade in unfinished, so that two opposite fades could compete.
    RunFor(0.1);
    Scene().DisableBoosterMode();
    // Long enough for the first fade to have reached full opacity if it had not been stopped.
    RunFor(0.5);
    EXPECT_FLOAT_EQ(PanelGroup().GetAlpha(), 0.0f);
    EXPECT_FALSE(PanelGroup().BlocksTouches());

    // The board leaves booster mode a second time when its booster message comes back.
    Scene().DisableBoosterMode();
    // One frame is enough to catch a fade out that starts again from full opacity and makes the
    // overlay flash.
    session->Frame();
    EXPECT_FLOAT_EQ(PanelGroup().GetAlpha(), 0.0f);
}

TEST_F(GameSceneBoostersTest, ATapInBoosterModeAppliesTheSelectedBoosterInsteadOfASwap) {
    Begin();
    // Two are owned, so the press enters booster mode instead of opening the shop, and one remains
    // afterwards.
    Inventory().IncreaseBoosters(BoosterType::Lollipop, 2);
    UI::BuyBoosterButton& lollipop = BarButton(BoosterType::Lollipop);
    lollipop.OnButtonPressed();
    ASSERT_TRUE(Scene().boosterMode);
    EXPECT_EQ(Scene().currentBoosterButton, &lollipop);
    // Cells are numbered row by row from zero, four to a row, so cell 5 is row 1, column 1.
    const Common::Tile* tapped = Board().GetTiles()[5]; // the blue at (1, 1)
    const int blues = Board().GetLocalGameState().collectedCandies.at(CandyColor::Blue);

    Tap(5);
    RunFor(2.0);

    EXPECT_FALSE(Scene().boosterMode);
    EXPECT_EQ(Inventory().GetNumBoosters(BoosterType::Lollipop), 1);
    EXPECT_EQ(lollipop.amountText->GetText(), "1");
    // Compares tile objects, not colors, so a new blue candy in the same cell would still count as
    // a change.
    EXPECT_NE(Board().GetTiles()[5], tapped);
    // Just the tapped blue is collected; a swap or a line of blues would add more.
    EXPECT_EQ(Board().GetLocalGameState().collectedCandies.at(CandyColor::Blue), blues + 1);
    EXPECT_EQ(Board().GetCurrentLimit(), 50); // no move used
}

TEST_F(GameSceneBoostersTest, TheSwitchBoosterReadsTheDragAsASwitchWithoutAnyTest) {
    Begin();
    Inventory().IncreaseBoosters(BoosterType::Switch, 1);
    BarButton(BoosterType::Switch).OnButtonPressed();
    ASSERT_TRUE(Scene().boosterMode);
    // Cells 10 and 11 are columns 2 and 3 of row 2, next to each other, as a switch needs.
    const Common::Tile* yellow = Board().GetTiles()[10];
    const Common::Tile* orange = Board().GetTiles()[11];

    // The yellow and the orange of the third row make no line when switched, which a swap
    // would refuse.
    Lab::DragAcross(A().GetEngine(), Board().GetTilePositions(), 10, 11,
                    [this] { session->Frame(); });
    RunFor(1.0);

    // The same two tile objects have changed places; nothing was removed or created on the way.
    EXPECT_EQ(Board().GetTiles()[10], orange);
    EXPECT_EQ(Board().GetTiles()[11], yellow);
    EXPECT_FALSE(Scene().boosterMode);
    EXPECT_EQ(Inventory().GetNumBoosters(BoosterType::Switch), 0);
}

TEST_F(GameSceneBoostersTest, ABoosterNoneOfWhichIsOwnedOpensTheShopForItsButton) {
    Begin();
    UI::BuyBoosterButton& bomb = BarButton(BoosterType::Bomb);
    // The inventory holds no bomb here, so the press leads to the shop and not to booster mode.
    bomb.OnButtonPressed();
    auto* shop = Current<Popups::BuyBoostersPopup>(A());
    ASSERT_NE(shop, nullptr);
    // The shop keeps the button it was opened from.
    EXPECT_EQ(shop->buyButton, &bomb);
    EXPECT_FALSE(Scene().boosterMode);
}

TEST_F(GameSceneBoostersTest, ABoosterPressedOutOfTurnOpensItsProgressPopupInstead) {
    Begin(true);
    // Picks the client that does not own the turn, whichever of the two that is.
    Lab::PlayClient& waiting = &session->Owner() == &session->A() ? *session->B() : session->A();
    Lab::FixedBoosterButton wand(BoosterType::MagicWand);
    waiting.Scene()->EnableBoosterMode(wand);

    EXPECT_FALSE(waiting.Scene()->boosterMode);
    auto* progress = Current<Popups::ProgressBoosterPopup>(waiting);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->buyButton, &wand);
    // The score goal is left out, which is why there is a single entry.
    EXPECT_EQ(progress->goalGroup->Children().size(), 1u); // the level's green reward
    EXPECT_FLOAT_EQ(
        waiting.Scene()->ingameBoosterPanel->GetNode().Find<UI::FadeGroup>()->GetAlpha(), 0.0f);
}

} // namespace
} // namespace Tessel::Game::Scenes
