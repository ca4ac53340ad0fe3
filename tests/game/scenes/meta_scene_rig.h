// The screens around the levels for tests: the engine with its scenes, the services bundle over
// headless stand-ins, the offline room layer and the local store, the player-data manager, a sound
// manager with music, and the meta pop-ups registered. The resources are a fresh folder holding the
// game's configuration and pictures and only the level files a test writes. "GameScene" (until a
// test asks for the real one) and "MultiplayerScene" exist, empty, as places to go. One rig at a
// time: the player-data manager and the sound manager are one of a kind.
#pragma once

#include "backends/headless/headless_audio_output.h"
#include "backends/headless/headless_device.h"
#include "backends/headless/memory_key_value_store.h"
#include "backends/headless/recording_analytics.h"
#include "backends/local_store/local_in_app_purchases.h"
#include "backends/local_store/local_rewarded_video.h"
#include "backends/offline/offline_room_layer.h"
#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/popup_registry.h"
#include "core/resources.h"
#include "core/scene_manager.h"
#include "core/sprite_catalogue.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/ui/shop_services.h"
#include "support/recording_log.h"
#include "support/temporary_directory.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Testing {

class MetaSceneRig {
public:
    static constexpr Core::Microseconds FRAME = 50'000; // a frame of 0.05 s

    MetaSceneRig();
    ~MetaSceneRig();

    // Writes the file of level `id`: one cell, and the goals given as the text of a JSON array.
    void WriteLevel(int id, std::string_view goalsJson = R"([{"$type":
        "Tessel.Game.Common.CollectCandyGoal", "candyType": "Red", "amount": 10}])");

    // Copies the game's own file of level `id`.
    void CopyShippedLevel(int id);
    // Replaces the empty "GameScene" with the real level scene and its pop-ups.
    void UseRealGameScene();

    // Loads the scene of that name.
    void Load(std::string_view sceneName);
    Core::BaseScene* Scene();
    // The topmost open pop-up of the current scene as T, or nothing.
    template <class T>
    T* Top() {
        Core::BaseScene* scene = Scene();
        Core::Popup* popup = scene ? scene->CurrentPopup() : nullptr;
        return popup ? dynamic_cast<T*>(popup) : nullptr;
    }
    // Taps the button of that name anywhere under `root` and lets its action run.
    void Tap(const Core::Node& root, std::string_view buttonName);
    // The keys written by each transaction the store kept since its log was last cleared.
    std::vector<std::vector<std::string>> TransactionKeys() const {
        std::vector<std::vector<std::string>> keys;
        for (const auto& transaction : store.Transactions()) {
            keys.emplace_back();
            for (const auto& write : transaction) {
                keys.back().push_back(write.key);
            }
        }
        return keys;
    }
    // The first node of that name under `root`, depth first, or nothing.
    static Core::Node* Find(const Core::Node& root, std::string_view name);
    // Runs the timed events of `seconds` without a frame, or whole frames.
    void Advance(double seconds);
    void Frames(int count);
    // Sets the device's calendar to midnight of that day plus `hours`.
    void SetDate(std::chrono::year_month_day day, int hours = 12);

    RecordingLog log;
    TemporaryDirectory folder;
    Platform::Headless::MemoryKeyValueStore store;
    Platform::Headless::HeadlessDevice device;
    Platform::Headless::RecordingAnalytics analytics;
    Platform::Offline::OfflineRoomLayer room;
    Platform::Headless::HeadlessAudioOutput audio;
    Core::Resources resources;
    Core::Engine engine{log};
    // Before the scenes, which listen to them until they go.
    Platform::LocalStore::LocalInAppPurchases purchases;
    Platform::LocalStore::LocalRewardedVideo rewardedVideo{engine};
    Game::UI::ShopServices shop{purchases, rewardedVideo};
    Core::PopupRegistry popups;
    Core::SceneManager scenes{engine};
    Core::SpriteCatalogue sprites;
    Game::Common::GameServices services{engine, scenes, popups,    resources, sprites,
                                        store,  device, analytics, room};
    Game::Common::PuzzleMatchManager* manager = nullptr;
};

} // namespace Tessel::Testing
