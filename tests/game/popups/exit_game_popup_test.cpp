/*
 * Tests the confirmation for leaving a level. Exiting must cost one life, report one quit event
 * and lead to the level map, while resuming or closing must change nothing but the pop-up itself.
 */
#include "game/common/stored_keys.h"
#include "game/popups/exit_game_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Popups {
namespace {

class ExitGamePopupTest : public ::testing::Test {
protected:
    int Lives() const { return rig.store.GetInt(Common::StoredKeys::NUM_LIVES); }

    Testing::LevelPopupRig rig;
};

TEST_F(ExitGamePopupTest, LeavingReportsTheQuitTakesOneLifeAndGoesToTheLevelMap) {
    rig.manager->lastSelectedLevel = 17;
    // Drops the events recorded so far, so that the count below covers the exit alone.
    rig.analytics.Clear();
    ExitGamePopup* popup = rig.Open<ExitGamePopup>();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ExitButton");
    // Waits out the button's own block after a tap. Without this the button could swallow the
    // second tap, and the test would not show that the pop-up itself ignores it.
    rig.engine.Advance(Core::SecondsToMicroseconds(Core::AnimatedButton::BLOCK_TIME));
    rig.Tap(popup->GetNode(), "ExitButton"); // a second tap before the scene has gone

    // One life gone from 5 despite the two taps.
    EXPECT_EQ(Lives(), 4);
    ASSERT_EQ(rig.analytics.Events().size(), 1u);
    EXPECT_EQ(rig.analytics.Events()[0].type, Platform::AnalyticsEventType::LevelQuit);
    EXPECT_EQ(rig.analytics.Events()[0].name, "17");
    rig.Frames(40);
    EXPECT_EQ(rig.scenes.CurrentSceneName(), "LevelScene");
}

TEST_F(ExitGamePopupTest, ResumingOrClosingCostsNothingAndStaysInTheLevel) {
    for (const char* button : {"ResumeButton", "CloseButton"}) {
        ExitGamePopup* popup = rig.Open<ExitGamePopup>();
        ASSERT_NE(popup, nullptr) << button;
        rig.Tap(popup->GetNode(), button);
        // Enough frames for a scene change to show, so the scene name below proves that none was
        // started.
        rig.Frames(40);

        EXPECT_FALSE(rig.scene->HasOpenPopup()) << button;
        EXPECT_EQ(Lives(), 5) << button;
        EXPECT_EQ(rig.scenes.CurrentSceneName(), "GameScene") << button;
    }
}

} // namespace
} // namespace Tessel::Game::Popups
