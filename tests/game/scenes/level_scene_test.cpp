/*
 * Checks the level map by writing progress, stars, lives and flags to a store, loading the scene
 * and reading its buttons, avatar, scroll position and pop-ups. The stored next level drives most
 * of it: lower levels count as played, that level is current, and higher ones are locked. The
 * values have to be in place before the load, since that is when the map takes them up. Timed
 * behaviour, such as the avatar's walk and the rating offer, is tested by stopping the clock just
 * short of the limit and then stepping onto it. One test goes through the real game scene and back
 * to the map.
 */
#include "core/alert_popup.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/scroll_rect.h"
#include "game/common/stored_keys.h"
#include "game/popups/buy_lives_popup.h"
#include "game/popups/rate_us_popup.h"
#include "game/popups/start_game_popup.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/meta_scene_rig.h"
#include "game/ui/level_avatar.h"
#include "game/ui/level_button.h"
#include "game/ui/secret_level.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Scenes {
namespace {

using namespace Common;

// Gives the layout's offset and not a screen position, so two places can be compared only if their
// nodes are laid out in the same space, as the avatar and the level buttons are. The node must
// have a RectLayout.
Core::Vector2 PlaceOf(const Core::Node& node) {
    return node.Find<Core::RectLayout>()->offset;
}

class LevelSceneTest : public ::testing::Test {
protected:
    // Loads the scene afresh on each call. Tests that change the store and load again take the new
    // reference instead of reading the old scene.
    LevelScene& LoadMap() {
        rig.Load(LevelScene::SCENE_NAME);
        auto* map = dynamic_cast<LevelScene*>(rig.Scene());
        EXPECT_NE(map, nullptr);
        return *map;
    }
    // Levels count from 1, and the level must have a button on the map, since the result of the
    // lookup is dereferenced.
    static UI::LevelButton& Button(const LevelScene& map, int level) {
        return *map.FindLevelButton(level);
    }
    // Where the avatar rests over a level. The tests use it for both ends of the walk as well as
    // for standing still.
    static Core::Vector2 AvatarSpotOver(const LevelScene& map, int level) {
        return PlaceOf(Button(map, level).GetNode()) + LevelScene::AVATAR_OFFSET;
    }
    // Being shown and being yellow are separate states: a played level shows all three stars and
    // colours those earned, while a locked or current level hides them.
    static bool Shown(const Core::Image* star) { return star->GetNode().IsLiveSelf(); }
    static bool Yellow(const Core::Image* star) {
        return star->GetSprite().name == "UI/StarEnabled";
    }

    Testing::MetaSceneRig rig;
};

TEST_F(LevelSceneTest, WithoutProgressLevelOneIsCurrentAndTheOthersLocked) {
    LevelScene& map = LoadMap();
    ASSERT_EQ(map.levelButtons.size(), 30u);
    const UI::LevelButton& first = Button(map, 1);
    // Compares with the button's own sprite for this state, so the test does not depend on the
    // picture's name.
    EXPECT_EQ(first.buttonImage->GetSprite().name, first.currentButtonSprite.name);
    EXPECT_TRUE(first.shineAnimation->IsLiveSelf());
    EXPECT_FALSE(Shown(first.star1));
    EXPECT_FALSE(first.numLevelTextPast->GetNode().IsLiveSelf());
    EXPECT_EQ(first.numLevelTextCurrent->GetText(), "1");
    for (int level = 2; level <= 30; ++level) {
        const UI::LevelButton& button = Button(map, level);
        EXPECT_TRUE(button.IsLocked()) << "level " << level;
        EXPECT_FALSE(button.numLevelTextCurrent->GetNode().IsLiveSelf());
        EXPECT_FALSE(button.numLevelTextPast->GetNode().IsLiveSelf());
        EXPECT_FALSE(Shown(button.star3));
    }
}

TEST_F(LevelSceneTest, TheAvatarLeavesTheCurrentNumberClear) {
    // A next level of 3 makes level 3 the current one, so the avatar stands over it.
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 3), Platform::StoreResult::Written);
    LevelScene& map = LoadMap();
    rig.Advance(1.0);
    // In the content's space: the avatar's lower edge, floating, stays above the number's box.
    const UI::LevelButton& current = Button(map, 3);
    const Core::Node& avatar = map.avatar->GetNode();
    // Offsets grow upwards, so the lower edge is the centre minus half the height; the further 10
    // units leave room for the floating.
    const float avatarBottom =
        PlaceOf(avatar).y - avatar.Find<Core::RectLayout>()->extraSize.y / 2.0f - 10.0f;
    const Core::RectLayout& number =
        *current.numLevelTextCurrent->GetNode().Find<Core::RectLayout>();
    // The number lies inside the button, so its offset is added to the button's place. Half the
    // font size stands for half the height of the text.
    const float numberTop = PlaceOf(current.GetNode()).y + number.offset.y +
                            current.numLevelTextCurrent->fontSize / 2.0f;
    EXPECT_GT(avatarBottom, numberTop);
}

