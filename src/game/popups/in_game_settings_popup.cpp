/*
 * Shows the sound and music switches during a level and leads on to the exit question. The
 * switches take their first state from the store when the pop-up is ready, and presses go to the
 * SoundManager. Both ways out use CloseTopPopup, which leaves the closing to the scene when there
 * is one.
 */
#include "game/popups/in_game_settings_popup.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/sound_manager.h"
#include "core/sprite_swapper.h"
#include "game/common/game_services.h"
#include "game/common/stored_keys.h"
#include "game/ui/switch_button.h"
#include "platform/key_value_store.h"

#include <string>

namespace Tessel::Game::Popups {
void InGameSettingsPopup::OnReady() {
    Popup::OnReady();
    UpdateButtons();
}

void InGameSettingsPopup::UpdateButtons() {
    if (Core::SpriteSwapper* icon = UI::SwitchIconOf(soundButton)) {
        // Only a stored 1 shows as on; 0 or another number shows as off. The music setting is read
        // the same way.
        icon->SetEnabled(services_.store.GetInt(Common::StoredKeys::SOUND_ENABLED) == 1);
    }
    if (Core::SpriteSwapper* icon = UI::SwitchIconOf(musicButton)) {
        icon->SetEnabled(services_.store.GetInt(Common::StoredKeys::MUSIC_ENABLED) == 1);
    }
}

void InGameSettingsPopup::OnSoundButtonPressed() {
    // With no sound manager the press changes nothing.
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->ToggleSound();
    }
}

void InGameSettingsPopup::OnMusicButtonPressed() {
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->ToggleMusic();
    }
}

void InGameSettingsPopup::OnExitButtonPressed() {
    // The scene is kept in a local because it is needed after the pop-up has been closed. Closing
    // has to come first: CloseTopPopup asks the scene to close its current pop-up, and if the exit
    // question were already open, that request could close the question instead of the settings.
    Core::BaseScene* scene = parentScene;
    CloseTopPopup();
    if (scene) {
        scene->OpenPopup<Core::Popup>(EXIT_GAME_POPUP);
    }
}

void InGameSettingsPopup::OnCloseButtonPressed() {
    CloseTopPopup();
}

void InGameSettingsPopup::CloseTopPopup() {
    // The scene is asked to close whichever pop-up is current, which is this one as long as
    // nothing has been opened over it. A pop-up without a scene closes itself.
    if (parentScene) {
        parentScene->CloseCurrentPopup();
    } else {
        Close();
    }
}

std::unique_ptr<Core::Node> InGameSettingsPopup::Build(Core::Engine& engine,
                                                       const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "InGameSettingsPopup", {900.0f, 900.0f});
    InGameSettingsPopup& popup = root->Attach<InGameSettingsPopup>(services);
    Core::PopupLayout::Label(*root, "Title", {0.0f, 330.0f}, {800.0f, 120.0f}, 72.0f)
        .SetText("Paused");

    // The two buttons are kept in members because UpdateButtons reaches their icons through them;
    // they must be bound before OnReady runs.
    popup.soundButton =
        &UI::SwitchButton(*root, "SoundButton", {-160.0f, 80.0f}, "UI/SoundOn", "UI/SoundOff");
    popup.soundButton->onClick.AddListener([&popup] { popup.OnSoundButtonPressed(); });
    popup.musicButton =
        &UI::SwitchButton(*root, "MusicButton", {160.0f, 80.0f}, "UI/MusicOn", "UI/MusicOff");
    popup.musicButton->onClick.AddListener([&popup] { popup.OnMusicButtonPressed(); });

    Core::PopupLayout::Button(*root, "ExitButton", {0.0f, -250.0f}, {400.0f, 140.0f}, "Exit")
        .onClick.AddListener([&popup] { popup.OnExitButtonPressed(); });
    Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 380.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

void InGameSettingsPopup::Register(Core::PopupRegistry& registry,
                                   const Common::GameServices& services) {
    // The lambda keeps a reference to the services, not a copy, so they must stay alive while
    // pop-ups can be built.
    registry.Register<InGameSettingsPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
