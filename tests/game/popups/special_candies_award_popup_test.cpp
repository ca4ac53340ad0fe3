/*
 * Checks the two texts of the bonus announcement and that it closes by itself once its show time
 * has run, with no input.
 */
#include "core/graphic.h"
#include "game/popups/special_candies_award_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Popups {
namespace {

TEST(SpecialCandiesAwardPopupTest, AnnouncesTheBonusAndClosesItselfOneAndAHalfSecondsLater) {
    Testing::LevelPopupRig rig;
    SpecialCandiesAwardPopup* popup = rig.Open<SpecialCandiesAwardPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->titleText->GetText(), "Bonus Time!");
    EXPECT_EQ(popup->bodyText->GetText(), "Your moves left become special pieces!");

    // Stopping one microsecond short shows that the pop-up lasts the full time and closes exactly
    // at its end.
    rig.engine.Advance(Core::SecondsToMicroseconds(SpecialCandiesAwardPopup::SHOW_TIME) - 1);
    EXPECT_TRUE(rig.scene->HasOpenPopup());
    rig.engine.Advance(1);
    EXPECT_FALSE(rig.scene->HasOpenPopup());
}

} // namespace
} // namespace Tessel::Game::Popups
