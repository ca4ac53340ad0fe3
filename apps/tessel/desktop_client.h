// The game's objects on the desktop: one engine with its scenes and pop-ups, the player's data,
// the account service and its login wrapper, the room layer and the device, built as the game's
// start-up builds them. Without a server the accounts are the embedded ones and the rooms the
// offline ones; with one, both are the server's. The window drives it from outside; nothing here
// draws or reads the mouse.
#pragma once

#include "core/engine.h"
#include "core/orvane_auth_service.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_board.h"
#include "game/common/game_services.h"
#include "game/scenes/game_scene.h"
#include "game/ui/shop_services.h"
#include "platform/account_service.h"
#include "platform/analytics.h"
#include "platform/audio_output.h"
#include "platform/key_value_store.h"
#include "platform/local_store/local_in_app_purchases.h"
#include "platform/local_store/local_rewarded_video.h"
#include "platform/protected_store.h"
#include "platform/sdl/sdl_device.h"
#include "platform/social/not_set_up_facebook_login.h"
#include "platform/social/not_set_up_google_sign_in.h"
#include "room_connection.h"
#include "server_address.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Tessel::Desktop {

class DesktopClient {
public:
    // Where the player's data is kept: the data directory, or only in memory for this run.
    struct PlayerData {
        std::unique_ptr<Platform::KeyValueStore> store;
        std::unique_ptr<Platform::ProtectedStore> protectedStore; // the remembered login
        std::unique_ptr<Platform::Analytics> analytics;
        // The data folder, where the embedded accounts and the settings file are; none when
        // the data is kept in memory only.
        std::optional<std::filesystem::path> directory;
        std::string warning; // why the data is kept in memory only, when it is
    };
    // The player's stores and the analytics file in `dataDirectory`, or in the data directory
    // the environment names when none is given.
    static PlayerData OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory);

    // `audio` plays the sounds; it outlives the client. With `server` the accounts and the
    // rooms are that server's. Throws a resource error when the game's resources or the
    // embedded accounts cannot be opened.
    DesktopClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                  PlayerData playerData, const std::optional<ServerAddress>& server = std::nullopt);
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;
    ~DesktopClient();

    Core::Engine& GetEngine() { return engine_; }
    Core::SceneManager& Scenes() { return scenes_; }
    const Core::Resources& GetResources() const { return resources_; }
    Platform::Sdl::SdlDevice& Device() { return device_; }
    Platform::RoomLayer& Room() { return *rooms_.layer; }
    // The login wrapper the login screen uses.
    Core::OrvaneAuthService& Auth() { return *auth_; }

    // Delivers what the server's services answered since the last frame; once a frame, before
    // the engine's step.
    void Poll();

    // Opens a single-player room and loads the level's scene, in which the level is set up
    // with the seed.
    void StartLevel(Game::Common::LevelPreset preset);
    // The level and the seed this client hands out when it is a duel's master, in place of the
    // game's duel level and a seed drawn at random.
    void SetDuelPreset(Game::Common::LevelPreset preset) { duelPreset_ = std::move(preset); }
    // Loads the login screen, which logs the player in (or asks how) and leads to the home
    // screen, from which the map, the lobby, the shops and the levels are reached.
    void StartLogin();
    // The application went to the background (`paused`) or came back: the level's scene hears
    // it, and on the way back the lives count the time away.
    void OnApplicationPause(bool paused);
    // The application is quitting: a level in play costs its life, as leaving it would.
    void OnApplicationQuit();

    // The board once the level's scene has made it, or nothing.
    Game::Common::GameBoard* Board() const { return scene_ ? scene_->gameBoard : nullptr; }
    Game::Scenes::GameScene* Scene() const { return scene_; }

private:
    // The sound manager with its pool of players and the music, in the first scene that is
    // loaded; they outlive that scene.
    void AddSoundObjects(Core::Node& sceneRoot);
    // The account service: the server's, or the embedded one in the data folder (a folder of
    // this run's own when the data is kept in memory only).
    void OpenAccounts(const std::optional<ServerAddress>& server);
    // The device's identifier for the guest login: one of this installation's own, kept in the
    // protected store, so that two data folders on one machine are two players.
    std::string InstallationIdentifier();

    Platform::AudioOutput& audio_;
    Core::Resources resources_;
    Core::Engine engine_;
    Core::PopupRegistry popups_;
    PlayerData playerData_;
    Platform::Sdl::SdlDevice device_;
    RoomConnection rooms_;
    // A folder of this run's own, removed after the accounts in it have closed.
    struct ScratchFolder {
        std::optional<std::filesystem::path> path;
        ScratchFolder() = default;
        ScratchFolder(const ScratchFolder&) = delete;
        ScratchFolder& operator=(const ScratchFolder&) = delete;
        ~ScratchFolder();
    };
    ScratchFolder scratch_;
    std::unique_ptr<Platform::AccountService> accounts_;
    std::function<void()> pollAccounts_;
    Platform::Social::NotSetUpFacebookLogin facebook_;
    Platform::Social::NotSetUpGoogleSignIn google_;
    std::unique_ptr<Core::OrvaneAuthService> auth_;
    // Local stand-ins: no payment service or video provider exists for the desktop.
    Platform::LocalStore::LocalInAppPurchases purchases_;
    Platform::LocalStore::LocalRewardedVideo rewardedVideo_;
    Game::UI::ShopServices shop_;
    Core::SpriteCatalogue sprites_;
    std::optional<Game::Common::LevelPreset> preset_;     // the single-player level's
    std::optional<Game::Common::LevelPreset> duelPreset_; // the duel's, as its master
    Game::Common::GameServices services_;
    // Last, so that the scenes and the persistent objects go before every service they use.
    Core::SceneManager scenes_;
    Game::Scenes::GameScene* scene_ = nullptr;
};

} // namespace Tessel::Desktop
