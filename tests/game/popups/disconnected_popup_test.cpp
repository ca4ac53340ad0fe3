/*
 * Opens the pop-up shown while an opponent is disconnected, sets its time text, and checks that
 * leaving closes it and tells the scene once to stop waiting.
 */
#include "core/graphic.h"
#include "game/popups/disconnected_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Popups {
namespace {

TEST(DisconnectedPopupTest, LeavingClosesItAndGivesUpOnTheOpponentOnce) {
    Testing::LevelPopupRig rig;
    DisconnectedPopup* popup = rig.Open<DisconnectedPopup>(
        [&rig](DisconnectedPopup& opened) { opened.SetGameScene(*rig.scene); });
    ASSERT_NE(popup, nullptr);
    popup->SetTimeLeft("29");
    EXPECT_EQ(popup->TimeText->GetText(), "29");

    rig.Tap(popup->GetNode(), "ExitButton");

    EXPECT_FALSE(rig.scene->HasOpenPopup());
    EXPECT_EQ(rig.scene->stopWaitingCalls, 1);
    EXPECT_EQ(rig.scene->openLosePopupCalls, 0) << "the scene opens the lose pop-up itself";
}

} // namespace
} // namespace Tessel::Game::Popups
