#include "desktop_client.h"

#include "core/background_music.h"
#include "core/object_pool.h"
#include "core/sound_catalogue.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/level_popups.h"
#include "game/popups/meta_popups.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/level_scene.h"
#include "game/scenes/multiplayer_scene.h"
#include "platform/file_analytics/file_analytics.h"
#include "platform/headless/memory_key_value_store.h"
#include "platform/headless/recording_analytics.h"
#include "platform/sqlite/data_directory.h"
#include "platform/sqlite/sqlite_key_value_store.h"
#include "video_countdown_view.h"

namespace Tessel::Desktop {

using namespace Game::Common;

namespace {

// Players of sound effects made ready at the start; the pool grows when more play at once.
constexpr int SOUND_PLAYERS = 8;

} // namespace

DesktopClient::PlayerData
DesktopClient::OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory) {
    PlayerData data;
    const Platform::Sqlite::DataDirectoryResult directory =
        Platform::Sqlite::ResolveDataDirectory(dataDirectory);
    if (directory) {
        auto opened = Platform::Sqlite::SqliteKeyValueStore::Open(
            directory.directory / Platform::Sqlite::PLAYER_DATABASE_FILE_NAME);
        if (opened) {
            data.store = std::move(opened.store);
            data.analytics =
                std::make_unique<Platform::FileAnalytics::FileAnalytics>(directory.directory);
            return data;
        }
        data.warning = opened.error;
    } else {
        data.warning = directory.error;
    }
    data.store = std::make_unique<Platform::Headless::MemoryKeyValueStore>();
    data.analytics = std::make_unique<Platform::Headless::RecordingAnalytics>();
    return data;
}

DesktopClient::DesktopClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                             PlayerData playerData)
    : audio_(audio), resources_(assetsRoot), playerData_(std::move(playerData)),
      rewardedVideo_(engine_), shop_{purchases_, rewardedVideo_},
      sprites_(Core::LoadSpriteCatalogue(resources_)), services_{engine_,  scenes_,
                                                                 popups_,  resources_,
                                                                 sprites_, *playerData_.store,
                                                                 device_,  *playerData_.analytics,
                                                                 room_},
      scenes_(engine_) {
    Game::Popups::RegisterLevelPopups(popups_, services_);
    Game::Popups::RegisterMetaPopups(popups_, services_, shop_);
    PuzzleMatchManager::Create(scenes_.PersistentRoot(),
                               PuzzleMatchManagerTemplate{resources_, *playerData_.store, device_});
    // The stand-in video plays as a countdown, which is shown over the game.
    VideoCountdownView::Build(scenes_.PersistentRoot(), rewardedVideo_);
    scenes_.RegisterScene(std::string(Game::Scenes::GameScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = &Game::Scenes::GameScene::Build(root, services_);
                              scene_->levelPreset = preset_ ? &*preset_ : nullptr;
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
    room_.SetSceneLoader([this](std::string_view sceneName) { scenes_.LoadScene(sceneName); });
}

DesktopClient::~DesktopClient() {
    scenes_.RegisterScene(std::string(Game::Scenes::MultiplayerScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              AddSoundObjects(root);
                              scene_ = nullptr;
                              Game::Scenes::MultiplayerScene::Build(root, services_, &shop_);
                          });
    room_.SetSceneLoader({});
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
    room_.SetOfflineMode(true);
    room_.CreateRoom("null", {});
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

void DesktopClient::StartHome() {
    scenes_.LoadScene(Game::Scenes::HomeScene::SCENE_NAME);
}

} // namespace Tessel::Desktop
