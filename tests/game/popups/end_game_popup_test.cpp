/*
 * Checks the behaviour that the win and lose popups share through EndGamePopup: the level and
 * score texts, the goal list, replaying, and leaving for the map or the lobby. The fixture opens a
 * popup by path with a set-up callback that fills it; the tests then read its nodes or tap its
 * buttons and look at the rig's scene, store and warnings. Goal entries are copied from a separate
 * display node, so that node must be filled before SetGoals runs. Loops over both paths share one
 * rig, so state left by the first popup is still there for the second.
 */
#include "core/graphic.h"
#include "core/sprite_catalogue.h"
#include "game/common/goal.h"
#include "game/common/stored_keys.h"
#include "game/popups/end_game_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/win_popup.h"
#include "game/ui/goal_ui_element.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

// Tests that loop over these paths hold both popups to the same expectations. Each path has to
// yield an EndGamePopup, because that is the type Open asks the scene for.
const std::vector<std::string> END_POPUPS{Core::PopupPath<WinPopup>(),
                                          Core::PopupPath<LosePopup>()};

class EndGamePopupTest : public ::testing::Test {
protected:
    EndGamePopup* Open(const std::string& path,
                       const std::function<void(EndGamePopup&)>& setUp = {}) {
        return rig.scene->OpenPopup<EndGamePopup>(path, setUp);
    }

    // A goal entry of the level display for `goal`, met or not.
    void AddDisplayEntry(Common::Goal& goal, bool met) {
        // The entry is built the way a level display gets one: a clone of the template goes under
        // the group first, and only then is it announced as created and filled.
        Core::Node& entry = display.AddChild(entryTemplate->Clone());
        Core::NotifyCreated(entry);
        auto* element = entry.Find<UI::GoalUiElement>();
        // The element keeps the address of the goal, not a copy, which lets a test recognise an
        // entry by comparing currentGoal with the address of its own goal.
        element->Fill(&goal);
        if (met) {
            element->SetCompletedTick(true);
        }
    }

    // Declaration order matters here: the template and the display are built from the engine
    // inside the rig, and the template also from the sprites, so both of those must come first.
    // Destruction runs in reverse, so the nodes go before the engine they were built with.
    Testing::LevelPopupRig rig;
    Core::SpriteCatalogue sprites;
    std::unique_ptr<Core::Node> entryTemplate =
        UI::GoalUiElement::BuildTemplate(rig.engine, sprites);
    Core::Node display{rig.engine, "GoalGroup"}; // the level display's goal group
};

TEST_F(EndGamePopupTest, ShowsTheLevelAndTheScore) {
    for (const std::string& path : END_POPUPS) {
        EndGamePopup* popup = Open(path, [](EndGamePopup& opened) {
            opened.SetLevel(12);
            opened.SetScore(4350);
        });
        // The path is streamed into the checks because a failure inside the loop would not
        // otherwise tell which of the two popups broke.
        ASSERT_NE(popup, nullptr) << path;
        EXPECT_EQ(popup->levelText->GetText(), "Level 12") << path;
        EXPECT_EQ(popup->scoreText->GetText(), "4350") << path;
    }
}

TEST_F(EndGamePopupTest, CopiesTheDisplaysGoalEntriesWithATickForEachMetGoalAndACrossOtherwise) {
    Common::CollectCandyGoal red;
    red.amount = 20;
    Common::CollectCandyGoal blue;
    blue.amount = 15;
    // One met and one unmet goal put both the tick and the cross in a single list, so a popup that
    // gave every entry the same mark would fail.
    AddDisplayEntry(red, true);
    AddDisplayEntry(blue, false);

    EndGamePopup* popup = Open(Core::PopupPath<WinPopup>(),
                               [this](EndGamePopup& opened) { opened.SetGoals(&display); });
    ASSERT_NE(popup, nullptr);

    // The score-only text is for levels without goal entries, so it has to stay hidden as soon as
    // the display holds one.
    EXPECT_FALSE(popup->scoreOnlyReachedText->IsLiveSelf());
    const auto& copies = popup->goalGroup->Children();
    ASSERT_EQ(copies.size(), 2u);
    const std::vector<std::pair<const Common::Goal*, bool>> expected{{&red, true}, {&blue, false}};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        const auto* copy = copies[i]->Find<UI::GoalUiElement>();
        ASSERT_NE(copy, nullptr);
        // Comparing addresses shows that the copy still refers to the level's own goal and that
        // the order of the display is kept: red first, then blue.
        EXPECT_EQ(copy->currentGoal, expected[i].first);
        EXPECT_EQ(copy->IsCompleted(), expected[i].second);
        // Exactly one of the two marks shows: for red the tick is live and the cross is not, for
        // blue the reverse. The amount is hidden in both cases, since the mark replaces it.
        EXPECT_EQ(copy->tickImage->GetNode().IsLiveSelf(), expected[i].second);
        EXPECT_EQ(copy->crossImage->GetNode().IsLiveSelf(), !expected[i].second);
        EXPECT_FALSE(copy->amountObject->IsLiveSelf());
    }
    // The display's own entries are left as they were.
    const auto* unmet = display.Children()[1]->Find<UI::GoalUiElement>();
    // The cross and the hidden amount belong to the copy alone. If SetGoals worked on the
    // display's nodes instead of clones, the unmet entry would show a cross here.
    EXPECT_FALSE(unmet->crossImage->GetNode().IsLiveSelf());
    EXPECT_TRUE(unmet->amountObject->IsLiveSelf());
}

