// The player's lives and their refill countdown. Lives are never cached: they are the stored
// "num_lives". The time the next life is due is stored as "next_life_time" and rewritten every
// second of the countdown, so refilling goes on while the application is closed and resumes from
// that time at the next start or return from the background.
#pragma once

#include "core/sequence.h"
#include "game/common/callback_list.h"
#include "game/common/coins_system.h"
#include "game/common/game_configuration.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

#include <chrono>
#include <functional>

namespace Tessel::Core {
class Engine;
class Node;
} // namespace Tessel::Core

namespace Tessel::Game::Common {

// Whether a full refill of lives is paid for with the configured livesRefillCost coins.
enum class LivesRefill {
    Paid,  // bought in the lives shop
    Prize, // won as a prize of the daily bonus or the spin wheel
};

// The two callbacks of one lives subscriber.
struct LivesSubscription {
    Subscription update;
    Subscription finish;
};

class LivesSystem {
public:
    using UpdateCallback = std::function<void(std::chrono::seconds remaining, int lives)>;
    using FinishCallback = std::function<void(int lives)>;

    // The configuration is read at each operation, so it may be filled in after construction.
    LivesSystem(Core::Engine& engine, Platform::KeyValueStore& store, Platform::Device& device,
                const GameConfiguration& gameConfig, CoinsSystem& coinsSystem);
    LivesSystem(const LivesSystem&) = delete;
    LivesSystem& operator=(const LivesSystem&) = delete;

    // Rebuilds the state from the store (CheckLives), settles a level the application was killed
    // in, and begins the per-frame tick.
    void Start();

    // Forces the idle state, then adds the lives that came due since the stored due time and
    // resumes the countdown towards the next one. When that change cannot be stored the system
    // stays idle with the lives that are stored, and the next check tries again.
    void CheckLives();

    // Each change below is one transaction of its own, or with `change` stored together with that
    // change's other writes. The countdown's state and the callbacks follow once the change is
    // committed; a change that failed leaves them as they were, matching the store.
    Platform::StoreResult AddLife();
    void AddLife(Platform::StoreTransaction& change);
    // Takes a life, never going below 0. A running countdown goes on: the lost life queues
    // behind it.
    Platform::StoreResult RemoveLife();
    void RemoveLife(Platform::StoreTransaction& change);
    // Fills the lives to maxLives and stops the countdown; a paid refill also takes
    // livesRefillCost coins, flooring the balance at 0.
    Platform::StoreResult RefillLives(LivesRefill refill = LivesRefill::Paid);
    void RefillLives(LivesRefill refill, Platform::StoreTransaction& change);
    Platform::StoreResult StartCountdown(int seconds);
    void StartCountdown(int seconds, Platform::StoreTransaction& change);
    void StopCountdown();
    void StopCountdown(Platform::StoreTransaction& change);
    // Stores "next_life_time" as the local time `seconds` from now.
    Platform::StoreResult SetTimeToNextLife(int seconds);
    void SetTimeToNextLife(int seconds, Platform::StoreTransaction& change);

    // The level being played. It is marked when its board is set up, so that a level the
    // application is killed in is still settled at the next start.
    Platform::StoreResult MarkLevelInPlay(int level);
    bool IsLevelInPlay() const;
    // The level in play ended without costing a life (it was won).
    void EndLevelInPlay(Platform::StoreTransaction& change);
    // The level was lost or left: the life it costs is taken and the level is no longer in
    // play, in one change. When that cannot be stored the level stays marked, and the next
    // start takes the life.
    Platform::StoreResult RemoveLifeForLevel();

    // Adds both callbacks and at once calls one of them: below maxLives the update callback with
    // the remaining time and the lives, else the finish callback with the lives.
    LivesSubscription Subscribe(UpdateCallback update, FinishCallback finish);
    void Unsubscribe(LivesSubscription subscription);

    // One frame of `frameTime` seconds: while the countdown runs, each full second of frames
    // takes a second off it, and the second that ends it brings a life.
    void Tick(double frameTime);
    // The application came back from the background. Going to the background needs nothing:
    // the due time is already stored.
    void OnApplicationResume();
    // The application is quitting. `sceneRoot` is the root of the objects of the current scene
    // (none when no scene is loaded); when a level is being played (an object named "GameScene"
    // is among them and its level has not ended) the player loses a life, as if the level was
    // left.
    void OnApplicationQuit(const Core::Node* sceneRoot);

    std::chrono::seconds TimeSpan() const { return timeSpan_; }
    bool IsCountdownRunning() const { return runningCountdown_; }

private:
    int StoredLives() const;
    // Takes the life of a level the application was killed in, left marked by the last run.
    void SettleInterruptedLevel();
    Core::Sequence RunTicks();

    Core::Engine& engine_;
    Platform::KeyValueStore& store_;
    Platform::Device& device_;
    const GameConfiguration& gameConfig_;
    CoinsSystem& coinsSystem_;

    std::chrono::seconds timeSpan_{0}; // until the next life
    bool runningCountdown_ = false;
    float accTime_ = 0.0f; // seconds of frames since the last one-second tick
    CallbackList<std::chrono::seconds, int> onCountdownUpdated_;
    CallbackList<int> onCountdownFinished_;
    Core::SequenceOwner sequences_;
};

} // namespace Tessel::Game::Common