TEST_F(LevelSceneTest, APlayedLevelShowsItsBestStars) {
    // With a next level of 4, levels 1 to 3 are played. Level 1 gets two stars, level 2 three, and
    // level 3 none, which covers a partial, a full and a missing score.
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 4), Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(StoredKeys::LevelStarsKey(1), 2), Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(StoredKeys::LevelStarsKey(2), 3), Platform::StoreResult::Written);
    LevelScene& map = LoadMap();
    // The name refers to the number of stars: this is the button of level 1, which has two.
    const UI::LevelButton& two = Button(map, 1);
    EXPECT_EQ(two.buttonImage->GetSprite().name, two.playedButtonSprite.name);
    EXPECT_FALSE(two.numLevelTextCurrent->GetNode().IsLiveSelf());
    EXPECT_EQ(two.numLevelTextPast->GetText(), "1");
    EXPECT_TRUE(Yellow(two.star1));
    EXPECT_TRUE(Yellow(two.star2));
    EXPECT_FALSE(Yellow(two.star3));
    // The star that was not earned stays visible in grey; hiding it would be the look of a level
    // not yet played.
    EXPECT_TRUE(Shown(two.star3));
    EXPECT_TRUE(Yellow(Button(map, 2).star3));
    // A played level without stars keeps its stars grey.
    EXPECT_FALSE(Yellow(Button(map, 3).star1));
    EXPECT_EQ(Button(map, 4).buttonImage->GetSprite().name,
              Button(map, 4).currentButtonSprite.name);
}

TEST_F(LevelSceneTest, AfterWinningTheCurrentLevelTheAvatarWalksToTheNextOne) {
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 3), Platform::StoreResult::Written);
    // These two values in the manager ask for the walk: level 2 was the one played, and winning it
    // unlocked level 3. The avatar therefore starts over 2 although the store already says 3.
    rig.manager->lastSelectedLevel = 2;
    rig.manager->unlockedNextLevel = true;
    LevelScene& map = LoadMap();
    ASSERT_NE(map.avatar, nullptr);
    EXPECT_EQ(PlaceOf(map.avatar->GetNode()), AvatarSpotOver(map, 2));
    // Scrolling is locked for the length of the walk and released on arrival.
    EXPECT_FALSE(map.scrollRect->vertical);

    // It waits over the level just won, then walks at an even pace.
    rig.Advance(LevelScene::AVATAR_WALK_DELAY - 0.01);
    EXPECT_EQ(PlaceOf(map.avatar->GetNode()), AvatarSpotOver(map, 2));
    // The missing 0.01 completes the delay, so this step ends exactly halfway through the walk. At
    // an even pace the avatar is then at the mean of both spots, with one unit allowed on each
    // axis.
    rig.Advance(0.01 + LevelScene::AVATAR_WALK_TIME / 2);
    const Core::Vector2 from = AvatarSpotOver(map, 2);
    const Core::Vector2 to = AvatarSpotOver(map, 3);
    const Core::Vector2 midway = PlaceOf(map.avatar->GetNode());
    EXPECT_NEAR(midway.x, (from.x + to.x) / 2, 1.0f);
    EXPECT_NEAR(midway.y, (from.y + to.y) / 2, 1.0f);
    // A hundredth before the end the avatar is still walking, so floating and scrolling must both
    // be off; the last 0.01 turns them on together.
    rig.Advance(LevelScene::AVATAR_WALK_TIME / 2 - 0.01);
    EXPECT_FALSE(map.avatar->floating);
    EXPECT_FALSE(map.scrollRect->vertical);
    rig.Advance(0.01);
    EXPECT_EQ(PlaceOf(map.avatar->GetNode()), AvatarSpotOver(map, 3));
    EXPECT_TRUE(map.avatar->floating);
    EXPECT_TRUE(map.scrollRect->vertical);
}

