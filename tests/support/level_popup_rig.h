// A level scene for tests of the pop-ups it opens: the engine with its scenes, the services
// bundle over headless stand-ins, the player-data manager, a sound manager whose clips reach a
// recording audio output, and a scene controller that records what the pop-ups ask of it. The
// level pop-ups are registered with their plain layouts; "LevelScene" and "MultiplayerScene"
// exist, empty, for the ways out.
#pragma once

#include "backends/headless/headless_audio_output.h"
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/recording_analytics.h"
#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_services.h"
#include "game/common/level.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/game_scene_controls.h"
#include "support/offline_flag_room_layer.h"
#include "support/recording_log.h"

#include <functional>
#include <string>
#include <string_view>

namespace Tessel::Testing {

// Counts every call the level's pop-ups make on their scene.
class RecordingLevelScene final : public Core::BaseScene, public Game::Popups::GameSceneControls {
public:
    RecordingLevelScene(const Core::PopupRegistry& popups, const Game::Common::Level& level)
        : BaseScene(popups), level_(level) {}

    void StartGame() override { ++startGameCalls; }
    void RestartGame() override { ++restartGameCalls; }
    void Continue() override { ++continueCalls; }
    void OpenLosePopup() override { ++openLosePopupCalls; }
    void StopWaitingForOpponent() override { ++stopWaitingCalls; }
    const Game::Common::Level& PlayedLevel() const override { return level_; }

    int startGameCalls = 0;
    int restartGameCalls = 0;
    int continueCalls = 0;
    int openLosePopupCalls = 0;
    int stopWaitingCalls = 0;

private:
    const Game::Common::Level& level_;
};

class LevelPopupRig {
public:
    static constexpr Core::Microseconds FRAME = 50'000; // a frame of 0.05 s

    LevelPopupRig();

    // Opens the pop-up of class T over the level scene, with its set-up.
    template <class T>
    T* Open(const std::function<void(T&)>& setUp = {}) {
        return scene->OpenPopup<T>(Core::PopupPath<T>(), setUp);
    }
    // Taps the button of that name anywhere under `popupRoot` and lets its action run.
    void Tap(const Core::Node& popupRoot, std::string_view buttonName);
    // The first node of that name under `root`, depth first, or nothing.
    static Core::Node* Find(const Core::Node& root, std::string_view name);
    void Frames(int count);
    // Registers a pop-up without behaviour of its own under "Popups/" + `className`, standing in
    // for a shop that is built elsewhere.
    void RegisterStandIn(std::string_view className);
    // The state of the first voice that ever played the clip.
    Platform::Headless::HeadlessAudioOutput::VoiceState Voice(std::string_view clip) const;
    bool HasWarning() const;

    RecordingLog log;
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::HeadlessDevice device;
    Platform::Headless::RecordingAnalytics analytics;
    OfflineFlagRoomLayer room;
    Platform::Headless::HeadlessAudioOutput audio;
    Core::Resources resources;
    Game::Common::Level level;
    Core::Engine engine{log};
    Core::PopupRegistry popups;
    Core::SceneManager scenes{engine};
    Core::SpriteCatalogue sprites = Core::LoadSpriteCatalogue(resources);
    Game::Common::GameServices services{engine, scenes, popups,    resources, sprites,
                                        store,  device, analytics, room};
    Game::Common::PuzzleMatchManager* manager = nullptr;
    RecordingLevelScene* scene = nullptr;
};

} // namespace Tessel::Testing
