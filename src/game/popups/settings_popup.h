// The settings of the home screen: the avatar, sound, music and vibration switches, which reach
// the store only when saved, a progress reset that keeps scores and balances, and the help and
// about notices.
#pragma once

#include "core/node.h"
#include "core/popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class Engine;
class Image;
class PopupRegistry;
class Slider;
class ToggleGroup;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

// What a scene that opens the settings does once they are saved: it shows its sound and music
// icons again.
class SettingsPopupOwner {
public:
    virtual void UpdateButtons() = 0;

protected:
    ~SettingsPopupOwner() = default;
};

class SettingsPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "SettingsPopup";
    static constexpr std::string_view HELP_TITLE = "Help";
    static constexpr std::string_view HELP_TEXT = "Do you need help?";
    static constexpr std::string_view ABOUT_TITLE = "About";

    explicit SettingsPopup(const Common::GameServices& services) : services_(services) {}

    Core::ToggleGroup* avatarToggleGroup = nullptr; // one toggle per avatar: girl, then boy
    Core::Slider* soundSlider = nullptr;            // 0 or 1
    Core::Slider* musicSlider = nullptr;
    Core::Slider* vibrationSlider = nullptr;
    Core::AnimatedButton* resetProgressButton = nullptr;
    Core::Image* resetProgressImage = nullptr;
    Core::Sprite resetProgressDisabledSprite;
    // The question the reset button asks before anything is forgotten; hidden until then.
    Core::Node* resetConfirmation = nullptr;
    // The working values, 1 for on; they start as stored and are stored only by Save.
    int currentAvatar = 0; // 0 girl, 1 boy
    int currentSound = 0;
    int currentMusic = 0;
    int currentVibration = 0;

    // Tells onOpen and sets the toggles, the sliders and the working values from the store.
    void OnReady() override;

    // Stores the working values (the music is muted or unmuted at once), refreshes the owning
    // scene's icons and closes.
    void OnSaveButtonPressed();
    // Closes without storing anything.
    void OnCloseButtonPressed();
    // The reset button: asks whether to reset, and nothing is forgotten yet.
    void OnResetProgressRequested();
    // The answers: the reset goes ahead, or the question goes away.
    void OnResetProgressConfirmed();
    void OnResetProgressCancelled();
    // Forgets the level progress and its stars at once; best scores, coins, lives and boosters
    // stay. The button is disabled afterwards.
    void OnResetProgressButtonPressed();
    void OnHelpButtonPressed();
    void OnInfoButtonPressed();
    void OnGirlAvatarSelected();
    void OnBoyAvatarSelected();
    void OnSoundSliderValueChanged(float value);
    void OnMusicSliderValueChanged(float value);
    void OnVibrationSliderValueChanged(float value);

    // A plain layout: a centred box with the two avatar toggles, the three sliders, the reset,
    // help and about buttons, a save button and a close button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    void OpenAlert(std::string_view title, std::string_view text);

    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Popups
