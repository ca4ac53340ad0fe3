// One client of the game without a screen, running the real scene flow: its own engine, scenes
// and pop-ups, the player's data in memory, and a room layer. The lab's replay plays a level
// through one of these, or a duel through two that share a room service.
#pragma once

#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/recording_analytics.h"
#include "board_rig.h"
#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_board.h"
#include "game/common/game_services.h"
#include "game/scenes/game_scene.h"
#include "recording_room_layer.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Lab {

class PlayClient {
public:
    // `room` is this client's connection to the room layer; it outlives the client.
    PlayClient(std::string name, const std::filesystem::path& assetsRoot,
               Platform::RoomLayer& room);
    PlayClient(const PlayClient&) = delete;
    PlayClient& operator=(const PlayClient&) = delete;
    ~PlayClient();

    // The level and seed this client hands out when it is the master, in place of its own draw.
    void SetPreset(Game::Common::LevelPreset preset) { preset_ = std::move(preset); }

    const std::string& Name() const { return name_; }
    Core::Engine& GetEngine() { return engine_; }
    Core::SceneManager& Scenes() { return scenes_; }
    const Core::Resources& GetResources() const { return resources_; }
    RecordingRoomLayer& Room() { return room_; }
    RecordingSoundPlayer& Sounds() { return sounds_; }
    Platform::Headless::MemoryKeyValueStore& Store() { return store_; }
    Platform::Headless::HeadlessDevice& Device() { return device_; }
    Platform::Headless::RecordingAnalytics& Analytics() { return analytics_; }
    // The level scene when it is the current scene, or nothing.
    Game::Scenes::GameScene* Scene() const {
        return scenes_.CurrentSceneName() == Game::Scenes::GameScene::SCENE_NAME ? scene_ : nullptr;
    }
    // The board once the room layer has made it on this client, or nothing; nothing too once
    // another scene has replaced the level's.
    Game::Common::GameBoard* Board() const {
        Game::Scenes::GameScene* scene = Scene();
        return scene ? scene->gameBoard : nullptr;
    }
    // "victory" or "loss" as the level's last announced end, or empty while it runs. While the
    // out-of-moves offer is open the level has not ended: the player may still continue it.
    std::string AnnouncedEnd();
    // The compliments shown so far, in order.
    const std::vector<Game::Common::ComplimentType>& Compliments() const { return compliments_; }

    // Touches the centre of cell `from`, drags onto cell `to` and lets go, one frame each, as a
    // player's drag; `frame` advances every client of the session by one frame.
    void Drag(int from, int to, const std::function<void()>& frame);
    // Touches the centre of `cell` and lets go, one frame each.
    void Tap(int cell, const std::function<void()>& frame);

private:
    std::string name_;
    Core::Resources resources_;
    Core::Engine engine_;
    RecordingSoundPlayer sounds_;
    Core::PopupRegistry popups_;
    Platform::Headless::MemoryKeyValueStore store_;
    Platform::Headless::HeadlessDevice device_;
    Platform::Headless::RecordingAnalytics analytics_;
    RecordingRoomLayer room_;
    Core::SpriteCatalogue sprites_;
    std::optional<Game::Common::LevelPreset> preset_;
    Game::Common::GameServices services_;
    // Last, so that the scenes and the persistent objects go before every service they use.
    Core::SceneManager scenes_;
    Game::Scenes::GameScene* scene_ = nullptr;
    std::vector<Game::Common::ComplimentType> compliments_;
};

} // namespace Tessel::Lab