TEST_F(LevelSceneTest, WithoutANewLevelTheAvatarStandsOverTheCurrentOneAndFloats) {
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 3), Platform::StoreResult::Written);
    // The last selected level is set to a different one on purpose: without a newly unlocked level
    // it must not affect where the avatar stands.
    rig.manager->lastSelectedLevel = 1;
    rig.manager->unlockedNextLevel = false;
    LevelScene& map = LoadMap();
    EXPECT_EQ(PlaceOf(map.avatar->GetNode()), AvatarSpotOver(map, 3));
    EXPECT_TRUE(map.avatar->floating);
    EXPECT_TRUE(map.scrollRect->vertical);
    // The avatar is exactly on its spot after the load, and a few frames are enough to move it
    // off. The second check only bounds the drift, as the exact height depends on the frame times.
    rig.Frames(3);
    EXPECT_NE(PlaceOf(map.avatar->GetNode()).y, AvatarSpotOver(map, 3).y);
    EXPECT_NEAR(PlaceOf(map.avatar->GetNode()).y, AvatarSpotOver(map, 3).y,
                3 * UI::LevelAvatar::FLOAT_AMPLITUDE);
}

TEST_F(LevelSceneTest, TheAvatarIsTheOneChosen) {
    // Both choices run on one rig, so the second load also shows that the picture follows the
    // store and is not kept from the first.
    for (const auto& [chosen, picture] : {std::pair{0, "UI/Girl"}, std::pair{1, "UI/Boy"}}) {
        EXPECT_EQ(rig.store.SetInt(StoredKeys::AVATAR_SELECTED, chosen),
                  Platform::StoreResult::Written);
        LevelScene& map = LoadMap();
        EXPECT_EQ(map.avatar->avatarImage->GetSprite().name, picture);
    }
}

TEST_F(LevelSceneTest, AProgressBeyondTheMapPutsTheAvatarOnTheLastLevel) {
    // 41 is past the 30 buttons of the map, so no button belongs to it; the avatar has to fall
    // back to level 30.
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 41), Platform::StoreResult::Written);
    LevelScene& map = LoadMap();
    EXPECT_EQ(PlaceOf(map.avatar->GetNode()), AvatarSpotOver(map, 30));
}

// Where a level's button stands in the scroll area, from the area's middle, in canvas units:
// the content stands on the area's bottom edge at its offset, the button at its own offset from
// the content's middle.
float ButtonAboveTheMiddle(const LevelScene& map, int level) {
    // Negative results lie below the middle. For example, an area 1920 high, a content 6000 high
    // at offset -1000 and a button at -1040 give -960 - 1000 + 3000 - 1040 = 0, which is the
    // middle. The content's extraSize.y is taken as its full height.
    const float areaHeight = map.canvas->Find<Core::Canvas>()->Size().y;
    const Core::RectLayout& content = *map.scrollView->Find<Core::RectLayout>();
    return -areaHeight / 2.0f + content.offset.y + content.extraSize.y / 2.0f +
           PlaceOf(map.FindLevelButton(level)->GetNode()).y;
}

