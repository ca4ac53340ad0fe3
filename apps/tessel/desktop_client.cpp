#include "desktop_client.h"

#include "core/background_music.h"
#include "core/object_pool.h"
#include "core/resource_error.h"
#include "core/sound_catalogue.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/level_popups.h"
#include "game/popups/meta_popups.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/login_scene.h"
#include "game/scenes/multiplayer_scene.h"
#include "platform/embedded_accounts/embedded_account_service.h"
#include "platform/file_analytics/file_analytics.h"
#include "platform/headless/memory_key_value_store.h"
#include "platform/headless/memory_protected_store.h"
#include "platform/headless/recording_analytics.h"
#include "platform/remote_accounts/remote_account_service.h"
#include "platform/sqlite/data_directory.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "platform/sqlite/sqlite_protected_store.h"
#include "video_countdown_view.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

namespace Tessel::Desktop {

using namespace Game::Common;

namespace {

// Players of sound effects made ready at the start; the pool grows when more play at once.
constexpr int SOUND_PLAYERS = 8;
// Where the installation's own device identifier is kept, in the protected store.
constexpr std::string_view INSTALLATION_ID_KEY = "desktop_installation_id";

} // namespace

DesktopClient::PlayerData
DesktopClient::OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory) {
    PlayerData data;
    const Platform::Sqlite::DataDirectoryResult directory =
        Platform::Sqlite::ResolveDataDirectory(dataDirectory);
    if (directory) {
        auto opened = Platform::Sqlite::SqliteKeyValueStore::Open(
            directory.directory / Platform::Sqlite::PLAYER_DATABASE_FILE_NAME);
        auto sealed = Platform::Sqlite::SqliteProtectedStore::Open(
            directory.directory / Platform::Sqlite::PROTECTED_DATABASE_FILE_NAME,
            directory.directory / Platform::Sqlite::INSTALLATION_KEY_FILE_NAME);
        if (opened && sealed) {
            data.store = std::move(opened.store);
            data.protectedStore = std::move(sealed.store);
            data.analytics =
                std::make_unique<Platform::FileAnalytics::FileAnalytics>(directory.directory);
            data.directory = directory.directory;
            return data;
        }
        data.warning = opened ? sealed.error : opened.error;
    } else {
        data.warning = directory.error;
    }
    data.store = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
    data.protectedStore = std::make_unique<Platform::Headless::MemoryProtectedStore>();
    data.analytics = std::make_unique<Platform::Headless::RecordingAnalytics>();
    return data;
}

DesktopClient::DesktopClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                             PlayerData playerData, const std::optional<ServerAddress>& server)
    : audio_(audio), resources_(assetsRoot), playerData_(std::move(playerData)),
      // The login screen comes after the room client is made, so the ticket is read from the
      // login wrapper's last login whenever the client connects.
      rooms_(ConnectRoomLayer(server, engine_.GetLog(),
                              [] { return Core::OrvaneAuthService::SessionTicket; })),
      rewardedVideo_(engine_), shop_{purchases_, rewardedVideo_},
      sprites_(Core::LoadSpriteCatalogue(resources_)), services_{engine_,
                                                                 scenes_,
                                                                 popups_,
                                                                 resources_,
                                                                 sprites_,
                                                                 *playerData_.store,
                                                                 device_,
                                                                 *playerData_.analytics,
                                                                 *rooms_.layer},
      scenes_(engine_) {
    device_.SetDeviceIdentifier(InstallationIdentifier());
    OpenAccounts(server);
    Game::Popups::RegisterLevelPopups(popups_, services_);
    Game::Popups::RegisterMetaPopups(popups_, services_, shop_);
    PuzzleMatchManager::Create(scenes_.PersistentRoot(),
                               PuzzleMatchManagerTemplate{resources_, *playerData_.store, device_});
    // The stand-in video plays as a countdown, which is shown over the game.
    VideoCountdownView::Build(scenes_.PersistentRoot(), rewardedVideo_);
    scenes_.RegisterScene(
        std::string(Game::Scenes::GameScene::SCENE_NAME), [this](Core::Node& root) {
            AddSoundObjects(root);
            scene_ = &Game::Scenes::GameScene::Build(root, services_);
            std::optional<LevelPreset>& preset = Room().IsOfflineMode() ? preset_ : duelPreset_;
            scene_->levelPreset = preset ? &*preset : nullptr;
        });
    scenes_.RegisterScene(std::string(Game::Scenes::HomeScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::HomeScene::Build(root, services_);
                          });
    scenes_.RegisterScene(std::string(Game::Scenes::LevelScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::LevelScene::Build(root, services_, &shop_);
                          });
    scenes_.RegisterScene(std::string(Game::Scenes::MultiplayerScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::MultiplayerScene::Build(root, services_, &shop_);
                          });
    scenes_.RegisterScene(std::string(Game::Scenes::LoginScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::LoginScene::Build(root, services_, *auth_);
                          });
    Room().SetSceneLoader([this](std::string_view sceneName) { scenes_.LoadScene(sceneName); });
}

