/*
 * Checks the popup that shows how far the player is towards the rewards of one booster. It is set
 * up in three steps: the booster is chosen first, the level's goals are then filtered by it into
 * entries, and a game state finally turns the amounts into what remains. The fixture's goal list
 * mixes boosters and goal kinds to exercise that filter.
 */
#include "board_rig.h"
#include "core/graphic.h"
#include "game/common/game_state.h"
#include "game/common/goal.h"
#include "game/popups/progress_booster_popup.h"
#include "game/ui/booster_bar_rig.h"
#include "game/ui/goal_ui_element.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::BoosterType;
using Common::CandyColor;

std::vector<UI::GoalUiElement*> Entries(const ProgressBoosterPopup& popup) {
    std::vector<UI::GoalUiElement*> entries;
    // Children without a goal element are skipped, so the result holds goal entries alone, in the
    // order of the group.
    for (const auto& child : popup.goalGroup->Children()) {
        if (auto* entry = child->Find<UI::GoalUiElement>()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

class ProgressBoosterPopupTest : public ::testing::Test {
protected:
    ProgressBoosterPopupTest() {
        // Only the first and last goals hand out the magic wand. Between them lie a reward of
        // another booster and a plain collect goal in green, the colour of the first, which must
        // not be taken for a reward.
        goals.push_back(Testing::RewardGoal(BoosterType::MagicWand, CandyColor::Green, 10));
        goals.push_back(Testing::RewardGoal(BoosterType::AcornThief, CandyColor::Red, 6));
        auto collect = std::make_unique<Common::CollectCandyGoal>();
        collect->candyType = CandyColor::Green;
        collect->amount = 20;
        goals.push_back(std::move(collect));
        goals.push_back(Testing::RewardGoal(BoosterType::MagicWand, CandyColor::Blue, 5));
    }

    Testing::LevelPopupRig rig;
    Core::FamilyList<Common::Goal> goals;
};

TEST_F(ProgressBoosterPopupTest, ShowsTheRewardGoalsOfItsBoosterWithTheTallysProgress) {
    rig.manager->gameConfig.ingameBoosterAmount[BoosterType::MagicWand] = 2;
    Lab::FixedBoosterButton wand(BoosterType::MagicWand);
    Common::GameState state;
    // The tally stays below both targets, and the colours get different counts so that swapped
    // entries would show.
    state.AddCandy(CandyColor::Green, 7);
    state.AddCandy(CandyColor::Blue, 1);
    ProgressBoosterPopup* popup = rig.Open<ProgressBoosterPopup>([&](ProgressBoosterPopup& p) {
        // The order matters: SetGoals picks the goals of the booster already set, and UpdateGoals
        // can only change entries that SetGoals has made.
        p.SetBooster(wand);
        p.SetGoals(goals);
        p.UpdateGoals(state);
    });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->buyButton, &wand);
    EXPECT_EQ(popup->boosterAmountText->GetText(), "2");

    const std::vector<UI::GoalUiElement*> entries = Entries(*popup);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->currentGoal, goals[0].get());
    // Index 3 follows index 0 because the two goals in between do not match the booster.
    EXPECT_EQ(entries[1]->currentGoal, goals[3].get());
    // Each entry shows what is left to collect: 10 - 7 = 3 green and 5 - 1 = 4 blue.
    EXPECT_EQ(entries[0]->amountText->GetText(), "3");
    EXPECT_EQ(entries[1]->amountText->GetText(), "4");
    // The template only serves to make entries, so it must stay hidden or it would appear as one
    // more goal.
    EXPECT_FALSE(popup->goalTemplate->IsLiveSelf());
}

TEST_F(ProgressBoosterPopupTest, ABoosterNoGoalOfTheLevelHandsOutShowsNoEntry) {
    Lab::FixedBoosterButton bomb(BoosterType::Bomb);
    ProgressBoosterPopup* popup = rig.Open<ProgressBoosterPopup>([&](ProgressBoosterPopup& p) {
        p.SetBooster(bomb);
        p.SetGoals(goals);
    });
    ASSERT_NE(popup, nullptr);
    // None of the goals in the list rewards the bomb, so the popup still opens, but with an empty
    // list.
    EXPECT_TRUE(Entries(*popup).empty());
}

} // namespace
} // namespace Tessel::Game::Popups
