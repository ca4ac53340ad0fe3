/*
 * Runs the duel lobby: it connects to the room service, turns button presses into room requests
 * and waits for the answers, which arrive as callbacks on the scene. OnCreated registers for those
 * callbacks before OnReady connects. A join or creation that succeeds ends in OnJoinedRoom, where
 * the master client gets the waiting pop-up, and the next player's arrival makes the master load
 * the level. The leavingRoom_ flag holds that back while a cancelled wait is being left, and
 * losing the connection resets the lobby to its buttons.
 */
#include "game/scenes/multiplayer_scene.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/create_secret_room_popup.h"
#include "game/popups/join_secret_room_popup.h"
#include "game/popups/spin_wheel_opening.h"
#include "game/popups/waiting_room_popup.h"
#include "game/scenes/multiplayer_level_button.h"
#include "game/ui/meta_screen_bars.h"
#include "game/ui/shop_services.h"

#include <string>

namespace Tessel::Game::Scenes {

using namespace Common;

namespace {

constexpr Core::Color TITLE_COLOR{1.0f, 0.86f, 0.35f, 1.0f};
constexpr Core::Color STATUS_COLOR{1.0f, 1.0f, 1.0f, 0.85f};
constexpr Core::Vector2 ROOM_BUTTON_SIZE{680.0f, 170.0f}; // canvas units
constexpr std::string_view CONNECTING_TEXT = "Connecting ...";
constexpr std::string_view NOT_CONNECTED_TEXT = "Not connected to the room service";
constexpr float ROOM_BUTTON_FONT_SIZE = 52.0f; // canvas units: the longest label fits one line

std::string_view CauseText(Platform::DisconnectCause cause) {
    switch (cause) {
    case Platform::DisconnectCause::ClientRequest:
        return "asked by this client";
    case Platform::DisconnectCause::ConnectionLost:
        return "the connection was lost";
    case Platform::DisconnectCause::ServiceRefused:
        return "the room service refused the connection";
    }
    return "unknown";
}

} // namespace

MultiplayerScene::MultiplayerScene(const GameServices& services)
    : BaseScene(services.popups), services_(services) {}

MultiplayerScene::~MultiplayerScene() {
    // Undoes the registration made in OnCreated, so that the room service does not call into a
    // destroyed scene.
    services_.room.RemoveCallbackTarget(*this);
}

MultiplayerScene& MultiplayerScene::Build(Core::Node& sceneRoot, const GameServices& services,
                                          const UI::ShopServices* shop) {
    using namespace Core::PopupLayout;
    // MultiplayerLevelButton looks the lobby up by this object's name and expects the scene
    // attached to it, so SCENE_NAME has to match its LOBBY_OBJECT.
    MultiplayerScene& scene =
        sceneRoot.CreateChild(std::string(SCENE_NAME)).Attach<MultiplayerScene>(services);
    Core::Node& canvasObject = sceneRoot.CreateChild("Canvas");
    canvasObject.Attach<Core::Canvas>();
    scene.canvas = &canvasObject;

    Core::Text& title = Label(canvasObject, "Title", {0.0f, 620.0f}, {900.0f, 200.0f}, 120.0f);
    title.SetText("Duel");
    title.SetColor(TITLE_COLOR); // light on the screen's dark background
    scene.statusText = &Label(canvasObject, "Status", {0.0f, 480.0f}, {900.0f, 80.0f}, 44.0f);
    scene.statusText->SetColor(STATUS_COLOR);

    MultiplayerLevelButton::Build(canvasObject, services, {0.0f, 250.0f});

    Core::Node& rooms = Element(canvasObject, "RoomContainer", {0.0f, -260.0f}, {900.0f, 620.0f});
    scene.roomContainer = &rooms;
    // Returns the button's click event for the caller to listen to. The rows sit 200 units apart
    // and are 170 high, which leaves 30 between them; the outer edges reach 200 + 85 = 285, inside
    // the container's half height of 310.
    const auto roomButton = [&rooms](std::string name, float y, std::string_view label) -> auto& {
        Core::AnimatedButton& button =
            Button(rooms, std::move(name), {0.0f, y}, ROOM_BUTTON_SIZE, label);
        button.GetNode().FindChild("Label")->Find<Core::Text>()->fontSize = ROOM_BUTTON_FONT_SIZE;
        return button.onClick;
    };
    roomButton("JoinRandomButton", 200.0f, "Random Opponent").AddListener([&scene] {
        scene.OnJoinRandomButtonPressed();
    });
    roomButton("CreateSecretRoomButton", 0.0f, "Create Secret Room").AddListener([&scene] {
        scene.OnCreateSecretRoomButtonPressed();
    });
    roomButton("JoinSecretRoomButton", -200.0f, "Join Secret Room").AddListener([&scene] {
        scene.OnJoinSecretRoomButtonPressed();
    });

    UI::BuildTopBar(canvasObject, services, scene, HOME_SCENE_NAME);

    const UI::RewardButtons rewards = UI::BuildRewardButtons(canvasObject, services, shop);
    rewards.spinWheel->onClick.AddListener([&scene] { scene.OnSpinWheelButtonPressed(); });
    scene.rewardedAdButton = rewards.rewardedVideo;
    return scene;
}

void MultiplayerScene::Register(const GameServices& services, const UI::ShopServices* shop) {
    // The builder runs later, when the scene is loaded, and holds services by reference and shop
    // as a bare pointer: both must outlive the registration.
    services.scenes.RegisterScene(std::string(SCENE_NAME), [&services, shop](Core::Node& root) {
        Build(root, services, shop);
    });
}

void MultiplayerScene::OnCreated() {
    services_.room.AddCallbackTarget(*this);
    // Only the master client gets past the check in LoadGame, so the other player's move to the
    // level depends on this setting.
    services_.room.SetAutomaticallySyncScene(true);
}

void MultiplayerScene::OnReady() {
    services_.room.SetOfflineMode(false);
    // A room kept from before (a duel whose rejoin failed) is left for good: matchmaking starts
    // from no room, or every join and creation would be refused.
    if (services_.room.InRoom()) {
        services_.room.LeaveRoom(false);
    }
    if (PuzzleMatchManager* manager = PuzzleMatchManager::instance) {
        manager->lastSelectedLevel = DUEL_LEVEL;
    }
    if (rewardedAdButton) {
        rewardedAdButton->SetLive(true);
    }
    ConnectToRoomService();
}

// Also serves as the retry for the room buttons: a press without a connection comes here, its own
// request is not kept, and the player presses again once connected.
void MultiplayerScene::ConnectToRoomService() {
    isConnecting = services_.room.ConnectUsingSettings();
    // A room layer that is ready already (back from a duel) tells no new readiness: nothing is
    // awaited then.
    if (services_.room.IsConnectedAndReady()) {
        isConnecting = false;
    }
    // Three outcomes: an attempt still awaited shows the connecting text, a layer that is ready
    // clears the line, and a failed attempt without a ready layer shows the not-connected text.
    SetStatus(isConnecting                           ? CONNECTING_TEXT
              : services_.room.IsConnectedAndReady() ? std::string_view()
                                                     : NOT_CONNECTED_TEXT);
}

void MultiplayerScene::OnConnectedToMaster() {
    isConnecting = false;
    SetStatus("");
}

void MultiplayerScene::OnSpinWheelButtonPressed() {
    Popups::OpenConfiguredSpinWheel(*this);
}

void MultiplayerScene::OnJoinRandomButtonPressed() {
    if (services_.room.IsConnected()) {
        services_.room.JoinRandomRoom();
    } else {
        ConnectToRoomService();
    }
}

// Failing to join a random room raises no alert: the player creates one instead and, once
// OnJoinedRoom arrives, waits there as its master for an opponent. Only this kind of room is given
// RANDOM_ROOM_PLAYER_TTL; secret rooms keep the default.
void MultiplayerScene::OnJoinRandomFailed(int, std::string_view) {
    Platform::RoomOptions options;
    options.maxPlayers = ROOM_MAX_PLAYERS;
    options.playerTtl = RANDOM_ROOM_PLAYER_TTL;
    services_.room.CreateRoom(RANDOM_ROOM_NAME, options);
}

void MultiplayerScene::OnCreateSecretRoomButtonPressed() {
    OpenPopup<Popups::CreateSecretRoomPopup>(Core::PopupPath<Popups::CreateSecretRoomPopup>(),
                                             [this](Popups::CreateSecretRoomPopup& popup) {
                                                 popup.CreateRoomPressedDelegate =
                                                     [this](const std::string& name) {
                                                         OnCreateSecretRoom(name);
                                                     };
                                             });
}

void MultiplayerScene::OnCreateSecretRoom(const std::string& name) {
    if (!services_.room.IsConnected()) {
        ConnectToRoomService();
        return;
    }
    Platform::RoomOptions options;
    options.maxPlayers = ROOM_MAX_PLAYERS;
    // A hidden room is kept out of random matchmaking, so an opponent gets in by giving its name
    // to OnJoinSecretRoom.
    options.isVisible = false;
    services_.room.CreateRoom(name, options);
}

void MultiplayerScene::OnJoinSecretRoomButtonPressed() {
    OpenPopup<Popups::JoinSecretRoomPopup>(
        Core::PopupPath<Popups::JoinSecretRoomPopup>(), [this](Popups::JoinSecretRoomPopup& popup) {
            popup.JoinRoomPressedDelegate = [this](const std::string& name) {
                OnJoinSecretRoom(name);
            };
        });
}

void MultiplayerScene::OnJoinSecretRoom(const std::string& name) {
    if (services_.room.IsConnected()) {
        services_.room.JoinRoom(name);
    } else {
        ConnectToRoomService();
    }
}

// Runs for a creator as well as for a joiner. A creator enters alone and, as master, goes on to
// the waiting pop-up. A joiner who fills the room is normally not the master: LoadGame then only
// logs, and the game is started on the master's side by OnPlayerEnteredRoom.
void MultiplayerScene::OnJoinedRoom() {
    const std::optional<Platform::RoomInfo> room = services_.room.CurrentRoom();
    if (room && room->playerCount == ROOM_MAX_PLAYERS) {
        LoadGame();
        // The level scene may have replaced this one already.
        if (GetNode().IsDestroyed()) {
            return;
        }
    }
    if (services_.room.IsMasterClient()) {
        ShowCreatedRoomGui();
    }
}

void MultiplayerScene::ShowCreatedRoomGui() {
    if (roomContainer) {
        roomContainer->SetLive(false);
    }
    const std::optional<Platform::RoomInfo> room = services_.room.CurrentRoom();
    const std::string name = room ? room->name : std::string();
    // The random room is shown under a title instead of its internal name: RANDOM_ROOM_NAME, or no
    // name at all, gives RANDOM_ROOM_TITLE, while a secret room called "abc" shows "abc".
    const std::string shown =
        name.empty() || name == RANDOM_ROOM_NAME ? std::string(RANDOM_ROOM_TITLE) : name;
    // The string is captured by reference and is gone when this method returns, so the set-up
    // callback has to run inside OpenPopup. The cancel delegate runs later and captures only this.
    OpenPopup<Popups::WaitingRoomPopup>(Core::PopupPath<Popups::WaitingRoomPopup>(),
                                        [this, &shown](Popups::WaitingRoomPopup& popup) {
                                            popup.SetRoomName(shown);
                                            popup.CancelRoomPressedDelegate = [this] {
                                                // The flag takes the call's result rather than plain
                                                // true: if no leave has begun, no OnLeftRoom follows
                                                // to clear it, and an arriving player could not
                                                // start the game.
                                                leavingRoom_ = services_.room.LeaveRoom(true);
                                            };
                                        });
}

void MultiplayerScene::OnPlayerEnteredRoom(const Platform::RoomPlayer&) {
    // A player who arrived as the wait was cancelled finds the room left: no game starts for a
    // player who asked to go.
    if (services_.room.IsMasterClient() && !leavingRoom_) {
        LoadGame();
    }
}

void MultiplayerScene::LoadGame() {
    Core::Log& log = services_.engine.GetLog();
    if (!services_.room.IsMasterClient()) {
        log.Error("LoadGame: only the master client loads the level scene");
        return;
    }
    const std::optional<Platform::RoomInfo> room = services_.room.CurrentRoom();
    log.Debug("LoadGame: the room holds " + std::to_string(room ? room->playerCount : 0) +
              " players");
    // The call may replace this scene at once, which OnJoinedRoom checks for, so no member is
    // touched after it.
    services_.room.LoadLevel(GAME_SCENE_NAME);
}

void MultiplayerScene::OnLeftRoom() {
    leavingRoom_ = false;
    CloseCurrentPopup();
    if (roomContainer) {
        roomContainer->SetLive(true);
    }
}

void MultiplayerScene::OnDisconnected(Platform::DisconnectCause cause) {
    // Both flags are cleared here because the callbacks that normally do so, OnConnectedToMaster
    // and OnLeftRoom, may not come after a lost connection. A leavingRoom_ left set would keep the
    // next room's arrivals from starting a game.
    isConnecting = false;
    leavingRoom_ = false;
    CloseCurrentPopup();
    // Without a connection there is no room to wait in: the room buttons, which reconnect,
    // come back, or the player would be left without a way on.
    if (roomContainer) {
        roomContainer->SetLive(true);
    }
    services_.engine.GetLog().Debug("Disconnected from the room service: " +
                                    std::string(CauseText(cause)));
    SetStatus(NOT_CONNECTED_TEXT);
}

void MultiplayerScene::OnMasterClientSwitched(const Platform::RoomPlayer&) {
    // The master went away just as this player joined: this player, master now of a room in the
    // lobby, waits in it for a player as its creator did, rather than before room buttons that
    // can do nothing while it is in a room.
    if (services_.room.IsMasterClient() && !leavingRoom_ &&
        !dynamic_cast<Popups::WaitingRoomPopup*>(CurrentPopup())) {
        // The dynamic_cast gives null both for no pop-up and for one of another type, so the
        // waiting pop-up opens in either case but is not opened over itself.
        ShowCreatedRoomGui();
    }
}

void MultiplayerScene::OnCreateRoomFailed(int, std::string_view message) {
    ShowRoomFailure(message);
}

void MultiplayerScene::OnJoinRoomFailed(int, std::string_view message) {
    ShowRoomFailure(message);
}

void MultiplayerScene::ShowRoomFailure(std::string_view message) {
    // A button pressed again before the room service answered sends a second request, which
    // fails once the first has put the player in a room: the player waits there and needs no
    // alert.
    if (services_.room.InRoom()) {
        services_.engine.GetLog().Debug("A room request failed while in a room: " +
                                        std::string(message));
        return;
    }
    ShowError(message);
}

void MultiplayerScene::ShowError(std::string_view message) {
    const std::string text(message);
    // The text lives only until this method returns, so here too OpenPopup must run the set-up
    // before then.
    OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                [&text](Core::AlertPopup& alert) {
                                    alert.SetTitle(ERROR_TITLE);
                                    alert.SetText(text);
                                });
}

void MultiplayerScene::SetStatus(std::string_view status) {
    // The label is null until Build sets it; an empty status blanks the line.
    if (statusText) {
        statusText->SetText(status);
    }
}

} // namespace Tessel::Game::Scenes
