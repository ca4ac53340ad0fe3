// The game's objects in a front end: one engine with its scenes and pop-ups, built as the game's
// start-up builds them over the services the front end gives it: the player's data, the device,
// the room layer and, where there is an account service, its login wrapper. The window or the
// page drives it from outside; nothing here draws or reads the pointer.
#pragma once

#include "backends/local_store/local_in_app_purchases.h"
#include "backends/local_store/local_rewarded_video.h"
#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_board.h"
#include "game/common/game_services.h"
#include "game/common/orvane_auth_service.h"
#include "game/scenes/game_scene.h"
#include "game/ui/shop_services.h"
#include "platform/analytics.h"
#include "platform/audio_output.h"
#include "platform/device.h"
#include "platform/key_value_store.h"
#include "platform/room_layer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Tessel::Core {
class Popup;
}

namespace Tessel::Client {

// What the game's objects take from the front end; each outlives the client.
struct GameClientServices {
    Platform::KeyValueStore& store; // the player's data
    Platform::Analytics& analytics; // where the game's events are reported
    Platform::Device& device;       // the screen and clock the game runs on
    Platform::RoomLayer& room;      // single-player rooms, and the duel's where it has them
    Game::Common::OrvaneAuthService* login =
        {}; // the login wrapper, where there is an account service
};

class GameClient {
public:
    // `audio` plays the sounds; it outlives the client. With a login wrapper among `services`
    // the login screen is where the game starts; without one, the home screen. Throws a
    // resource error when the game's resources cannot be opened.
    GameClient(const std::filesystem::path& assetsRoot, Platform::AudioOutput& audio,
               GameClientServices services);
    GameClient(const GameClient&) = delete;
    GameClient& operator=(const GameClient&) = delete;
    ~GameClient();

    Core::Engine& GetEngine() { return engine_; }
    const Core::Engine& GetEngine() const { return engine_; }
    Core::SceneManager& Scenes() { return scenes_; }
    const Core::Resources& GetResources() const { return resources_; }
    const Platform::KeyValueStore& Store() const { return services_.store; }
    Platform::RoomLayer& Room() { return room_; }

    // Opens a single-player room and loads the level's scene, in which the level is set up
    // with the seed.
    void StartLevel(Game::Common::LevelPreset preset);
    // The level and the seed this client hands out when it is a duel's master, in place of the
    // game's duel level and a seed drawn at random.
    void SetDuelPreset(Game::Common::LevelPreset preset) { duelPreset_ = std::move(preset); }
    // Loads the screen the game starts at: the login screen when there is a login wrapper, the
    // home screen when there is none.
    void Start();
    // Loads the home screen, from which the map, the lobby, the shops and the levels are
    // reached.
    void StartHome();
    // Loads the login screen, which logs the player in (or asks how) and leads to the home
    // screen; only with a login wrapper.
    void StartLogin();
    // The application went to the background (`paused`) or came back: the level's scene hears
    // it, and on the way back the lives count the time away.
    void OnApplicationPause(bool paused);
    // The application is quitting: a level in play costs its life, as leaving it would.
    void OnApplicationQuit();

    // The board once the level's scene has made it, or nothing.
    Game::Common::GameBoard* Board() const { return scene_ ? scene_->gameBoard : nullptr; }
    Game::Scenes::GameScene* Scene() const { return scene_; }
    // The pop-up on top of the scene on the screen, or nothing.
    const Core::Popup* CurrentPopup();

private:
    // The sound manager with its pool of players and the music, in the first scene that is
    // loaded; they outlive that scene.
    void AddSoundObjects(Core::Node& sceneRoot);

    Platform::AudioOutput& audio_;
    Core::Resources resources_;
    Core::Engine engine_;
    Core::PopupRegistry popups_;
    Platform::KeyValueStore& store_;
    Platform::RoomLayer& room_;
    Game::Common::OrvaneAuthService* login_;
    // Local stand-ins: no payment service or video provider exists for these front ends.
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

} // namespace Tessel::Client
