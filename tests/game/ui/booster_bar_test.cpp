/*
 * Runs a real booster bar against made-up levels and checks what its buttons show. A level's
 * availableBoosters map and its goals go in through SetData, inventory counts come from the rig,
 * and UpdateBoosterGoals brings in the candies collected so far. The results are read back from
 * the buttons, their goal elements and the locks that stand in for unused buttons.
 */
#include "core/graphic.h"
#include "game/common/boosters_system.h"
#include "game/common/game_state.h"
#include "game/common/goal.h"
#include "game/common/level.h"
#include "game/ui/booster_bar_rig.h"
#include "game/ui/booster_icons.h"
#include "game/ui/buy_booster_button.h"
#include "game/ui/goal_ui_element.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Tessel::Game::UI {
namespace {

using Common::BoosterType;
using Common::CandyColor;

// The result of Find is dereferenced unchecked, so the button's goalElement node must carry a
// GoalUiElement. It works on a hidden goal element too, as the Bomb button below shows.
GoalUiElement& GoalOf(const BuyBoosterButton& button) {
    return *button.goalElement->Find<GoalUiElement>();
}

class BoosterBarTest : public ::testing::Test {
protected:
    // Its constructor has already sent the ready notification to the bar, so a test can call
    // SetData straight away.
    Testing::BoosterBarRig rig;
};

TEST_F(BoosterBarTest, ShowsTheFirstAllowedKindsInTypeOrderAsFarAsTheButtonsGo) {
    // The loop below indexes the buttons by the four expected kinds, so a shorter bar has to end
    // the test here.
    ASSERT_EQ(rig.bar.buttons.size(), 4u);
    Common::Level level;
    // Listed out of order, one of them switched off: six allowed kinds for four buttons.
    for (BoosterType type :
         {BoosterType::LollipopTemporary, BoosterType::MagicWand, BoosterType::Switch,
          BoosterType::Lollipop, BoosterType::AcornThief, BoosterType::ColorBombTemporary}) {
        level.availableBoosters[type] = true;
    }
    // The key is in the map but its value is false, so a bar that looked at the keys alone would
    // wrongly give Bomb a button.
    level.availableBoosters[BoosterType::Bomb] = false;
    // The stock is raised before SetData, so the Switch button has to show the 2 that is already
    // there when it gets its type.
    rig.Inventory().IncreaseBoosters(BoosterType::Switch, 2);

    rig.bar.SetData(level);

    // Type order decides, not the order of insertion. Of the six allowed kinds, AcornThief and
    // LollipopTemporary come too late in that order and get no button.
    const std::vector<BoosterType> shown{BoosterType::Lollipop, BoosterType::Switch,
                                         BoosterType::ColorBombTemporary, BoosterType::MagicWand};
    // ColorBombTemporary has no picture of its own here: it shares the one for the colour bomb.
    const std::vector<std::string_view> icons{BoosterIcons::LOLLIPOP, BoosterIcons::SWITCH,
                                              BoosterIcons::COLOR_BOMB, BoosterIcons::MAGIC_WAND};
    for (std::size_t j = 0; j < shown.size(); ++j) {
        SCOPED_TRACE(j);
        const BuyBoosterButton& button = *rig.bar.buttons[j];
        EXPECT_TRUE(button.GetNode().IsLiveSelf());
        EXPECT_EQ(button.GetBoosterType(), shown[j]);
        EXPECT_EQ(button.boosterImage->GetSprite().name, icons[j]);
        // A button and the lock at the same index stand for one slot, so showing the button has to
        // hide the lock.
        EXPECT_FALSE(rig.bar.lockedBoosters[j]->IsLiveSelf());
    }
    EXPECT_EQ(rig.bar.buttons[1]->amountText->GetText(), "2");
    // No Lollipop was added to the inventory, so its button shows the more sign instead of a
    // number.
    EXPECT_TRUE(rig.bar.buttons[0]->moreGroup->IsLiveSelf());
}

TEST_F(BoosterBarTest, ANewLevelLeavesNoButtonShowingAGoalOfTheLevelBefore) {
    Common::GameState state;
    state.Reset();
    {
        // Level and goal live only inside this block. A button that kept its pointer to the goal
        // past the next SetData would be left with a dangling one.
        auto first = std::make_unique<Common::Level>();
        first->availableBoosters[BoosterType::MagicWand] = true;
        auto reward = std::make_unique<Common::CollectableRewardGoal>();
        reward->boosterReward = BoosterType::MagicWand;
        reward->candyType = CandyColor::Red;
        reward->amount = 10;
        first->goals.push_back(std::move(reward));
        rig.bar.SetData(*first);
    }
    // The first level and its goals are gone; the next one allows the same booster without a
    // reward goal, so the refresh has nothing of the old level to read.
    Common::Level second;
    second.availableBoosters[BoosterType::MagicWand] = true;
    rig.bar.SetData(second);
    // Red is the colour the destroyed goal asked for, so a button still bound to it would read
    // freed memory to turn its 10 into a 6.
    state.AddCandy(CandyColor::Red, 4);
    rig.bar.UpdateBoosterGoals(state);
    EXPECT_TRUE(rig.bar.buttons[0]->GetNode().IsLiveSelf());
}

TEST_F(BoosterBarTest, HidesTheButtonsALevelDoesNotUseAndKeepsTheirLocks) {
    Common::Level first;
    // This level fills two buttons and the next one only the first, so the second button has to be
    // switched off again and not just left as it was.
    first.availableBoosters = {{BoosterType::Lollipop, true}, {BoosterType::Bomb, true}};
    rig.bar.SetData(first);
    Common::Level second;
    second.availableBoosters = {{BoosterType::ColorBomb, true}};
    rig.bar.SetData(second);

    EXPECT_EQ(rig.bar.buttons[0]->GetBoosterType(), BoosterType::ColorBomb);
    EXPECT_TRUE(rig.bar.buttons[0]->GetNode().IsLiveSelf());
    for (std::size_t j = 1; j < rig.bar.buttons.size(); ++j) {
        EXPECT_FALSE(rig.bar.buttons[j]->GetNode().IsLiveSelf()) << j;
    }
    // Neither level reaches the fourth slot, so nothing may have removed its lock.
    EXPECT_TRUE(rig.bar.lockedBoosters[3]->IsLiveSelf());
}

TEST_F(BoosterBarTest, TheRewardBoostersShowTheGoalThatWinsThemAndItsProgress) {
    Common::Level level;
    // By type order Bomb lands on button 0 and MagicWand on button 1.
    level.availableBoosters = {{BoosterType::Bomb, true}, {BoosterType::MagicWand, true}};
    // The three goals differ on purpose: AcornThief is not allowed in this level, MagicWand is
    // allowed and won by a goal, and Bomb is allowed but is not a kind that shows a goal. The wand
    // must therefore pick index 1, not simply the first goal.
    level.goals.push_back(Testing::RewardGoal(BoosterType::AcornThief, CandyColor::Red, 4));
    level.goals.push_back(Testing::RewardGoal(BoosterType::MagicWand, CandyColor::Green, 10));
    level.goals.push_back(Testing::RewardGoal(BoosterType::Bomb, CandyColor::Blue, 3));
    rig.bar.SetData(level);

    const BuyBoosterButton& bomb = *rig.bar.buttons[0];
    const BuyBoosterButton& wand = *rig.bar.buttons[1];
    EXPECT_FALSE(bomb.goalElement->IsLiveSelf());
    EXPECT_EQ(GoalOf(bomb).currentGoal, nullptr);
    ASSERT_TRUE(wand.goalElement->IsLiveSelf());
    EXPECT_EQ(GoalOf(wand).currentGoal, level.goals[1].get());
    EXPECT_EQ(GoalOf(wand).amountText->GetText(), "10");

    Common::GameState state;
    // Four Green take the wand's goal from 10 to 6. Three Blue would complete the Bomb goal, yet
    // the Bomb button has no goal bound and its amount stays at 0.
    state.AddCandy(CandyColor::Green, 4);
    state.AddCandy(CandyColor::Blue, 3);
    rig.bar.UpdateBoosterGoals(state);
    EXPECT_EQ(GoalOf(wand).amountText->GetText(), "6");
    EXPECT_EQ(GoalOf(bomb).currentAmount, 0);
}

TEST_F(BoosterBarTest, AButtonStartsWithItsGoalShownOnlyForTheBoostersALevelHandsOut) {
    // The rig's own bar is already started, so a second one is built under the same canvas to set
    // its types before start-up.
    BoosterBar& unstarted =
        BoosterBar::Build(*rig.popupRig.scene->canvas, rig.popupRig.sprites, rig.scene);
    const std::vector<BoosterType> types{BoosterType::Lollipop, BoosterType::ColorBomb,
                                         BoosterType::ColorBombTemporary, BoosterType::AcornThief};
    for (std::size_t j = 0; j < types.size(); ++j) {
        // The types must be in place before the ready notification, because that is when a button
        // settles whether its goal element shows.
        unstarted.buttons[j]->boosterType = types[j];
    }
    Core::NotifyReady(unstarted.GetNode());
    // Matches types by index: the bought kinds start hidden, the temporary bomb and the acorn
    // thief start shown.
    const std::vector<bool> shown{false, false, true, true};
    for (std::size_t j = 0; j < types.size(); ++j) {
        EXPECT_EQ(unstarted.buttons[j]->goalElement->IsLiveSelf(), shown[j]) << j;
    }
}

} // namespace
} // namespace Tessel::Game::UI
