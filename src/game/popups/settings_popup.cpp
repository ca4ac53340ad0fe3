/*
 * Edits the avatar, sound, music and vibration choices and offers a reset of the level progress.
 * OnReady copies the stored values into the current fields and the controls, the control listeners
 * change only those fields, and OnSaveButtonPressed writes them in one transaction, so closing
 * without saving drops the edits. The reset is separate: it goes through a confirmation panel and
 * writes at once, without the save button. Failed commits are reported to the player through a
 * notice on the parent scene.
 */
#include "game/popups/settings_popup.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/slider.h"
#include "core/sound_manager.h"
#include "core/toggle.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/level_button.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/key_value_store.h"

#include <cmath>
#include <cstddef>
#include <string>

namespace Tessel::Game::Popups {

using Common::StoredKeys::AVATAR_SELECTED;
using Common::StoredKeys::MUSIC_ENABLED;
using Common::StoredKeys::SOUND_ENABLED;
using Common::StoredKeys::VIBRATION_ENABLED;

namespace {

int SwitchValue(float sliderValue) {
    return static_cast<int>(std::lround(sliderValue));
}

constexpr Core::Color SWITCH_ON_COLOR{0.30f, 0.69f, 0.31f, 1.0f};
constexpr Core::Color SWITCH_OFF_COLOR{0.62f, 0.62f, 0.62f, 1.0f};
constexpr Core::Color CONFIRMATION_COLOR{1.0f, 0.88f, 0.86f, 1.0f};
constexpr Core::Vector2 SWITCH_SIZE{200.0f, 90.0f};
constexpr float KNOB_SIZE = 76.0f;

// An on/off slider with its caption, the left end off and the right end on: a rounded track,
// green while on, with a white knob at the end of the position it is in and its state beside
// it.
Core::Slider& SwitchSlider(Core::Node& parent, std::string name, std::string_view caption,
                           float y) {
    Core::PopupLayout::Label(parent, name + "Caption", {-200.0f, y}, {360.0f, 100.0f}, 48.0f)
        .SetText(caption);
    // The name is moved away here, so the caption's name has to be built from it first.
    Core::Node& node =
        Core::PopupLayout::Element(parent, std::move(name), {170.0f, y}, SWITCH_SIZE);
    node.Attach<Core::Image>();
    node.Attach<Core::Animator>(); // drawn as a rounded panel
    Core::Slider& slider = node.Attach<Core::Slider>();
    slider.wholeNumbers = true;
    Core::Node& knob = Core::PopupLayout::Element(node, "Knob", {}, {KNOB_SIZE, KNOB_SIZE});
    knob.Attach<Core::Image>();
    knob.Attach<Core::Animator>();
    slider.handleRect = &knob;
    // ShowSwitch finds this label by the name "State". Its centre is 200 / 2 + 70 = 170 from the
    // slider's centre, and being 120 wide it starts at 110, just past the track's right edge at
    // 100.
    Core::PopupLayout::Label(node, "State", {SWITCH_SIZE.x / 2.0f + 70.0f, 0.0f}, {120.0f, 80.0f},
                             44.0f);
    return slider;
}

// Shows the switch's position by its colour and its state's word; the slider places the knob.
void ShowSwitch(Core::Slider* slider) {
    if (!slider) {
        return;
    }
    // Only 1 counts as on, the same test OnSaveButtonPressed applies to the current values.
    const bool on = SwitchValue(slider->GetValue()) == 1;
    Core::Node& node = slider->GetNode();
    node.color = on ? SWITCH_ON_COLOR : SWITCH_OFF_COLOR;
    if (Core::Node* state = node.FindChild("State")) {
        state->Find<Core::Text>()->SetText(on ? "On" : "Off");
    }
}

// An avatar's toggle in the group, with its picture and a check mark shown while it is on.
Core::Toggle& AvatarToggle(Core::Node& parent, Core::ToggleGroup& group, std::string name, float x,
                           std::string_view picture) {
    Core::Node& node =
        Core::PopupLayout::Element(parent, std::move(name), {x, 330.0f}, {200.0f, 240.0f});
    node.Attach<Core::Image>();
    LevelPopupLayout::Picture(node, "Avatar", {}, {180.0f, 220.0f}, picture);
    Core::Toggle& toggle = node.Attach<Core::Toggle>();
    // The toggle is given the check mark's node as its graphic, so the avatar picture itself stays
    // visible in both states.
    toggle.graphic =
        &LevelPopupLayout::Picture(node, "Check", {70.0f, -90.0f}, {70.0f, 70.0f}, "UI/Tick")
             .GetNode();
    toggle.SetGroup(&group);
    return toggle;
}

} // namespace

// Loads the stored choices first and then sets the controls from them, so the pop-up opens on what
// was last saved.
void SettingsPopup::OnReady() {
    Popup::OnReady();
    currentAvatar = services_.store.GetInt(AVATAR_SELECTED);
    currentSound = services_.store.GetInt(SOUND_ENABLED);
    currentMusic = services_.store.GetInt(MUSIC_ENABLED);
    currentVibration = services_.store.GetInt(VIBRATION_ENABLED);
    if (avatarToggleGroup) {
        const std::vector<Core::Toggle*>& toggles = avatarToggleGroup->Toggles();
        for (std::size_t i = 0; i < toggles.size(); ++i) {
            // The position in the group is compared with the stored number, so the girl's toggle
            // has to come first (0) and the boy's second (1), matching the values their handlers
            // set.
            toggles[i]->SetIsOnWithoutNotify(static_cast<int>(i) == currentAvatar);
        }
    }
    const std::pair<Core::Slider*, int> sliders[] = {{soundSlider, currentSound},
                                                     {musicSlider, currentMusic},
                                                     {vibrationSlider, currentVibration}};
    for (const auto& [slider, value] : sliders) {
        if (slider) {
            // Setting the value without notifying keeps loading from running the change handlers.
            // The colour and the word are normally refreshed by those handlers, so ShowSwitch is
            // called directly.
            slider->SetValueWithoutNotify(static_cast<float>(value));
            ShowSwitch(slider);
        }
    }
}

void SettingsPopup::OnSaveButtonPressed() {
    // A second press while the pop-up is closing would otherwise save and notify the owner again.
    if (IsClosing()) {
        return;
    }
    // The settings saved together are one change.
    Platform::StoreTransaction settings(services_.store);
    settings.SetInt(AVATAR_SELECTED, currentAvatar);
    if (Core::SoundManager* sound = Core::SoundManager::instance) {
        // The sound manager gets the transaction, so its settings belong to the same commit as the
        // avatar and vibration. Without a manager the two switches are written here directly.
        sound->SetSoundEnabled(currentSound == 1, settings);
        sound->SetMusicEnabled(currentMusic == 1, settings);
    } else {
        settings.SetInt(SOUND_ENABLED, currentSound == 1 ? 1 : 0);
        settings.SetInt(MUSIC_ENABLED, currentMusic == 1 ? 1 : 0);
    }
    // Stored strictly as 1 or 0: a current value of 1 stays 1, anything else becomes 0.
    settings.SetInt(VIBRATION_ENABLED, currentVibration == 1 ? 1 : 0);
    const Platform::StoreResult saved = settings.Commit();
    // A parent scene that is not a SettingsPopupOwner casts to null and is skipped. The owner's
    // buttons are updated after the commit, whatever its result.
    if (auto* owner = dynamic_cast<SettingsPopupOwner*>(parentScene)) {
        owner->UpdateButtons();
    }
    // The scene is kept in a local, so the notice after Close does not depend on the pop-up's own
    // member.
    Core::BaseScene* scene = parentScene;
    Close();
    // Shown after Close, so the notice is requested once this pop-up has begun to go away.
    if (saved != Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(scene, UI::UNSAVED_SETTINGS_TEXT);
    }
}

void SettingsPopup::OnCloseButtonPressed() {
    Close();
}

// Only reveals the question; nothing is erased until the confirm button is pressed.
void SettingsPopup::OnResetProgressRequested() {
    if (resetConfirmation) {
        resetConfirmation->SetLive(true);
    }
}

void SettingsPopup::OnResetProgressConfirmed() {
    if (resetConfirmation) {
        // The question is hidden before the reset runs, so it is gone even when the reset fails
        // and a notice appears.
        resetConfirmation->SetLive(false);
    }
    OnResetProgressButtonPressed();
}

void SettingsPopup::OnResetProgressCancelled() {
    if (resetConfirmation) {
        resetConfirmation->SetLive(false);
    }
}

// Commits first and touches the manager and the button only on success. After a failed commit the
// button therefore stays usable and the player can try again.
void SettingsPopup::OnResetProgressButtonPressed() {
    // The unlocked level and every level's stars go back together, or not at all.
    Platform::StoreTransaction reset(services_.store);
    reset.SetInt(Common::StoredKeys::NEXT_LEVEL, 0);
    // Levels count from 1 and the last one is included, so each level on the map loses its stars
    // key.
    for (int level = 1; level <= UI::MAP_LEVEL_COUNT; ++level) {
        reset.DeleteKey(Common::StoredKeys::LevelStarsKey(level));
    }
    if (reset.Commit() != Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(parentScene, UI::UNSAVED_SETTINGS_TEXT);
        return;
    }
    // The selection held in memory is not part of the store, so it is cleared separately to match
    // the reset progress.
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        manager->lastSelectedLevel = 0;
    }
    if (resetProgressImage) {
        resetProgressImage->SetSprite(resetProgressDisabledSprite);
    }
    if (resetProgressButton) {
        // Together with the disabled picture this makes the reset available once per opening;
        // Build creates the button afresh for a new pop-up.
        resetProgressButton->interactable = false;
    }
}

