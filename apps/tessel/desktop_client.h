// The game's objects on the desktop: the shared game client over what only the desktop has: the
// player's data in its databases, the window's device, the account service with its login
// wrapper and the room layer. Without a server the accounts are the embedded ones and the rooms
// the offline ones; with one, both are the server's. The window drives it from outside; nothing
// here draws or reads the mouse.
#pragma once

#include "backends/sdl/sdl_device.h"
#include "backends/social/not_set_up_facebook_login.h"
#include "backends/social/not_set_up_google_sign_in.h"
#include "client/game_client.h"
#include "core/log.h"
#include "desktop_player_data.h"
#include "game/common/orvane_auth_service.h"
#include "platform/account_service.h"
#include "platform/audio_output.h"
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
    using PlayerData = DesktopPlayerData;

    // `audio` plays the sounds; it outlives the client. With `server` the accounts and the
    // rooms are that server's. Throws a resource error when the game's resources or the
    // embedded accounts cannot be opened.
    DesktopClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                  PlayerData playerData, const std::optional<ServerAddress>& server = std::nullopt);
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;
    ~DesktopClient();

    Client::GameClient& Game() { return *game_; }
    Core::Engine& GetEngine() { return game_->GetEngine(); }
    Core::SceneManager& Scenes() { return game_->Scenes(); }
    const Core::Resources& GetResources() const { return game_->GetResources(); }
    Platform::Sdl::SdlDevice& Device() { return device_; }
    Platform::RoomLayer& Room() { return *rooms_.layer; }
    // The login wrapper the login screen uses.
    Game::Common::OrvaneAuthService& Auth() { return *auth_; }

    // Delivers what the server's services answered since the last frame; once a frame, before
    // the engine's step.
    void Poll();

    void StartLevel(Game::Common::LevelPreset preset) { game_->StartLevel(std::move(preset)); }
    void SetDuelPreset(Game::Common::LevelPreset preset) {
        game_->SetDuelPreset(std::move(preset));
    }
    void StartLogin() { game_->StartLogin(); }
    void OnApplicationPause(bool paused) { game_->OnApplicationPause(paused); }
    void OnApplicationQuit() { game_->OnApplicationQuit(); }
    Game::Common::GameBoard* Board() const { return game_->Board(); }
    Game::Scenes::GameScene* Scene() const { return game_->Scene(); }

private:
    // The account service: the server's, or the embedded one in the data folder (a folder of
    // this run's own when the data is kept in memory only).
    void OpenAccounts(const std::optional<ServerAddress>& server);
    // The device's identifier for the guest login: one of this installation's own, kept in the
    // protected store, so that two data folders on one machine are two players.
    std::string InstallationIdentifier();

    // The game's log, which the engine writes to as well.
    Core::Log& log_ = Core::StandardErrorLog();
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
    std::unique_ptr<Game::Common::OrvaneAuthService> auth_;
    // Last, so that the game goes before every service it uses.
    std::optional<Client::GameClient> game_;
};

} // namespace Tessel::Desktop