TEST_F(LevelSceneTest, TheMapStandsOnTheScreensBottomAndScrollsTheCurrentLevelToItsMiddle) {
    // The reference shape and a tall phone's (390 x 844), whose canvas is taller than the
    // reference: the map's bottom edge stays on the screen's, and it never shows past its top.
    for (const Core::Screen screen : {Core::Screen{1080, 1920}, Core::Screen{1170, 2532}}) {
        // The screen is set before the map is loaded, because the scroll position depends on the
        // height of the canvas.
        rig.engine.screen = screen;
        EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 1), Platform::StoreResult::Written);
        LevelScene& start = LoadMap();
        const Core::RectLayout& startContent = *start.scrollView->Find<Core::RectLayout>();
        EXPECT_EQ(startContent.anchorMin.y, 0.0f);
        EXPECT_EQ(startContent.pivot.y, 0.0f);
        EXPECT_EQ(startContent.offset.y, 0.0f) << "the first level is near the bottom";
        // Bringing level 1 to the middle would lift the content's bottom edge off the screen's, so
        // the offset stays at 0 and the button remains below the middle.
        EXPECT_LT(ButtonAboveTheMiddle(start, 1), 0.0f);

        EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 20), Platform::StoreResult::Written);
        LevelScene& later = LoadMap();
        // Level 20 is far enough from both ends for the map to centre it without reaching a limit.
        EXPECT_NEAR(ButtonAboveTheMiddle(later, 20), 0.0f, 0.5f) << screen.height;

        EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 30), Platform::StoreResult::Written);
        LevelScene& last = LoadMap();
        const float areaHeight = last.canvas->Find<Core::Canvas>()->Size().y;
        const Core::RectLayout& content = *last.scrollView->Find<Core::RectLayout>();
        // The content's top edge, its offset plus its height, must reach at least the top of the
        // area, or the space beyond the map would show. Half a unit is left for rounding.
        EXPECT_GE(content.offset.y + content.extraSize.y, areaHeight - 0.5f) << screen.height;
        // At the upper limit the map cannot scroll further, so the last button may stand above the
        // middle but not below it.
        EXPECT_GE(ButtonAboveTheMiddle(last, 30), 0.0f);
    }
}

TEST_F(LevelSceneTest, TheBarsKeepToTheScreensTopAndBottomEdgesOnATallScreen) {
    // How far the back button stands below the canvas's top edge and the spin wheel's button
    // above its bottom edge, in canvas units, once the canvas is laid out for the screen.
    const auto gaps = [this](Core::Screen screen) {
        rig.engine.screen = screen;
        LevelScene& map = LoadMap();
        Core::Canvas& canvas = *map.canvas->Find<Core::Canvas>();
        // The rects read below are results of the layout, so it has to be run first for the screen
        // just set.
        canvas.UpdateLayout();
        const Core::Rect back = map.canvas->FindChild("BackButton")->rect;
        const Core::Rect spin = map.canvas->FindChild("SpinWheelButton")->rect;
        // Rects are measured from the canvas's bottom edge. The upper gap is thus the canvas
        // height less the button's top, while the lower gap is simply the button's y.
        return std::pair{canvas.Size().y - (back.y + back.height), spin.y};
    };
    const auto [referenceTop, referenceBottom] = gaps({1080, 1920});
    const auto [tallTop, tallBottom] = gaps({1170, 2532});
    EXPECT_NEAR(tallTop, referenceTop, 0.5f);
    EXPECT_NEAR(tallBottom, referenceBottom, 0.5f);
    // Equal gaps alone would also fit buttons lying outside the screen by the same distance, so
    // both must be positive as well.
    EXPECT_GT(referenceTop, 0.0f);
    EXPECT_GT(referenceBottom, 0.0f);
}

TEST_F(LevelSceneTest, TheMapOpensTheOfflineRoomForItsLevels) {
    // Offline mode is turned off first so that the load itself has to turn it on.
    rig.room.SetOfflineMode(false);
    LoadMap();
    EXPECT_TRUE(rig.room.IsOfflineMode());
    ASSERT_TRUE(rig.room.CurrentRoom().has_value());
    EXPECT_EQ(rig.room.CurrentRoom()->name, "null");
}

