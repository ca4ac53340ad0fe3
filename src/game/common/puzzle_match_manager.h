// The player-data manager: one per run of the application, on a node that survives every scene
// change. It holds the game configuration, the three systems of the economy (coins, lives,
// boosters) and what one scene tells the next about the level played; it writes the first-run
// defaults of the player's data.
#pragma once

#include "core/node.h"
#include "core/resources.h"
#include "game/common/boosters_system.h"
#include "game/common/coins_system.h"
#include "game/common/game_configuration.h"
#include "game/common/lives_system.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

#include <memory>
#include <string>
#include <utility>

namespace Tessel::Game::Common {

// What a manager is made from: the services through which it reaches the player's data, the
// configuration and the calendar, and the name of the node that carries it.
struct PuzzleMatchManagerTemplate {
    const Core::Resources& resources;
    Platform::KeyValueStore& store;
    Platform::Device& device;
    std::string name = "PuzzleMatchManager";
};

class PuzzleMatchManager final : public Core::Attachment {
    struct CreationKey {};

public:
    // The live manager, from the first scene onwards; none before the first one starts and after
    // it is destroyed.
    static inline PuzzleMatchManager* instance = nullptr;

    // Makes a manager on a new node under `parent` (a node that survives scene changes) and
    // starts it. When a manager already is `instance`, the new copy removes itself again and the
    // first one stays and is returned. Throws Core::ResourceError when the resource
    // "game_configuration" is missing or wrong; nothing is left behind then.
    static PuzzleMatchManager& Create(Core::Node& parent,
                                      const PuzzleMatchManagerTemplate& gameManager);

    PuzzleMatchManager(CreationKey, Core::Engine& engine,
                       const PuzzleMatchManagerTemplate& gameManager);
    ~PuzzleMatchManager() override;

    // The store of the player's data, for a change that spans several systems: it is gathered in
    // one transaction on this store and committed once.
    Platform::KeyValueStore& Store() const { return store_; }

    // The manager is one of a kind: a copied node does not get one.
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    GameConfiguration gameConfig;
    // Created with the manager and never replaced.
    CoinsSystem coinsSystem;
    BoostersSystem boostersSystem;
    LivesSystem livesSystem;
    // The number of the level the player last chose to play.
    int lastSelectedLevel = 0;
    // The last won level was the highest unlocked one, so it opened a new level.
    bool unlockedNextLevel = false;

private:
    // Returns false, having done nothing, for a copy made while another manager is `instance`.
    bool Start();
    void WriteFirstRunDefaults();

    const Core::Resources& resources_;
    Platform::KeyValueStore& store_;
};

// The scene attachment that makes the manager when a scene wakes before any manager exists; every
// scene that can be the first to run has one.
class Loader final : public Core::Attachment {
public:
    Loader(Core::Node& persistentRoot, PuzzleMatchManagerTemplate manager)
        : gameManager(std::move(manager)), persistentRoot_(&persistentRoot) {}

    std::unique_ptr<Attachment> Clone() const override { return std::make_unique<Loader>(*this); }
    // The loader wakes when its node becomes active in the tree.
    void OnLive() override;

    PuzzleMatchManagerTemplate gameManager;

private:
    Core::Node* persistentRoot_; // the manager's node goes under it
};

} // namespace Tessel::Game::Common
