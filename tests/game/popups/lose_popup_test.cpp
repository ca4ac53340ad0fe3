/*
 * Checks that the rain sound loops for as long as the lose pop-up exists and ends when it is
 * destroyed, not when closing begins.
 */
#include "game/popups/lose_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Popups {
namespace {

TEST(LosePopupTest, RainLoopsWhileThePopupIsShownAndStopsWhenItIsDestroyed) {
    Testing::LevelPopupRig rig;
    LosePopup* popup = rig.Open<LosePopup>();
    ASSERT_NE(popup, nullptr);
    rig.engine.Advance(Core::SecondsToMicroseconds(10.0)); // longer than the clip
    EXPECT_TRUE(rig.Voice(LosePopup::RAIN_SOUND).loop);
    EXPECT_TRUE(rig.Voice(LosePopup::RAIN_SOUND).playing);

    popup->Close();
    // One microsecond before the delayed destruction the rain must still play; the next
    // microsecond ends it.
    rig.engine.Advance(Core::SecondsToMicroseconds(Core::Popup::DESTROY_DELAY) - 1);
    EXPECT_TRUE(rig.Voice(LosePopup::RAIN_SOUND).playing) << "it plays on while the popup closes";
    rig.engine.Advance(1);
    EXPECT_FALSE(rig.Voice(LosePopup::RAIN_SOUND).playing);
}

} // namespace
} // namespace Tessel::Game::Popups
