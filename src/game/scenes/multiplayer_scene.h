// The controller of the duel's lobby: it connects to the room service and brings two players into
// one room, through any open room (a random room) or through a room one player names and the other
// types in (a secret room). When the second player arrives, the room's master loads the level
// scene for both. The room layer's failures are shown in an alert.
#pragma once

#include "core/base_scene.h"
#include "game/common/game_services.h"
#include "platform/room_layer.h"

#include <string>
#include <string_view>

namespace Tessel::Core {
class Text;
}

namespace Tessel::Game::UI {
struct ShopServices;
}

namespace Tessel::Game::Scenes {

class MultiplayerScene final : public Core::BaseScene, public Platform::RoomCallbacks {
public:
    static constexpr std::string_view SCENE_NAME = "MultiplayerScene";
    static constexpr std::string_view GAME_SCENE_NAME = "GameScene";
    static constexpr std::string_view HOME_SCENE_NAME = "HomeScene";
    // The random room's name: these four letters, not an absent name.
    static constexpr std::string_view RANDOM_ROOM_NAME = "null";
    // What the waiting pop-up calls a random room.
    static constexpr std::string_view RANDOM_ROOM_TITLE = "Random";
    static constexpr int ROOM_MAX_PLAYERS = 2;
    static constexpr int RANDOM_ROOM_PLAYER_TTL = 30000; // milliseconds
    // The level every duel plays.
    static constexpr int DUEL_LEVEL = 1337;
    static constexpr std::string_view ERROR_TITLE = "Error";

    explicit MultiplayerScene(const Common::GameServices& services);
    ~MultiplayerScene() override;

    // Builds the scene's objects under its root: the controller and the canvas with the title,
    // the coin and lives bars, the way back home, the duel's level button, the room buttons, the
    // spin-wheel button and, with `shop`, the rewarded-video button.
    static MultiplayerScene& Build(Core::Node& sceneRoot, const Common::GameServices& services,
                                   const UI::ShopServices* shop = nullptr);
    // Registers the scene under SCENE_NAME with the scene manager; the services outlive it.
    static void Register(const Common::GameServices& services,
                         const UI::ShopServices* shop = nullptr);

    Core::Node* rewardedAdButton = nullptr; // none without a shop
    Core::Node* roomContainer = nullptr;    // the room buttons
    Core::Text* statusText = nullptr;       // the state of the connection, in words
    bool isConnecting = false; // a connection was asked for and is not yet ready for matchmaking

    // Turns on the synchronised scene loading.
    void OnCreated() override;
    // Goes online, selects the duel's level, shows the rewarded-video button and connects.
    void OnReady() override;

    void ConnectToRoomService();
    void OnSpinWheelButtonPressed();
    void OnJoinRandomButtonPressed();
    void OnCreateSecretRoomButtonPressed();
    void OnCreateSecretRoom(const std::string& name);
    void OnJoinSecretRoomButtonPressed();
    void OnJoinSecretRoom(const std::string& name);
    // Hides the room buttons and waits for a player in the waiting pop-up.
    void ShowCreatedRoomGui();
    // The master loads the level scene for the whole room; anyone else only logs.
    void LoadGame();
    // Opens the alert titled ERROR_TITLE with `message`.
    void ShowError(std::string_view message);

    // The room layer's notices.
    void OnConnectedToMaster() override;
    void OnDisconnected(Platform::DisconnectCause cause) override;
    void OnJoinedRoom() override;
    void OnLeftRoom() override;
    void OnPlayerEnteredRoom(const Platform::RoomPlayer& player) override;
    void OnMasterClientSwitched(const Platform::RoomPlayer& newMaster) override;
    void OnJoinRandomFailed(int code, std::string_view message) override;
    void OnCreateRoomFailed(int code, std::string_view message) override;
    void OnJoinRoomFailed(int code, std::string_view message) override;

private:
    // The alert for a failed creation or join, unless the player is in a room already.
    void ShowRoomFailure(std::string_view message);
    void SetStatus(std::string_view status);

    const Common::GameServices& services_;
    bool leavingRoom_ = false; // the wait was cancelled and the room not yet left
};

} // namespace Tessel::Game::Scenes
