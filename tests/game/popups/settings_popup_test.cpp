/*
 * Checks the settings popup on the home scene: the avatar and switches, saving or discarding them,
 * the progress reset, and the help and about alerts. The controls change only working values held
 * by the popup; Save writes them to the store, and Close drops them. The reset is separate, since
 * it acts on the store after its own confirmation and needs no Save. The fixture loads the home
 * scene in its constructor, so tests change stored values afterwards but before opening the popup.
 */
#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/background_music.h"
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/slider.h"
#include "core/toggle.h"
#include "game/common/stored_keys.h"
#include "game/popups/settings_popup.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/meta_scene_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace Tessel::Game::Popups {
namespace {

using namespace Common::StoredKeys;

class SettingsPopupTest : public ::testing::Test {
protected:
    SettingsPopupTest() {
        // Today's bonus is collected already, so only the settings open here.
        EXPECT_EQ(rig.store.SetString(DATE_LAST_PLAYED, "03/15/2024 00:00:00"),
                  Platform::StoreResult::Written);
        rig.Load(Scenes::HomeScene::SCENE_NAME);
    }
    SettingsPopup* Open() {
        return rig.Scene()->OpenPopup<SettingsPopup>(Core::PopupPath<SettingsPopup>());
    }
    // Every stored value that the pop-up may touch, as text.
    std::string Snapshot() const {
        std::string text;
        for (std::string_view key : {AVATAR_SELECTED, SOUND_ENABLED, MUSIC_ENABLED,
                                     VIBRATION_ENABLED, NEXT_LEVEL, NUM_COINS, NUM_LIVES}) {
            // The default of -1 makes a missing key differ from a stored 0, so a popup that wrote
            // a 0 where nothing was stored would change the text.
            text += std::string(key) + "=" + std::to_string(rig.store.GetInt(key, -1)) + " ";
        }
        // The first three levels stand for the per-level stars and scores, which leaving the
        // settings must not touch either.
        for (int level = 1; level <= 3; ++level) {
            text += std::to_string(rig.store.GetInt(LevelStarsKey(level), -1)) + " ";
            text += std::to_string(rig.store.GetInt(LevelScoreKey(level), -1)) + " ";
        }
        return text;
    }

    // The boy, and every switch off, as a player would set them before leaving.
    static void ChangeEverything(SettingsPopup& popup) {
        // Index 0 is the girl and index 1 the boy, the same numbers that are stored for the
        // avatar.
        popup.avatarToggleGroup->Toggles()[1]->SetIsOn(true);
        popup.soundSlider->SetValue(0.0f);
        popup.musicSlider->SetValue(0.0f);
        popup.vibrationSlider->SetValue(0.0f);
    }

    Testing::MetaSceneRig rig;
};

TEST_F(SettingsPopupTest, TheControlsAndWorkingValuesStartAsStored) {
    // The boy and silent music are stored while sound and vibration keep their value of 1, so a
    // control that ignored the store or read the wrong key would stand out.
    EXPECT_EQ(rig.store.SetInt(AVATAR_SELECTED, 1), Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(MUSIC_ENABLED, 0), Platform::StoreResult::Written);
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->avatarToggleGroup->Toggles()[0]->IsOn());
    EXPECT_TRUE(popup->avatarToggleGroup->Toggles()[1]->IsOn());
    EXPECT_EQ(popup->soundSlider->GetValue(), 1.0f);
    EXPECT_EQ(popup->musicSlider->GetValue(), 0.0f);
    EXPECT_EQ(popup->vibrationSlider->GetValue(), 1.0f);
    // The working values have to match the store as well as the controls, because saving without
    // touching anything would otherwise overwrite good settings.
    EXPECT_EQ(popup->currentAvatar, 1);
    EXPECT_EQ(popup->currentSound, 1);
    EXPECT_EQ(popup->currentMusic, 0);
    EXPECT_EQ(popup->currentVibration, 1);
}

