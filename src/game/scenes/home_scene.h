// The controller of the home screen, the first screen after the login: it keeps the room layer
// offline, shows the sound and music switches, leads to the level map, the duel lobby and the
// settings, and hands out the daily bonus once a calendar day.
#pragma once

#include "core/base_scene.h"
#include "core/sequence.h"
#include "game/common/game_services.h"
#include "game/common/stored_keys.h"
#include "game/popups/settings_popup.h"
#include "platform/key_value_store.h"
#include "platform/room_layer.h"

#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
}

namespace Tessel::Game::Scenes {

class HomeScene final : public Core::BaseScene,
                        public Popups::SettingsPopupOwner,
                        public Platform::RoomCallbacks {
public:
    static constexpr std::string_view SCENE_NAME = "HomeScene";
    static constexpr std::string_view MULTIPLAYER_SCENE = "MultiplayerScene";
    static constexpr double DAILY_BONUS_DELAY = 0.5; // seconds from the start to the check
    static constexpr std::string_view dateLastPlayedKey = Common::StoredKeys::DATE_LAST_PLAYED;
    static constexpr std::string_view dailyBonusDayKey = Common::StoredKeys::DAILY_BONUS_DAY;

    explicit HomeScene(const Common::GameServices& services);
    ~HomeScene() override;

    // Builds the scene's objects under its root: the controller and the canvas with the title,
    // the coin and lives bars, the switches and the buttons.
    static HomeScene& Build(Core::Node& sceneRoot, const Common::GameServices& services);
    // Registers the scene under SCENE_NAME with the scene manager.
    static void Register(const Common::GameServices& services);

    // Each carries its on/off icon (a SpriteSwapper) on a child.
    Core::AnimatedButton* soundButton = nullptr;
    Core::AnimatedButton* musicButton = nullptr;

    void OnCreated() override;
    // Takes the room layer offline, shows the switches and starts the daily bonus check.
    void OnReady() override;

    // The sound icon shows "on" exactly when "sound_enabled" is 1, the music icon likewise.
    void UpdateButtons() override;
    // After DAILY_BONUS_DELAY: awards the bonus unless one was collected today; a gap of two
    // calendar days or more starts the cycle again.
    void CheckDailyBonus();
    // Shows the bonus of `day` of the cycle; collecting it marks today as collected and moves
    // the cycle on, stored together with the prize.
    void AwardDailyBonus(int day);
    void OnSettingsButtonPressed();
    // Switch the sound effects or the music; the icon flips through the button's own binding.
    void OnSoundButtonPressed();
    void OnMusicButtonPressed();

    // A disconnection while the home screen is shown switches offline mode on.
    void OnDisconnected(Platform::DisconnectCause cause) override;

private:
    Core::Sequence DailyBonusCheck();

    const Common::GameServices& services_;
};

} // namespace Tessel::Game::Scenes