void SettingsPopup::OnHelpButtonPressed() {
    OpenAlert(HELP_TITLE, HELP_TEXT);
}

void SettingsPopup::OnInfoButtonPressed() {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    // Without a manager the alert still opens, with an empty text.
    OpenAlert(ABOUT_TITLE, manager ? manager->gameConfig.aboutText : std::string());
}

// Shared by the help and about buttons. Alerts are opened by the parent scene, so without one the
// press does nothing.
void SettingsPopup::OpenAlert(std::string_view title, std::string_view text) {
    if (!parentScene) {
        return;
    }
    parentScene->OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                             [title, text](Core::AlertPopup& alert) {
                                                 alert.SetTitle(title);
                                                 alert.SetText(text);
                                             });
}

// The number is the toggle's position in the group, which OnReady relies on when it restores the
// choice.
void SettingsPopup::OnGirlAvatarSelected() {
    currentAvatar = 0;
}

void SettingsPopup::OnBoyAvatarSelected() {
    currentAvatar = 1;
}

// Changes only the pending value and the look of the switch; the sound itself is not switched
// until the save.
void SettingsPopup::OnSoundSliderValueChanged(float value) {
    currentSound = SwitchValue(value);
    ShowSwitch(soundSlider);
}

void SettingsPopup::OnMusicSliderValueChanged(float value) {
    currentMusic = SwitchValue(value);
    ShowSwitch(musicSlider);
}