TEST_F(SettingsPopupTest, CloseStoresNothing) {
    EXPECT_EQ(rig.store.SetInt(NEXT_LEVEL, 3), Platform::StoreResult::Written);
    // Taken before the popup opens, so the comparison also catches a write made while opening.
    const std::string before = Snapshot();
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ChangeEverything(*popup);
    rig.Tap(popup->GetNode(), "CloseButton");
    EXPECT_EQ(Snapshot(), before);
    // Moving the music slider to 0 must not mute anything until it is saved, so the music is still
    // heard after closing.
    EXPECT_FALSE(Core::BackgroundMusic::instance->IsMuted());
}

TEST_F(SettingsPopupTest, SaveStoresTheFourValuesAndMutesTheMusicAtOnce) {
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    ChangeEverything(*popup);
    rig.Tap(popup->GetNode(), "SaveButton");
    EXPECT_EQ(rig.store.GetInt(AVATAR_SELECTED), 1);
    EXPECT_EQ(rig.store.GetInt(SOUND_ENABLED), 0);
    EXPECT_EQ(rig.store.GetInt(MUSIC_ENABLED), 0);
    EXPECT_EQ(rig.store.GetInt(VIBRATION_ENABLED), 0);
    // No frames or scene change come between the tap and this check, so the mute has to be applied
    // by the save itself.
    EXPECT_TRUE(Core::BackgroundMusic::instance->IsMuted());
    EXPECT_FALSE(rig.Scene()->HasOpenPopup());
}

TEST_F(SettingsPopupTest, SavingTheGirlAgainAfterTheBoyStoresZero) {
    EXPECT_EQ(rig.store.SetInt(AVATAR_SELECTED, 1), Platform::StoreResult::Written);
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Going back to the first avatar matters because its value is 0: a save that wrote only
    // nonzero values would leave the boy stored.
    popup->avatarToggleGroup->Toggles()[0]->SetIsOn(true);
    popup->OnSaveButtonPressed();
    EXPECT_EQ(rig.store.GetInt(AVATAR_SELECTED), 0);
}

TEST_F(SettingsPopupTest, TheProgressResetKeepsScoresAndBalances) {
    rig.manager->lastSelectedLevel = 3;
    EXPECT_EQ(rig.store.SetInt(NEXT_LEVEL, 4), Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(NUM_COINS, 777), Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(NumBoostersKey(Common::BoosterType::Bomb), 2),
              Platform::StoreResult::Written);
    // Levels 1 and 30 are the ends of the range whose stars are removed. Each score is 1000 times
    // its level, so a score written to the wrong level would show.
    for (int level : {1, 2, 3, 30}) {
        EXPECT_EQ(rig.store.SetInt(LevelStarsKey(level), 3), Platform::StoreResult::Written);
        EXPECT_EQ(rig.store.SetInt(LevelScoreKey(level), 1000 * level),
                  Platform::StoreResult::Written);
    }
    // Level 31 lies just past the range, so its stars must survive the reset.
    EXPECT_EQ(rig.store.SetInt(LevelStarsKey(31), 2), Platform::StoreResult::Written);
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ResetProgressButton");
    // The button asks first: nothing is forgotten until the answer is to reset.
    EXPECT_EQ(rig.store.GetInt(NEXT_LEVEL, -1), 4);
    ASSERT_TRUE(popup->resetConfirmation->IsLiveSelf());
    rig.Tap(popup->GetNode(), "ConfirmResetButton");
    EXPECT_FALSE(popup->resetConfirmation->IsLiveSelf());

    EXPECT_EQ(rig.manager->lastSelectedLevel, 0);
    // The default of -1 tells a stored 0 from a deleted key: the reset writes 0 for the next level
    // but removes the stars altogether.
    EXPECT_EQ(rig.store.GetInt(NEXT_LEVEL, -1), 0);
    for (int level : {1, 2, 3, 30}) {
        EXPECT_FALSE(rig.store.HasKey(LevelStarsKey(level))) << level;
        EXPECT_EQ(rig.store.GetInt(LevelScoreKey(level)), 1000 * level) << level;
    }
    EXPECT_EQ(rig.store.GetInt(LevelStarsKey(31)), 2);
    EXPECT_EQ(rig.store.GetInt(NUM_COINS), 777);
    EXPECT_EQ(rig.store.GetInt(NumBoostersKey(Common::BoosterType::Bomb)), 2);
    // After a reset the button can no longer be pressed, and its image changes to the disabled
    // sprite to show it.
    EXPECT_FALSE(popup->resetProgressButton->interactable);
    EXPECT_EQ(popup->resetProgressImage->GetSprite().name, popup->resetProgressDisabledSprite.name);
}