TEST_F(EndGamePopupTest, ShowsTheScoreOnlyTextWithTheScoreToReachWhenTheDisplayHasNoGoalEntries) {
    Core::FamilyList<Common::Goal> goals;
    // The display stays empty in this test, so the score goal reaches the popup only through
    // SetScoreGoal, which looks it up in the level's goal list.
    goals.push_back(std::make_unique<Common::ReachScoreGoal>());
    static_cast<Common::ReachScoreGoal&>(*goals.back()).score = 3000;
    for (const std::string& path : END_POPUPS) {
        EndGamePopup* popup = Open(path, [&](EndGamePopup& opened) {
            opened.SetGoals(&display);
            opened.SetScoreGoal(goals);
        });
        ASSERT_NE(popup, nullptr) << path;
        EXPECT_TRUE(popup->scoreOnlyReachedText->IsLiveSelf()) << path;
        EXPECT_TRUE(popup->goalGroup->Children().empty()) << path;
        // The words name the score, and the score itself shows under them.
        ASSERT_NE(popup->scoreGoalAmountText, nullptr) << path;
        EXPECT_EQ(popup->scoreGoalAmountText->GetText(), "3000") << path;
        // IsLive is asked here rather than IsLiveSelf, so that a text sitting under a hidden
        // parent does not pass as shown.
        EXPECT_TRUE(popup->scoreGoalAmountText->GetNode().IsLive()) << path;
    }
}

TEST_F(EndGamePopupTest, ReplayingWithLivesLeftRestartsTheLevelAndClosesWithoutTakingALife) {
    for (const std::string& path : END_POPUPS) {
        // The scene outlives each turn of the loop, so without this reset the second popup would
        // be checked against a count of 2.
        rig.scene->restartGameCalls = 0;
        EndGamePopup* popup = Open(path);
        ASSERT_NE(popup, nullptr) << path;
        rig.Tap(popup->GetNode(), "ReplayButton");

        EXPECT_EQ(rig.scene->restartGameCalls, 1) << path;
        EXPECT_FALSE(rig.scene->HasOpenPopup()) << path;
        // The rig starts with 5 lives, and replaying must leave that number alone.
        EXPECT_EQ(rig.store.GetInt(Common::StoredKeys::NUM_LIVES), 5) << path;
        // The popup no longer counts as open at this point, but its closing may still be running,
        // so some frames pass before the next one opens on the same scene.
        rig.Frames(20);
    }
}

TEST_F(EndGamePopupTest, ReplayingWithoutLivesOpensTheLivesShopOverThePopup) {
    rig.RegisterStandIn("BuyLivesPopup");
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_LIVES, 0), Platform::StoreResult::Written);
    EndGamePopup* popup = Open(Core::PopupPath<LosePopup>());
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ReplayButton");

    EXPECT_EQ(rig.scene->restartGameCalls, 0);
    ASSERT_EQ(rig.scene->currentPopups.size(), 2u);
    // The end popup stays at the bottom of the stack with the shop above it, so the player returns
    // to it when the shop closes.
    EXPECT_EQ(rig.scene->currentPopups[0].Get(), &popup->GetNode());
    EXPECT_EQ(rig.scene->CurrentPopup()->GetNode().name, "BuyLivesPopup");
}

TEST_F(EndGamePopupTest, ReplayingWithoutLivesAndNoLivesShopWarnsAndKeepsThePopup) {
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::NUM_LIVES, 0), Platform::StoreResult::Written);
    EndGamePopup* popup = Open(Core::PopupPath<WinPopup>());
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ReplayButton");

    EXPECT_EQ(rig.scene->restartGameCalls, 0);
    // With no shop to open, the popup must remain the current one; otherwise the player would be
    // left without any button to go on with.
    EXPECT_EQ(rig.scene->CurrentPopup(), popup);
    EXPECT_TRUE(rig.HasWarning());
}

TEST(EndGamePopupLeavingTest, TheLevelMapButtonNamesAndLeadsToTheMapOfflineAndTheLobbyAfterADuel) {
    struct Case {
        std::string path;
        bool offline;
        std::string label;
        std::string scene;
    };
    const std::vector<Case> cases{
        {Core::PopupPath<WinPopup>(), true, "Map", "LevelScene"},
        {Core::PopupPath<WinPopup>(), false, "Lobby", "MultiplayerScene"},
        {Core::PopupPath<LosePopup>(), true, "Map", "LevelScene"},
        {Core::PopupPath<LosePopup>(), false, "Lobby", "MultiplayerScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.offline ? " offline" : " online"));
        // Tapping the button leaves the level scene, so every case needs a rig of its own rather
        // than a popup reopened on a scene that has gone.
        Testing::LevelPopupRig rig;
        // The mode is set before opening because the label is read straight after the popup opens,
        // with no frames run in between.
        rig.room.offline = c.offline;
        EndGamePopup* popup = rig.scene->OpenPopup<EndGamePopup>(c.path);
        ASSERT_NE(popup, nullptr);
        const Core::Node* button = popup->GetNode().FindChild("LevelMapButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->FindChild("Label")->Find<Core::Text>()->GetText(), c.label);
        rig.Tap(popup->GetNode(), "LevelMapButton");
        // The change of scene is not immediate; the frames give it time to finish before the name
        // of the current scene is read.
        rig.Frames(40);
        EXPECT_EQ(rig.scenes.CurrentSceneName(), c.scene);
    }
}

} // namespace
} // namespace Tessel::Game::Popups
