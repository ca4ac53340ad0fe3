/*
 * Opens the start pop-up of a level over the level map and checks what it shows and where its
 * buttons lead. Each test writes a level file from JSON goals, loads the map and lets the pop-up
 * read the file while it opens. The layout follows from the mix of goals, the stars come from the
 * store, and a file that cannot be read leaves an error alert in the pop-up's place.
 */
#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "game/common/stored_keys.h"
#include "game/popups/start_game_popup.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace Tessel::Game::Popups {
namespace {

// The goals are JSON objects whose "$type" selects the kind of goal to build. Tests join them with
// commas to make up a level's list.
constexpr const char* SCORE_GOAL =
    R"({"$type": "Tessel.Game.Common.ReachScoreGoal", "score": 500})";
constexpr const char* CANDY_GOAL =
    R"({"$type": "Tessel.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 10})";
constexpr const char* REWARD_GOAL = R"({"$type": "Tessel.Game.Common.CollectableRewardGoal",
    "amount": 2, "boosterReward": "MagicWand"})";

// Opens the start pop-up of level 1 with those goals over the level map.
StartGamePopup* OpenLevel(Testing::MetaSceneRig& rig, const std::string& goals) {
    // The file has to exist before the pop-up opens, because LoadLevelData reads it inside the
    // opening callback. When that reading fails, OpenPopup returns null.
    rig.WriteLevel(1, "[" + goals + "]");
    rig.Load(Scenes::LevelScene::SCENE_NAME);
    return rig.Scene()->OpenPopup<StartGamePopup>(
        Core::PopupPath<StartGamePopup>(), [](StartGamePopup& popup) { popup.LoadLevelData(1); });
}

int GoalEntries(const StartGamePopup& popup) {
    // Converted to int so that it compares with the signed counts in the test table.
    return static_cast<int>(popup.goalGroup->Children().size());
}

TEST(StartGamePopupTest, TheScoreIsShownWhereItsRoleInTheLevelPutsIt) {
    struct Case {
        const char* name;
        std::string goals;
        bool scoreGroup;
        bool scoreOnlyItem;
        bool playAtScorePosition;
        int entries;
    };
    const std::string score = SCORE_GOAL;
    const std::string candy = CANDY_GOAL;
    const std::string reward = REWARD_GOAL;
    // A reward goal neither adds an entry nor counts as company for the score. Score with reward
    // therefore looks like score alone, while candy with reward gives one entry, the candy's.
    const Case cases[] = {
        {"score only", score, false, true, false, 0},
        {"score beside a reward goal", score + "," + reward, false, true, false, 0},
        {"score and a candy goal", candy + "," + score, true, false, true, 1},
        {"no score goal", candy + "," + reward, false, false, false, 1},
    };
    for (const Case& test : cases) {
        // A rig of its own for each case, so that no pop-up or level file carries over from the
        // case before.
        Testing::MetaSceneRig rig;
        StartGamePopup* popup = OpenLevel(rig, test.goals);
        ASSERT_NE(popup, nullptr) << test.name;
        EXPECT_EQ(popup->scoreGoalGroup->IsLiveSelf(), test.scoreGroup) << test.name;
        EXPECT_EQ(popup->scoreGoalOnlyItem->IsLiveSelf(), test.scoreOnlyItem) << test.name;
        EXPECT_EQ(GoalEntries(*popup), test.entries) << test.name;
        // The play button has two configured places, and it takes the score one only when the
        // score group is shown beside other goals.
        const Core::Vector2 play = popup->playButton->GetNode().Find<Core::RectLayout>()->offset;
        EXPECT_EQ(play, test.playAtScorePosition ? popup->playButtonPositionScore
                                                 : popup->playButtonPositionNoScore)
            << test.name;
    }
}

TEST(StartGamePopupTest, ItShowsTheLevelAndTheStarsEarnedSoFar) {
    Testing::MetaSceneRig rig;
    // Stored before the pop-up opens, since the stars are set as the level is loaded. Two stars
    // light the first and second image and leave the third.
    EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::LevelStarsKey(1), 2),
              Platform::StoreResult::Written);
    StartGamePopup* popup = OpenLevel(rig, SCORE_GOAL);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->levelText->GetText(), "Level 1");
    EXPECT_EQ(popup->scoreGoalOnlyItemText->GetText(), "500");
    EXPECT_EQ(popup->star1Image->GetSprite().name, popup->enabledStarSprite.name);
    EXPECT_EQ(popup->star2Image->GetSprite().name, popup->enabledStarSprite.name);
    EXPECT_NE(popup->star3Image->GetSprite().name, popup->enabledStarSprite.name);
}

TEST(StartGamePopupTest, PlayRemembersTheLevelAndLeadsToTheLevelScene) {
    Testing::MetaSceneRig rig;
    StartGamePopup* popup = OpenLevel(rig, CANDY_GOAL);
    ASSERT_NE(popup, nullptr);
    popup->OnPlayButtonPressed();
    // A second press, as from a double tap, must not disturb the change of scene.
    popup->OnPlayButtonPressed();
    EXPECT_EQ(rig.manager->lastSelectedLevel, 1);
    // Frames for the transition to run through; the scene does not change within the press itself.
    rig.Frames(40);
    EXPECT_EQ(rig.scenes.CurrentSceneName(), "GameScene");
}

TEST(StartGamePopupTest, CloseLeavesTheMapAsItWas) {
    Testing::MetaSceneRig rig;
    StartGamePopup* popup = OpenLevel(rig, CANDY_GOAL);
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "CloseButton");
    rig.Frames(20);
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
    // Loading the level into the pop-up does not select it; that takes the play button.
    EXPECT_EQ(rig.manager->lastSelectedLevel, 0);
    EXPECT_EQ(rig.scenes.CurrentSceneName(), Scenes::LevelScene::SCENE_NAME);
}

TEST(StartGamePopupTest, ALevelFileThatDoesNotReadShowsItsErrorInstead) {
    Testing::MetaSceneRig rig;
    // The JSON is well formed, but no goal goes by that type name, so reading the level fails.
    StartGamePopup* popup = OpenLevel(rig, R"({"$type": "Tessel.Game.Common.NoSuchGoal"})");
    EXPECT_EQ(popup, nullptr);
    auto* alert = rig.Top<Core::AlertPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(alert->bodyText->GetText().find("Levels/1"), std::string::npos);
    // Only the alert is open; the pop-up that failed to load is not left beneath it.
    EXPECT_EQ(rig.Scene()->currentPopups.size(), 1u);
}

} // namespace
} // namespace Tessel::Game::Popups