TEST_F(LevelSceneTest, PressingALevelOpensItsStartPopUp) {
    // The level's file must exist, since pressing a level without one gives an alert instead of
    // the start pop-up.
    rig.WriteLevel(1);
    LevelScene& map = LoadMap();
    Button(map, 1).OnButtonPressed();
    auto* start = rig.Top<Popups::StartGamePopup>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->numLevel, 1);
    EXPECT_EQ(start->levelText->GetText(), "Level 1");
}

TEST_F(LevelSceneTest, EveryButtonOfTheMapOpensOneOfTheGamesLevels) {
    for (int level = 1; level <= 30; ++level) {
        rig.CopyShippedLevel(level);
    }
    // With 31 as the next level all 30 buttons are played, so none of them is locked.
    ASSERT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 31), Platform::StoreResult::Written);
    // At this progress the rating offer would open during the loop and get in the way of the start
    // pop-ups; marking the game as rated prevents it.
    ASSERT_EQ(rig.store.SetInt(StoredKeys::RATED_US, 1), Platform::StoreResult::Written);
    LevelScene& map = LoadMap();
    for (int level = 1; level <= 30; ++level) {
        Button(map, level).OnButtonPressed();
        auto* start = rig.Top<Popups::StartGamePopup>();
        ASSERT_NE(start, nullptr) << "level " << level;
        EXPECT_EQ(start->levelText->GetText(), "Level " + std::to_string(level));
        start->OnCloseButtonPressed();
        // Gives the closed pop-up time to go away. If it stayed, the next round could find the old
        // pop-up on top instead of its own.
        rig.Advance(1.0);
        ASSERT_FALSE(rig.Scene()->HasOpenPopup()) << "level " << level;
    }
}

TEST_F(LevelSceneTest, WithoutLivesALevelOpensTheLivesShop) {
    rig.WriteLevel(1);
    // The level is unlocked and has its file, so the empty lives are the only reason for the shop
    // to open.
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NUM_LIVES, 0), Platform::StoreResult::Written);
    LevelScene& map = LoadMap();
    Button(map, 1).OnButtonPressed();
    EXPECT_NE(rig.Top<Popups::BuyLivesPopup>(), nullptr);
}

TEST_F(LevelSceneTest, ALevelWithoutAFileGivesAnAlert) {
    // Unlocks level 2 but writes no file for it, so that the press gets past the lock and fails on
    // the file.
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 2), Platform::StoreResult::Written);
    LevelScene& map = LoadMap();
    Button(map, 2).OnButtonPressed();
    auto* alert = rig.Top<Core::AlertPopup>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->bodyText->GetText(), "This level does not exist.");
}

TEST_F(LevelSceneTest, ALockedLevelDoesNothing) {
    // The file is written so that the lock alone has to stop the press; nothing may open, not even
    // the alert for a missing level.
    rig.WriteLevel(2);
    LevelScene& map = LoadMap();
    Button(map, 2).OnButtonPressed();
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(LevelSceneTest, ALevelStartedFromTheMapIsPlayedInTheOfflineRoomAndLeftBackToIt) {
    // Has to come before play starts, so that the button leads into the real game scene.
    rig.UseRealGameScene();
    rig.CopyShippedLevel(1);
    LevelScene& map = LoadMap();
    Button(map, 1).OnButtonPressed();
    auto* start = rig.Top<Popups::StartGamePopup>();
    ASSERT_NE(start, nullptr);
    rig.Tap(start->GetNode(), "PlayButton");
    // These frames carry the transition through; the current scene is the game only once it has
    // finished.
    rig.Frames(40);
    ASSERT_EQ(rig.scenes.CurrentSceneName(), "GameScene");
    auto* level = dynamic_cast<GameScene*>(rig.Scene());
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->gameBoard, nullptr);
    EXPECT_EQ(level->level.id, 1);
    rig.Frames(60); // the goals are shown, then play starts
    EXPECT_TRUE(level->gameStarted);

    const int lives = rig.store.GetInt(StoredKeys::NUM_LIVES);
    level->OnPauseButtonPressed();
    // The way out takes two taps on a node named ExitButton, a second apart, and the node is
    // looked up under the canvas anew for each.
    rig.Tap(*level->canvas, "ExitButton");
    rig.Advance(1.0);
    rig.Tap(*level->canvas, "ExitButton");
    rig.Frames(40);
    EXPECT_EQ(rig.scenes.CurrentSceneName(), LevelScene::SCENE_NAME);
    // Leaving a level that has been started costs one life, counted from the value read while it
    // was running.
    EXPECT_EQ(rig.store.GetInt(StoredKeys::NUM_LIVES), lives - 1);
    // The quit is the last event recorded, and its name is the level's number as text.
    EXPECT_EQ(rig.analytics.Events().back().type, Platform::AnalyticsEventType::LevelQuit);
    EXPECT_EQ(rig.analytics.Events().back().name, "1");
    // The map opened a fresh offline room for the next level.
    ASSERT_TRUE(rig.room.CurrentRoom().has_value());
    EXPECT_EQ(rig.room.CurrentRoom()->name, "null");
}