TEST_F(SettingsPopupTest, AProgressResetThatIsCancelledForgetsNothing) {
    EXPECT_EQ(rig.store.SetInt(NEXT_LEVEL, 4), Platform::StoreResult::Written);
    EXPECT_EQ(rig.store.SetInt(LevelStarsKey(2), 3), Platform::StoreResult::Written);
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "ResetProgressButton");
    rig.Tap(popup->GetNode(), "CancelResetButton");
    // Cancelling hides the question and leaves the reset button usable, so the player can ask
    // again.
    EXPECT_FALSE(popup->resetConfirmation->IsLiveSelf());
    EXPECT_EQ(rig.store.GetInt(NEXT_LEVEL), 4);
    EXPECT_EQ(rig.store.GetInt(LevelStarsKey(2)), 3);
    EXPECT_TRUE(popup->resetProgressButton->interactable);
}

TEST_F(SettingsPopupTest, EachSwitchShowsItsPositionByItsKnobColourAndWord) {
    EXPECT_EQ(rig.store.SetInt(MUSIC_ENABLED, 0), Platform::StoreResult::Written);
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const auto state = [](const Core::Slider* slider) {
        return slider->GetNode().FindChild("State")->Find<Core::Text>()->GetText();
    };
    // The knob's place is read from the horizontal anchor of its handle: 0 is the left end for
    // off, 1 the right end for on.
    const auto knobPlace = [](const Core::Slider* slider) {
        return slider->handleRect->Find<Core::RectLayout>()->anchorMin.x;
    };
    EXPECT_EQ(state(popup->soundSlider), "On");
    EXPECT_EQ(knobPlace(popup->soundSlider), 1.0f);
    EXPECT_EQ(state(popup->musicSlider), "Off");
    EXPECT_EQ(knobPlace(popup->musicSlider), 0.0f);
    const Core::Color on = popup->soundSlider->GetNode().color;
    // Only the red part is compared, which is enough to show that a switch that is on and one that
    // is off have different colours.
    EXPECT_NE(on.r, popup->musicSlider->GetNode().color.r);
    // Moved by the player, a switch shows its new position at once.
    popup->soundSlider->SetValue(0.0f);
    EXPECT_EQ(state(popup->soundSlider), "Off");
    EXPECT_EQ(knobPlace(popup->soundSlider), 0.0f);
    // The working value follows the slider too, as that is what a later save would write.
    EXPECT_EQ(popup->currentSound, 0);
}

TEST_F(SettingsPopupTest, HelpAndAboutOpenTheirAlerts) {
    SettingsPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    rig.Tap(popup->GetNode(), "HelpButton");
    // The alert opens above the settings popup, so it is looked for at the top of the stack.
    auto* help = rig.Top<Core::AlertPopup>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->titleText->GetText(), "Help");
    EXPECT_EQ(help->bodyText->GetText(), "Do you need help?");
    // The help alert is closed first, so that the next button is tapped on the settings popup with
    // nothing above it.
    help->Close();
    rig.Tap(popup->GetNode(), "InfoButton");
    auto* about = rig.Top<Core::AlertPopup>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->titleText->GetText(), "About");
    // The about text comes from the configuration, unlike the help text, which is fixed.
    EXPECT_EQ(about->bodyText->GetText(), rig.manager->gameConfig.aboutText);
}

} // namespace
} // namespace Tessel::Game::Popups
