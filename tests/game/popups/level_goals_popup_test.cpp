/*
 * Checks the popup that shows a level's goals before play: how long it stays, that it starts the
 * game once, and how it lays out collect and score goals. Small factories build goals into the
 * rig's level, and Open hands that list to the popup during set-up, so the list must be complete
 * before Open is called. Collect goals become entries in the goal group, while the score goes
 * either beside them or into an item of its own.
 */
#include "core/graphic.h"
#include "game/common/goal.h"
#include "game/popups/level_goals_popup.h"
#include "game/ui/goal_ui_element.h"
#include "support/level_popup_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

using Common::Goal;

std::unique_ptr<Goal> Score(int score) {
    auto goal = std::make_unique<Common::ReachScoreGoal>();
    goal->score = score;
    return goal;
}

std::unique_ptr<Goal> Candies(Common::CandyColor color, int amount) {
    auto goal = std::make_unique<Common::CollectCandyGoal>();
    goal->candyType = color;
    goal->amount = amount;
    return goal;
}

// A goal of this kind gets no entry in the popup, which the layout cases below use to tell it
// apart from the collect goals.
std::unique_ptr<Goal> Reward() {
    auto goal = std::make_unique<Common::CollectableRewardGoal>();
    goal->amount = 10;
    return goal;
}

class LevelGoalsPopupTest : public ::testing::Test {
protected:
    LevelGoalsPopup* Open() {
        // The goals are passed in the set-up callback, so the popup already has them by the time
        // the tests look at it.
        return rig.Open<LevelGoalsPopup>(
            [this](LevelGoalsPopup& popup) { popup.SetGoals(rig.level.goals); });
    }

    Testing::LevelPopupRig rig;
};

TEST_F(LevelGoalsPopupTest, ClosesAfterTwoPointFourSecondsAndThenStartsTheGameOnce) {
    rig.level.goals.push_back(Candies(Common::CandyColor::Red, 20));
    ASSERT_NE(Open(), nullptr);

    // Time is moved in microseconds to stop one short of the limit: for the 2.4 seconds in the
    // test's name that is 2,399,999, and the popup must still be open.
    rig.engine.Advance(Core::SecondsToMicroseconds(LevelGoalsPopup::SHOW_TIME) - 1);
    EXPECT_EQ(rig.scene->startGameCalls, 0);
    EXPECT_TRUE(rig.scene->HasOpenPopup());

    // The last microsecond reaches the limit, and both closing and starting the game must happen
    // within this same step.
    rig.engine.Advance(1);
    EXPECT_EQ(rig.scene->startGameCalls, 1);
    EXPECT_FALSE(rig.scene->HasOpenPopup());

    // More frames run to show that neither the end of the closing nor a repeated timer starts the
    // game a second time.
    rig.Frames(40);
    EXPECT_EQ(rig.scene->startGameCalls, 1);
}

TEST_F(LevelGoalsPopupTest, ShowsAnEntryForEachGoalToCollectAndTheScoreInTheItemThatFits) {
    struct Case {
        const char* name;
        std::function<void(Common::Level&)> goals;
        std::size_t entries;
        bool scoreGroupShown;
        bool scoreOnlyItemShown;
        std::string scoreText; // in the item shown
    };
    const std::vector<Case> cases{
        {"only a score", [](Common::Level& level) { level.goals.push_back(Score(3000)); }, 0, false,
         true, "3000"},
        {"a score among collect goals",
         [](Common::Level& level) {
             // The list mixes kinds on purpose. Two collect goals give two entries, and of the two
             // scores the first one, 3000, is shown; 9000 is passed over.
             level.goals.push_back(Candies(Common::CandyColor::Red, 20));
             level.goals.push_back(Score(3000));
             level.goals.push_back(Candies(Common::CandyColor::Blue, 15));
             level.goals.push_back(Score(9000));
         },
         2, true, false, "3000"},
        {"a score and a reward goal",
         [](Common::Level& level) {
             // The reward goal makes no entry, so the score counts as the only goal and goes into
             // the single item, even though the list holds two goals.
             level.goals.push_back(Reward());
             level.goals.push_back(Score(2500));
         },
         0, false, true, "2500"},
        {"no score",
         [](Common::Level& level) {
             // Without a score both score items stay hidden, and only the green candies make an
             // entry. The empty text is not compared, because the checks on it run only when an
             // item is shown.
             level.goals.push_back(Candies(Common::CandyColor::Green, 12));
             level.goals.push_back(Reward());
         },
         1, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is shared by all cases, so goals of the previous one would otherwise add to
        // the counts.
        rig.level.goals.clear();
        c.goals(rig.level);
        LevelGoalsPopup* popup = Open();
        ASSERT_NE(popup, nullptr);

        EXPECT_EQ(popup->goalGroup->Children().size(), c.entries);
        EXPECT_EQ(popup->scoreGoalGroup->IsLiveSelf(), c.scoreGroupShown);
        EXPECT_EQ(popup->scoreGoalOnlyItem->IsLiveSelf(), c.scoreOnlyItemShown);
        if (c.scoreGroupShown) {
            EXPECT_EQ(popup->scoreGoalAmountText->GetText(), c.scoreText);
        }
        if (c.scoreOnlyItemShown) {
            EXPECT_EQ(popup->scoreGoalOnlyItemText->GetText(), c.scoreText);
        }
        popup->Close();
        // Lets the closing finish before the next case changes the list and opens another popup.
        rig.Frames(20);
    }
}

TEST_F(LevelGoalsPopupTest, EachEntryShowsItsGoalOfTheLevelInListOrder) {
    rig.level.goals.push_back(Candies(Common::CandyColor::Red, 20));
    rig.level.goals.push_back(Score(3000));
    rig.level.goals.push_back(Candies(Common::CandyColor::Blue, 15));
    LevelGoalsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);

    const auto& entries = popup->goalGroup->Children();
    ASSERT_EQ(entries.size(), 2u);
    // The score at index 1 is skipped, so entry 0 stands for goal 0 and entry 1 for goal 2.
    // Matching by position in the level's list would pick the wrong goal.
    const std::vector<std::pair<const Goal*, std::string>> expected{
        {rig.level.goals[0].get(), "20"}, {rig.level.goals[2].get(), "15"}};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto* element = entries[i]->Find<UI::GoalUiElement>();
        ASSERT_NE(element, nullptr);
        // Checks the parents as well, since an entry cloned from a hidden template or placed in a
        // hidden group would not be seen.
        EXPECT_TRUE(entries[i]->IsLive());
        EXPECT_EQ(element->currentGoal, expected[i].first);
        EXPECT_EQ(element->amountText->GetText(), expected[i].second);
    }
}

} // namespace
} // namespace Tessel::Game::Popups
