/*
 * Steps the engine clock through the life of the regenerating pop-up and reads its text and its
 * open state at chosen moments. The dots run from one to three and start over, until the pop-up
 * closes by itself at 3 s.
 */
#include "core/graphic.h"
#include "game/popups/regen_level_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

TEST(RegenLevelPopupTest, CountsItsDotsUpEveryFewTenthsAndClosesItselfAfterThreeSeconds) {
    Testing::LevelPopupRig rig;
    int opened = 0;
    RegenLevelPopup* popup = rig.Open<RegenLevelPopup>(
        [&opened](RegenLevelPopup& p) { p.onOpen.AddListener([&opened] { ++opened; }); });
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(opened, 1);

    // Read in the middle of each 0.4 s step, 0.2 s to 2.6 s.
    const std::vector<std::string> expected{
        "Regenerating level.", "Regenerating level..", "Regenerating level...",
        "Regenerating level.", "Regenerating level..", "Regenerating level...",
        "Regenerating level.",
    };
    // Each target is counted from this one start, so rounding to microseconds does not add up over
    // the steps. Step 3 lands at 0.2 + 3 * 0.4 = 1.4 s, where the cycle is back at one dot.
    const Core::Microseconds start = rig.engine.Now();
    for (std::size_t step = 0; step < expected.size(); ++step) {
        rig.engine.AdvanceTo(start +
                             Core::SecondsToMicroseconds(0.2 + 0.4 * static_cast<double>(step)));
        EXPECT_EQ(popup->text->GetText(), expected[step]) << step;
        EXPECT_TRUE(rig.scene->HasOpenPopup()) << step;
    }
    rig.engine.AdvanceTo(start + Core::SecondsToMicroseconds(2.99));
    EXPECT_TRUE(rig.scene->HasOpenPopup());
    rig.engine.AdvanceTo(start + Core::SecondsToMicroseconds(3.0));
    EXPECT_FALSE(rig.scene->HasOpenPopup());
}

} // namespace
} // namespace Tessel::Game::Popups
