// The controller of the level map: thirty level buttons on a tall map that scrolls to the current
// level, the player's avatar standing over it (walking there from the level just won), the
// rate-us offer and a hidden shortcut. It keeps an offline room ready for the levels it starts.
#pragma once

#include "core/base_scene.h"
#include "core/rect_layout.h"
#include "core/sequence.h"
#include "game/common/game_services.h"
#include "platform/room_layer.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class ScrollRect;
}

namespace Tessel::Game::UI {
class LevelAvatar;
class LevelButton;
class SecretLevel;
struct ShopServices;
} // namespace Tessel::Game::UI

namespace Tessel::Game::Scenes {

class LevelScene final : public Core::BaseScene, public Platform::RoomCallbacks {
public:
    static constexpr std::string_view SCENE_NAME = "LevelScene";
    static constexpr std::string_view HOME_SCENE_NAME = "HomeScene";
    static constexpr std::string_view OFFLINE_ROOM_NAME = "null";
    static constexpr double RATE_US_DELAY = 0.25;    // seconds from the start to the offer
    static constexpr double AVATAR_WALK_DELAY = 0.5; // seconds before the avatar walks
    static constexpr double AVATAR_WALK_TIME = 0.7;  // seconds of the walk
    // How far above its level button the avatar stands, in canvas units.
    // Above the button, clear of its number: half the button's height and half the avatar's.
    static constexpr Core::Vector2 AVATAR_OFFSET{0.0f, 185.0f};

    explicit LevelScene(const Common::GameServices& services);
    ~LevelScene() override;

    // Builds the scene's objects under its root: the controller, and the canvas with the map (its
    // scroll area, the level buttons, the secret decoration and the avatar's template), the coin
    // and lives bars, the spin-wheel button, the way back to the home screen and, with `shop`,
    // the rewarded-video button.
    static LevelScene& Build(Core::Node& sceneRoot, const Common::GameServices& services,
                             const UI::ShopServices* shop = nullptr);
    // Registers the scene under SCENE_NAME with the scene manager; the services outlive it.
    static void Register(const Common::GameServices& services,
                         const UI::ShopServices* shop = nullptr);

    Core::ScrollRect* scrollRect = nullptr;     // the map's vertical scroll area
    Core::Node* scrollView = nullptr;           // the map's content, holding every level button
    Core::Node* avatarTemplate = nullptr;       // kept inactive; the avatar is made from it
    Core::Node* rewardedAdButton = nullptr;     // none until the map has one
    std::vector<UI::LevelButton*> levelButtons; // in map order
    UI::SecretLevel* secretLevel = nullptr;
    UI::LevelAvatar* avatar = nullptr; // made at the start

    void OnCreated() override;
    // Opens the offline room, offers the rate-us pop-up when due, scrolls to the current level and
    // puts the avatar there, walking from the level just won.
    void OnReady() override;

    // Opens the spin wheel with the configured prizes and price.
    void OnSpinWheelButtonPressed();
    // Opens the rate-us pop-up after RATE_US_DELAY.
    Core::Sequence OpenRateUsPopupAsync();
    // Switches offline mode on and opens the local room that the levels are played in.
    static void EnableOfflineModeAndCreateARoom(Platform::RoomLayer& room);

    // The disconnection this scene asked for at its start opens the offline room.
    void OnDisconnected(Platform::DisconnectCause cause) override;

    // The button of that level, or nothing.
    UI::LevelButton* FindLevelButton(int numLevel) const;

private:
    void PlaceAvatar();
    void ScrollTo(const UI::LevelButton& button);
    Core::Sequence WalkAvatar(Core::Vector2 to);
    void FinishAvatarWalk();
    void SetAvatarPosition(Core::Vector2 position);

    const Common::GameServices& services_;
    bool awaitingDisconnect_ = false;
    Core::Vector2 walkFrom_;
    Core::Vector2 walkTo_;
};

} // namespace Tessel::Game::Scenes