TEST_F(LevelSceneTest, TheRateUsOfferOpensOnceTheProgressPassesItsLevel) {
    EXPECT_EQ(rig.store.SetInt(StoredKeys::NEXT_LEVEL, 11), Platform::StoreResult::Written);
    LoadMap();
    rig.Advance(LevelScene::RATE_US_DELAY - 0.01);
    EXPECT_EQ(rig.Top<Popups::RateUsPopup>(), nullptr);
    rig.Advance(0.01);
    EXPECT_NE(rig.Top<Popups::RateUsPopup>(), nullptr);
    // Opening the offer also moves the stored threshold up to 26, so it does not come again at the
    // same progress.
    EXPECT_EQ(rig.store.GetInt(StoredKeys::NEXT_LEVEL_RATE_US), 26);
}

TEST(LevelSceneRateUsTest, TheOfferWaitsForItsLevelAndEndsOnceRated) {
    struct Case {
        int nextLevel;
        int ratedUs;
        bool offered;
    };
    // 10 has not passed the first threshold, 11 has but is held back by the rated flag, and 30
    // passes without it. Each case gets its own rig, because an offer changes the stored
    // threshold.
    for (const Case& test : {Case{10, 0, false}, Case{11, 1, false}, Case{30, 0, true}}) {
        Testing::MetaSceneRig fresh;
        EXPECT_EQ(fresh.store.SetInt(StoredKeys::NEXT_LEVEL, test.nextLevel),
                  Platform::StoreResult::Written);
        EXPECT_EQ(fresh.store.SetInt(StoredKeys::RATED_US, test.ratedUs),
                  Platform::StoreResult::Written);
        fresh.Load(LevelScene::SCENE_NAME);
        fresh.Advance(1.0);
        EXPECT_EQ(fresh.Top<Popups::RateUsPopup>() != nullptr, test.offered)
            << "next level " << test.nextLevel << ", rated " << test.ratedUs;
    }
}

TEST_F(LevelSceneTest, TheSecretLevelOpensOnThePressAfterTheRequiredOnes) {
    // Without progress level 8 is locked on the map, yet the secret button must still open it, so
    // its file is needed here.
    rig.WriteLevel(8);
    LevelScene& map = LoadMap();
    ASSERT_NE(map.secretLevel, nullptr);
    // Sets the number of presses in the test, which keeps it independent of the scene's own value.
    map.secretLevel->numberOfClicksRequired = 5;
    // The five required presses are only counted, each leaving a line in the log, and the sixth
    // opens the pop-up.
    for (int press = 1; press <= 5; ++press) {
        map.secretLevel->OnSecretLevelPressed();
    }
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
    EXPECT_EQ(rig.log.lines.back().message, "Clicking 5...");
    map.secretLevel->OnSecretLevelPressed();
    auto* start = rig.Top<Popups::StartGamePopup>();
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->numLevel, 8);
    // The count starts over after the opening, so the next one takes the full number of presses
    // again.
    EXPECT_EQ(map.secretLevel->currentClicks, 0);
}

} // namespace
} // namespace Tessel::Game::Scenes
