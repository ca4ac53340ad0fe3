// The game's objects on the desktop: one engine with its scenes and pop-ups, the player's data,
// the offline room layer and the device, built as the game's start-up builds them. The window
// drives it from outside; nothing here draws or reads the mouse.
#pragma once

#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_board.h"
#include "game/common/game_services.h"
#include "game/scenes/game_scene.h"
#include "game/ui/shop_services.h"
#include "platform/analytics.h"
#include "platform/audio_output.h"
#include "platform/key_value_store.h"
#include "platform/local_store/local_in_app_purchases.h"
#include "platform/local_store/local_rewarded_video.h"
#include "platform/offline/offline_room_layer.h"
#include "platform/sdl/sdl_device.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Tessel::Desktop {

class DesktopClient {
public:
    // Where the player's data is kept: the data directory, or only in memory for this run.
    struct PlayerData {
        std::unique_ptr<Platform::KeyValueStore> store;
        std::unique_ptr<Platform::Analytics> analytics;
        std::string warning; // why the data is kept in memory only, when it is
    };
    // The player's store and the analytics file in `dataDirectory`, or in the data directory
    // the environment names when none is given.
    static PlayerData OpenPlayerData(const std::optional<std::filesystem::path>& dataDirectory);

    // `audio` plays the sounds; it outlives the client.
    DesktopClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
                  PlayerData playerData);
    DesktopClient(const DesktopClient&) = delete;
    DesktopClient& operator=(const DesktopClient&) = delete;
    ~DesktopClient();

    Core::Engine& GetEngine() { return engine_; }
    Core::SceneManager& Scenes() { return scenes_; }
    const Core::Resources& GetResources() const { return resources_; }
    Platform::Sdl::SdlDevice& Device() { return device_; }

    // Opens a single-player room and loads the level's scene, in which the level is set up
    // with the seed.
    void StartLevel(Game::Common::LevelPreset preset);
    // Loads the home screen, from which the map, the shops and the levels are reached.
    void StartHome();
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

    Platform::AudioOutput& audio_;
    Core::Resources resources_;
    Core::Engine engine_;
    Core::PopupRegistry popups_;
    PlayerData playerData_;
    Platform::Sdl::SdlDevice device_;
    Platform::Offline::OfflineRoomLayer room_;
    // Local stand-ins: no payment service or video provider exists for the desktop.
    Platform::LocalStore::LocalInAppPurchases purchases_;
    Platform::LocalStore::LocalRewardedVideo rewardedVideo_;
    Game::UI::ShopServices shop_;
    Core::SpriteCatalogue sprites_;
    std::optional<Game::Common::LevelPreset> preset_;
    Game::Common::GameServices services_;
    // Last, so that the scenes and the persistent objects go before every service they use.
    Core::SceneManager scenes_;
    Game::Scenes::GameScene* scene_ = nullptr;
};

} // namespace Tessel::Desktop
