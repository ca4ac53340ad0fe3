#include "game/common/puzzle_match_manager.h"

#include "core/engine.h"
#include "game/common/file_utils.h"
#include "game/common/stored_keys.h"
#include "game/common/string_serializer_utils.h"

#include <utility>

namespace Tessel::Game::Common {

PuzzleMatchManager& PuzzleMatchManager::Create(Core::Node& parent,
                                               const PuzzleMatchManagerTemplate& gameManager) {
    // Built apart from the tree, so that a copy that removes itself, or a start that throws,
    // never touches it.
    auto node = std::make_unique<Core::Node>(parent.GetEngine(), gameManager.name);
    auto& manager =
        node->Attach<PuzzleMatchManager>(CreationKey{}, parent.GetEngine(), gameManager);
    if (!manager.Start()) {
        return *instance;
    }
    parent.AddChild(std::move(node));
    return manager;
}

// Members are built in declaration order, so gameConfig and coinsSystem exist before the systems
// that receive them. The configuration still has its default values here; Start assigns the loaded
// ones.
PuzzleMatchManager::PuzzleMatchManager(CreationKey, Core::Engine& engine,
                                       const PuzzleMatchManagerTemplate& gameManager)
    : coinsSystem(gameManager.store), boostersSystem(gameManager.store, gameConfig),
      livesSystem(engine, gameManager.store, gameManager.device, gameConfig, coinsSystem),
      resources_(gameManager.resources), store_(gameManager.store) {}

PuzzleMatchManager::~PuzzleMatchManager() {
    // A rejected copy is destroyed while another manager is registered, and must not clear that
    // one's pointer.
    if (instance == this) {
        instance = nullptr;
    }
}

bool PuzzleMatchManager::Start() {
    if (instance) {
        return false;
    }
    // Registered before the load: if the load throws, the destructor takes the pointer back.
    instance = this;
    gameConfig = FileUtils::LoadJsonFile<GameConfiguration>(
        StringSerializerUtils::SharedSerializer(), resources_, "game_configuration");
    WriteFirstRunDefaults();
    // The systems, made with the manager, start once it has its configuration and defaults.
    livesSystem.Start();
    return true;
}

void PuzzleMatchManager::WriteFirstRunDefaults() {
    const std::pair<std::string_view, int> defaults[] = {
        {StoredKeys::NUM_LIVES, gameConfig.maxLives},
        {StoredKeys::NUM_COINS, gameConfig.initialCoins},
        {StoredKeys::SOUND_ENABLED, 1},
        {StoredKeys::MUSIC_ENABLED, 1},
        {StoredKeys::VIBRATION_ENABLED, 1},
        {StoredKeys::NEXT_LEVEL_RATE_US, 10},
        {StoredKeys::RATED_US, 0},
    };
    Platform::StoreTransaction change(store_);
    for (const auto& [key, value] : defaults) {
        if (!change.HasKey(key)) {
            change.SetInt(key, value);
        }
    }
    // A first start whose defaults cannot be stored plays on with the readers' own fallbacks and
    // writes the defaults at the next start; the store has said why.
    if (change.Commit() != Platform::StoreResult::Written) {
        GetNode().GetEngine().GetLog().Warning(
            "the first-run defaults of the player's data could not be stored");
    }
}

void Loader::OnLive() {
    if (!PuzzleMatchManager::instance) {
        PuzzleMatchManager::Create(*persistentRoot_, gameManager);
    }
}

} // namespace Tessel::Game::Common
