// The pause pop-up of a level: sound and music switches, and the way out of the level through
// the exit confirmation.
#pragma once

#include "core/popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class Engine;
class Node;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class InGameSettingsPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "InGameSettingsPopup";
    static constexpr std::string_view EXIT_GAME_POPUP = "Popups/ExitGamePopup";

    explicit InGameSettingsPopup(const Common::GameServices& services) : services_(services) {}

    // Each carries its on/off icon (a SpriteSwapper) on a child.
    Core::AnimatedButton* soundButton = nullptr;
    Core::AnimatedButton* musicButton = nullptr;

    // Tells onOpen and shows the icons as the stored switches stand.
    void OnReady() override;
    // The sound icon shows "on" exactly when "sound_enabled" is 1, the music icon likewise.
    void UpdateButtons();

    // Switch the sound effects or the music; the icon flips through the button's own binding.
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();
    // Close the scene's topmost pop-up (this one); the exit also opens the exit confirmation.
    void OnExitButtonPressed();
    void OnCloseButtonPressed();

    // A plain layout: a centred box with the sound, music, exit and close buttons; tapping the
    // sound or music button also flips its icon.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    void CloseTopPopup();

    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Popups
