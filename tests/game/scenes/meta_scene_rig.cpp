/*
 * Builds a small running game for tests: a temporary resource folder, the player-data manager,
 * sound objects on the persistent root and the registered scenes and pop-ups. A test writes or
 * copies the level files it needs, loads a scene by name, then finds and taps buttons by name.
 * Time moves only when a test asks, by timed events alone or by whole frames. Loading the real
 * level scene has to be asked for before that scene is loaded.
 */
#include "game/scenes/meta_scene_rig.h"

#include "core/background_music.h"
#include "core/object_pool.h"
#include "core/popup.h"
#include "core/sound_fx.h"
#include "core/sound_manager.h"
#include "game/popups/level_popups.h"
#include "game/popups/meta_popups.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/home_scene.h"
#include "game/scenes/level_scene.h"
#include "support/level_popup_rig.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace Tessel::Testing {
namespace {

// The folder of resources for one test: the game's own configuration, pictures and sounds.
const std::filesystem::path& Prepared(const TemporaryDirectory& folder) {
    const std::filesystem::path assets(TESSEL_TEST_ASSETS_DIR);
    for (const char* name : {"game_configuration.json", "sprites.json", "sounds.json"}) {
        // Without an overwrite option, `copy_file` throws if the target exists, so each rig needs
        // a folder of its own.
        std::filesystem::copy_file(assets / name, folder / name);
    }
    std::filesystem::create_directory(folder / "Levels");
    return folder.Path();
}

} // namespace

// The member order carries the set-up: `folder` is filled by `Prepared` before `resources` opens
// it, and `sprites` reads its catalogue through `resources`.
MetaSceneRig::MetaSceneRig()
    : resources(Prepared(folder)), sprites(Core::LoadSpriteCatalogue(resources)) {
    manager = &Game::Common::PuzzleMatchManager::Create(scenes.PersistentRoot(),
                                                        {resources, store, device});
    Game::Popups::RegisterMetaPopups(popups, services, shop);

    Core::Node& persistent = scenes.PersistentRoot();
    auto playerTemplate = std::make_unique<Core::Node>(engine, "SoundFx");
    playerTemplate->Attach<Core::SoundFx>(audio);
    Core::Node& soundObject = persistent.CreateChild("SoundManager");
    soundObject.Attach<Core::ObjectPool>(std::move(playerTemplate));
    soundObject.Attach<Core::SoundManager>(store, scenes).sounds = {
        {"Button", 0.3}, {"CoinsPopButton", 0.8}, {"BuyPopButton", 0.8}};
    persistent.CreateChild(Core::BackgroundMusic::OBJECT_NAME)
        .Attach<Core::BackgroundMusic>(audio, store, scenes, Platform::AudioClip{"Music", 120.0});
    // Comes after every persistent object is attached, so none of them misses the notice.
    Core::NotifyReady(persistent);

    Game::Scenes::HomeScene::Register(services);
    Game::Scenes::LevelScene::Register(services, &shop);
    scenes.RegisterScene("GameScene", [](Core::Node&) {});
    scenes.RegisterScene("MultiplayerScene", [](Core::Node&) {});
}

MetaSceneRig::~MetaSceneRig() {
    // The loader set by `UseRealGameScene` captures this rig and uses `scenes`, which is destroyed
    // before `room`. Clearing it keeps the room from holding a loader into a scene manager that is
    // gone.
    room.SetSceneLoader({});
}

void MetaSceneRig::WriteLevel(int id, std::string_view goalsJson) {
    // Opening the stream truncates, so a second call for the same id replaces the level. An id of
    // 7 goes to "Levels/7.json" and is also written inside it as 7. `goalsJson` is pasted in as it
    // stands and has to be valid JSON.
    std::ofstream file(folder / "Levels" / (std::to_string(id) + ".json"));
    file << R"({"id": )" << id << R"(, "width": 1, "height": 1, "limitType": "Moves", "limit": 10,
        "tiles": [{"$type": "Tessel.Game.Common.CandyTile", "type": "RandomCandy"}],
        "availableColors": ["Red", "Blue"], "score1": 100, "score2": 200, "score3": 300,
        "goals": )"
         << goalsJson << "}";
}

void MetaSceneRig::CopyShippedLevel(int id) {
    const std::string name = std::to_string(id) + ".json";
    // Overwriting lets the shipped file take the place of one `WriteLevel` made earlier, where a
    // plain copy would throw.
    std::filesystem::copy_file(std::filesystem::path(TESSEL_TEST_ASSETS_DIR) / "Levels" / name,
                               folder / "Levels" / name,
                               std::filesystem::copy_options::overwrite_existing);
}

void MetaSceneRig::UseRealGameScene() {
    Game::Popups::RegisterLevelPopups(popups, services);
    Game::Scenes::GameScene::Register(services);
    room.SetSceneLoader([this](std::string_view sceneName) { scenes.LoadScene(sceneName); });
}

void MetaSceneRig::Load(std::string_view sceneName) {
    scenes.LoadScene(sceneName);
}

// Looks at the direct children of the scene root only, and gives null when no scene is loaded or
// none of them carries a scene component.
Core::BaseScene* MetaSceneRig::Scene() {
    Core::Node* root = scenes.CurrentSceneRoot();
    if (!root) {
        return nullptr;
    }
    for (const auto& child : root->Children()) {
        if (auto* scene = child->Find<Core::BaseScene>()) {
            return scene;
        }
    }
    return nullptr;
}

void MetaSceneRig::Tap(const Core::Node& root, std::string_view buttonName) {
    Core::Node* found = Find(root, buttonName);
    auto* button = found ? found->Find<Core::AnimatedButton>() : nullptr;
    if (!button) {
        // A missing button becomes an error in the recorded log and the test goes on, with no time
        // passed.
        log.Write(Core::LogLevel::Error, "No button " + std::string(buttonName));
        return;
    }
    button->Press();
    Advance(Core::AnimatedButton::ACTION_DELAY);
}

Core::Node* MetaSceneRig::Find(const Core::Node& root, std::string_view name) {
    return LevelPopupRig::Find(root, name);
}

void MetaSceneRig::Advance(double seconds) {
    engine.Advance(Core::SecondsToMicroseconds(seconds));
}

void MetaSceneRig::Frames(int count) {
    // Twenty frames make one second, since each is 50,000 microseconds.
    for (int i = 0; i < count; ++i) {
        engine.Step(FRAME);
    }
}

void MetaSceneRig::SetDate(std::chrono::year_month_day day, int hours) {
    // Hours past 23 run into the following days: 36 on the 1st is noon on the 2nd.
    device.SetLocalNow(
        Platform::LocalDateTime{std::chrono::local_days{day} + std::chrono::hours{hours}});
}

} // namespace Tessel::Testing
