/*
 * Checks the pause popup of a level: its sound and music switches, and its two ways out. The
 * stored flags are the source of truth, with 1 for on and 0 for off; the tests set or read them in
 * the rig's store and compare them with the sprite each button's icon shows. Popups opened in a
 * loop share one rig, so each is closed and given some frames before the next one opens.
 */
#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/sprite_swapper.h"
#include "game/common/stored_keys.h"
#include "game/popups/exit_game_popup.h"
#include "game/popups/in_game_settings_popup.h"
#include "support/level_popup_rig.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

// The sprite the button's on/off icon shows.
std::string IconOf(const Core::AnimatedButton& button) {
    // The icon is looked up by node name below the button, and its sprite is read through the
    // swapper's image, so the result is what is drawn and not a flag of the popup.
    const Core::Node* icon = Testing::LevelPopupRig::Find(button.GetNode(), "Icon");
    return icon->Find<Core::SpriteSwapper>()->image->GetSprite().name;
}

class InGameSettingsPopupTest : public ::testing::Test {
protected:
    Testing::LevelPopupRig rig;
};

TEST_F(InGameSettingsPopupTest, TheIconsShowTheStoredSwitchesWhenItOpens) {
    struct Case {
        int sound;
        int music;
        std::string soundIcon;
        std::string musicIcon;
    };
    // The two switches hold opposite values in each case, so a popup that read one key for both
    // icons would fail.
    const std::vector<Case> cases{{1, 0, "UI/SoundOn", "UI/MusicOff"},
                                  {0, 1, "UI/SoundOff", "UI/MusicOn"}};
    for (const Case& c : cases) {
        EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::SOUND_ENABLED, c.sound),
                  Platform::StoreResult::Written);
        EXPECT_EQ(rig.store.SetInt(Common::StoredKeys::MUSIC_ENABLED, c.music),
                  Platform::StoreResult::Written);
        InGameSettingsPopup* popup = rig.Open<InGameSettingsPopup>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(IconOf(*popup->soundButton), c.soundIcon);
        EXPECT_EQ(IconOf(*popup->musicButton), c.musicIcon);
        popup->Close();
        // Lets the closing run out, so that the next case reads a newly opened popup.
        rig.Frames(20);
    }
}

TEST_F(InGameSettingsPopupTest, TappingASwitchTogglesItsStoredFlagAndFlipsItsIcon) {
    struct Case {
        std::string button;
        std::string_view key;
        std::string iconAfter;
    };
    const std::vector<Case> cases{
        {"SoundButton", Common::StoredKeys::SOUND_ENABLED, "UI/SoundOff"},
        {"MusicButton", Common::StoredKeys::MUSIC_ENABLED, "UI/MusicOff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The flip below is from 1 to 0, so the test first makes sure that the rig starts with the
        // switch on.
        ASSERT_EQ(rig.store.GetInt(c.key), 1);
        InGameSettingsPopup* popup = rig.Open<InGameSettingsPopup>();
        ASSERT_NE(popup, nullptr);
        rig.Tap(popup->GetNode(), c.button);
        EXPECT_EQ(rig.store.GetInt(c.key), 0);
        // The button is found again by name, so the same lines serve both switches. The icon must
        // have changed without a save step or a reopening.
        EXPECT_EQ(IconOf(*Testing::LevelPopupRig::Find(popup->GetNode(), c.button)
                              ->Find<Core::AnimatedButton>()),
                  c.iconAfter);
        EXPECT_EQ(rig.scene->CurrentPopup(), popup);
        popup->Close();
        rig.Frames(20);
    }
}

TEST_F(InGameSettingsPopupTest, ExitClosesThePauseAndOpensTheExitConfirmation) {
    InGameSettingsPopup* popup = rig.Open<InGameSettingsPopup>();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ExitButton");

    // A size of 1 shows that the confirmation took the place of the pause popup and was not
    // stacked on top of it.
    ASSERT_EQ(rig.scene->currentPopups.size(), 1u);
    EXPECT_NE(rig.scene->CurrentPopup()->GetNode().Find<ExitGamePopup>(), nullptr);
}

TEST_F(InGameSettingsPopupTest, CloseClosesThePauseAndTheLevelGoesOn) {
    InGameSettingsPopup* popup = rig.Open<InGameSettingsPopup>();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "CloseButton");

    EXPECT_FALSE(rig.scene->HasOpenPopup());
    // Closing must only resume play; a request for the lose popup would mean it was treated as
    // giving up.
    EXPECT_EQ(rig.scene->openLosePopupCalls, 0);
}

} // namespace
} // namespace Tessel::Game::Popups