DesktopClient::~DesktopClient() {
    Room().SetSceneLoader({});
}

DesktopClient::ScratchFolder::~ScratchFolder() {
    if (path) {
        std::error_code ignored;
        std::filesystem::remove_all(*path, ignored);
    }
}

std::string DesktopClient::InstallationIdentifier() {
    Platform::ProtectedStore& sealed = *playerData_.protectedStore;
    std::string identifier = sealed.GetString(INSTALLATION_ID_KEY);
    if (identifier.empty()) {
        std::random_device random;
        char digits[33];
        for (int i = 0; i < 4; ++i) {
            std::snprintf(digits + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
        }
        identifier = "desktop-" + std::string(digits, 32);
        if (sealed.SetString(INSTALLATION_ID_KEY, identifier) != Platform::StoreResult::Written) {
            engine_.GetLog().Warning("the installation's identifier is kept for this run only");
        }
    }
    return identifier;
}

void DesktopClient::OpenAccounts(const std::optional<ServerAddress>& server) {
    if (server) {
        auto created = Platform::RemoteAccounts::RemoteAccountService::Create(server->Accounts());
        if (!created.service) {
            throw Core::ResourceError(
                {"the account server " + server->Url() + ": " + created.error});
        }
        Platform::RemoteAccounts::RemoteAccountService* remote = created.service.get();
        pollAccounts_ = [remote] { remote->Poll(); };
        accounts_ = std::move(created.service);
    } else {
        std::filesystem::path directory;
        if (playerData_.directory) {
            directory = *playerData_.directory;
        } else {
            // The data is kept in memory only: the accounts live in a folder of this run's own.
            std::string scratch =
                (std::filesystem::temp_directory_path() / "tessel-accounts-XXXXXX").string();
            if (!::mkdtemp(scratch.data())) {
                throw Core::ResourceError({"no folder for this run's accounts"});
            }
            scratch_.path = scratch;
            directory = scratch;
        }
        auto opened = Platform::EmbeddedAccounts::EmbeddedAccountService::Open(directory, {});
        if (!opened) {
            throw Core::ResourceError(
                {"the accounts in " + directory.string() + ": " + opened.error});
        }
        accounts_ = std::move(opened.store);
    }
    auth_ = std::make_unique<Core::OrvaneAuthService>(
        Core::OrvaneAuthServices{*accounts_, *playerData_.store, *playerData_.protectedStore,
                                 device_, facebook_, google_, engine_.GetLog()});
}

void DesktopClient::Poll() {
    if (pollAccounts_) {
        pollAccounts_();
    }
    if (rooms_.poll) {
        rooms_.poll();
    }
}

void DesktopClient::AddSoundObjects(Core::Node& sceneRoot) {
    if (Core::SoundManager::instance) {
        return; // made with the first scene, and kept since
    }
    const Core::SoundCatalogue catalogue = Core::LoadSoundCatalogue(resources_);
    // Every sound is made before play starts, so that no frame waits for one.
    for (const Platform::AudioClip& clip : catalogue.Clips()) {
        audio_.Prepare(clip);
    }
    audio_.Prepare(catalogue.music.ToClip());
    auto playerTemplate = std::make_unique<Core::Node>(engine_, "SoundFx");
    playerTemplate->Attach<Core::SoundFx>(audio_);
    Core::Node& manager = sceneRoot.CreateChild("SoundManager");
    manager.Attach<Core::ObjectPool>(std::move(playerTemplate), SOUND_PLAYERS);
    manager.Attach<Core::SoundManager>(*playerData_.store, scenes_).sounds = catalogue.Clips();
    sceneRoot.CreateChild(Core::BackgroundMusic::OBJECT_NAME)
        .Attach<Core::BackgroundMusic>(audio_, *playerData_.store, scenes_,
                                       catalogue.music.ToClip());
}

void DesktopClient::StartLevel(LevelPreset preset) {
    preset_ = std::move(preset);
    Room().SetOfflineMode(true);
    Room().CreateRoom("null", {});
    scenes_.LoadScene(Game::Scenes::GameScene::SCENE_NAME);
}

void DesktopClient::OnApplicationPause(bool paused) {
    if (scene_) {
        scene_->OnApplicationPause(paused);
    }
    if (!paused && PuzzleMatchManager::instance) {
        PuzzleMatchManager::instance->livesSystem.OnApplicationResume();
    }
}

void DesktopClient::OnApplicationQuit() {
    if (PuzzleMatchManager::instance) {
        PuzzleMatchManager::instance->livesSystem.OnApplicationQuit(scenes_.CurrentSceneRoot());
    }
}

void DesktopClient::StartLogin() {
    scenes_.LoadScene(Game::Scenes::LoginScene::SCENE_NAME);
}

} // namespace Tessel::Desktop
