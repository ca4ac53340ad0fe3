/*
 * Checks that the popup registry of a level scene holds exactly the expected paths and that each
 * of them opens with the scene as its parent. Registration is done by the rig's constructor.
 */
#include "core/popup.h"
#include "game/popups/level_popups.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

TEST(LevelPopupsTest, RegistersEveryPopupALevelSceneOpensAndEachOneOpens) {
    Testing::LevelPopupRig rig; // registers them
    const std::vector<std::string> expected{
        "Popups/AlertPopup",      "Popups/BuyBoostersPopup",         "Popups/DisconnectedPopup",
        "Popups/ExitGamePopup",   "Popups/InGameSettingsPopup",      "Popups/LevelGoalsPopup",
        "Popups/LosePopup",       "Popups/NoMovesOrTimePopup",       "Popups/ProgressBoosterPopup",
        "Popups/RegenLevelPopup", "Popups/SpecialCandiesAwardPopup", "Popups/WinPopup"};
    // Compares whole lists, so a missing path, an additional one or a different order fails; a
    // newly registered popup needs its alphabetical place above.
    EXPECT_EQ(rig.popups.Paths(), expected);
    for (const std::string& path : expected) {
        Core::Popup* popup = rig.scene->OpenPopup<Core::Popup>(path);
        ASSERT_NE(popup, nullptr) << path;
        EXPECT_EQ(popup->parentScene, rig.scene) << path;
    }
}

} // namespace
} // namespace Tessel::Game::Popups