void SettingsPopup::OnVibrationSliderValueChanged(float value) {
    currentVibration = SwitchValue(value);
    ShowSwitch(vibrationSlider);
}

std::unique_ptr<Core::Node> SettingsPopup::Build(Core::Engine& engine,
                                                 const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "SettingsPopup", {900.0f, 1400.0f});
    SettingsPopup& popup = root->Attach<SettingsPopup>(services);
    Core::PopupLayout::Label(*root, "Title", {0.0f, 600.0f}, {800.0f, 120.0f}, 72.0f)
        .SetText("Settings");

    // The group's element has the size and centre of the box, so the toggles inside it use the
    // same coordinates as the box's other controls.
    Core::Node& avatars =
        Core::PopupLayout::Element(*root, "AvatarToggleGroup", {}, {900.0f, 1400.0f});
    popup.avatarToggleGroup = &avatars.Attach<Core::ToggleGroup>();
    AvatarToggle(avatars, *popup.avatarToggleGroup, "GirlToggle", -150.0f,
                 LevelPopupLayout::GIRL_SPRITE)
        .onValueChanged.AddListener([&popup](bool on) {
            // The listener receives both on and off changes. Only the toggle that turns on may set
            // the avatar, so the one turning off cannot overwrite the new choice.
            if (on) {
                popup.OnGirlAvatarSelected();
            }
        });
    AvatarToggle(avatars, *popup.avatarToggleGroup, "BoyToggle", 150.0f,
                 LevelPopupLayout::BOY_SPRITE)
        .onValueChanged.AddListener([&popup](bool on) {
            if (on) {
                popup.OnBoyAvatarSelected();
            }
        });

    // The member is set before the listener is added, because the handler passes that member to
    // ShowSwitch.
    popup.soundSlider = &SwitchSlider(*root, "SoundSlider", "Sound", 110.0f);
    popup.soundSlider->onValueChanged.AddListener(
        [&popup](float value) { popup.OnSoundSliderValueChanged(value); });
    popup.musicSlider = &SwitchSlider(*root, "MusicSlider", "Music", -10.0f);
    popup.musicSlider->onValueChanged.AddListener(
        [&popup](float value) { popup.OnMusicSliderValueChanged(value); });
    popup.vibrationSlider = &SwitchSlider(*root, "VibrationSlider", "Vibration", -130.0f);
    popup.vibrationSlider->onValueChanged.AddListener(
        [&popup](float value) { popup.OnVibrationSliderValueChanged(value); });

    popup.resetProgressButton = &Core::PopupLayout::Button(
        *root, "ResetProgressButton", {0.0f, -290.0f}, {620.0f, 130.0f}, "Reset progress");
    popup.resetProgressImage = popup.resetProgressButton->GetNode().Find<Core::Image>();
    popup.resetProgressDisabledSprite = {"UI/ButtonDisabled", 6.2f, 1.3f};
    // The button leads to the question rather than to OnResetProgressButtonPressed, which erases
    // at once.
    popup.resetProgressButton->onClick.AddListener([&popup] { popup.OnResetProgressRequested(); });
    Core::PopupLayout::Button(*root, "HelpButton", {-200.0f, -450.0f}, {300.0f, 120.0f}, "Help")
        .onClick.AddListener([&popup] { popup.OnHelpButtonPressed(); });
    Core::PopupLayout::Button(*root, "InfoButton", {200.0f, -450.0f}, {300.0f, 120.0f}, "About")
        .onClick.AddListener([&popup] { popup.OnInfoButtonPressed(); });
    Core::PopupLayout::Button(*root, "SaveButton", {0.0f, -600.0f}, {400.0f, 140.0f}, "Save")
        .onClick.AddListener([&popup] { popup.OnSaveButtonPressed(); });
    Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 630.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });

    // The reset asks first, over the buttons below it, which it keeps from being pressed.
    Core::Node& confirmation =
        Core::PopupLayout::Element(*root, "ResetConfirmation", {0.0f, -440.0f}, {820.0f, 480.0f});
    // The panel is 480 high around y = -440, so it reaches from -680 to -200 and covers the reset,
    // help, about and save buttons. The close button at y = 630 stays free.
    confirmation.Attach<Core::Image>();
    confirmation.Attach<Core::Animator>();
    confirmation.color = CONFIRMATION_COLOR;
    Core::PopupLayout::Label(confirmation, "Question", {0.0f, 110.0f}, {760.0f, 150.0f}, 52.0f)
        .SetText("Reset the progress of every level?");
    Core::PopupLayout::Button(confirmation, "ConfirmResetButton", {-190.0f, -100.0f},
                              {320.0f, 130.0f}, "Reset")
        .onClick.AddListener([&popup] { popup.OnResetProgressConfirmed(); });
    Core::PopupLayout::Button(confirmation, "CancelResetButton", {190.0f, -100.0f},
                              {320.0f, 130.0f}, "Cancel")
        .onClick.AddListener([&popup] { popup.OnResetProgressCancelled(); });
    // Hidden from the start; OnResetProgressRequested shows it, and both of its buttons hide it
    // again.
    confirmation.SetLive(false);
    popup.resetConfirmation = &confirmation;
    return root;
}

void SettingsPopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // The services are captured by reference and used each time a pop-up is built, so they have to
    // live as long as the registration.
    registry.Register<SettingsPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
