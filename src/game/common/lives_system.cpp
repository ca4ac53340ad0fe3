#include "game/common/lives_system.h"

#include "core/engine.h"
#include "core/node.h"
#include "game/common/local_date_time_text.h"
#include "game/common/stored_keys.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace Tessel::Game::Common {
namespace {

constexpr std::string_view GAME_SCENE_OBJECT = "GameScene";

bool ContainsObjectNamed(const Core::Node& node, std::string_view name) {
    if (node.name == name) {
        return true;
    }
    return std::any_of(node.Children().begin(), node.Children().end(),
                       [&](const auto& child) { return ContainsObjectNamed(*child, name); });
}

} // namespace

LivesSystem::LivesSystem(Core::Engine& engine, Platform::KeyValueStore& store,
                         Platform::Device& device, const GameConfiguration& gameConfig,
                         CoinsSystem& coinsSystem)
    : engine_(engine), store_(store), device_(device), gameConfig_(gameConfig),
      coinsSystem_(coinsSystem), sequences_(engine) {}

void LivesSystem::Start() {
    CheckLives();
    SettleInterruptedLevel();
    sequences_.Start(RunTicks());
}

int LivesSystem::StoredLives() const {
    return store_.GetInt(StoredKeys::NUM_LIVES);
}

void LivesSystem::CheckLives() {
    using namespace std::chrono;

    // Idle first: the state is rebuilt from the store.
    runningCountdown_ = false;
    const int lives = StoredLives();
    const int maxLives = gameConfig_.maxLives;
    const int timeToNextLife = gameConfig_.timeToNextLife; // seconds

    // Nothing to refill, or no refill to resume.
    if (lives >= maxLives || !store_.HasKey(StoredKeys::NEXT_LIFE_TIME)) {
        return;
    }

    // Only this system writes the key, so a text it cannot read was damaged outside the game;
    // it counts as no due time, and the next countdown writes a good one.
    const std::string text = store_.GetString(StoredKeys::NEXT_LIFE_TIME);
    const auto due = LocalDateTimeText::ParseEncoded(text);
    if (!due) {
        engine_.GetLog().Warning("The stored time of the next life \"" + text +
                                 "\" is not a date-time; no refill is resumed");
        return;
    }
    const Platform::LocalDateTime now = device_.GetLocalNow();
    Platform::StoreTransaction change(store_);

    // The next life is not due yet: count down the time left, in whole seconds.
    if (*due > now) {
        StartCountdown(static_cast<int>(duration_cast<seconds>(*due - now).count()), change);
        static_cast<void>(change.Commit()); // a failure leaves the system idle, as stored
        return;
    }

    // One life for the due time passed and one for each full refill time since; without a
    // refill time every life is due at once.
    const std::int64_t elapsed = duration_cast<seconds>(now - *due).count();
    const std::int64_t newLives =
        timeToNextLife > 0 ? lives + elapsed / timeToNextLife + 1 : std::int64_t{maxLives};
    change.SetInt(StoredKeys::NUM_LIVES,
                  static_cast<int>(std::min<std::int64_t>(newLives, maxLives)));

    // Count down what is left of the refill time under way.
    if (newLives < maxLives) {
        StartCountdown(timeToNextLife - static_cast<int>(elapsed % timeToNextLife), change);
    }

    // The finish callbacks hear the lives even when a new countdown began just now, so a lives
    // bar reads "Full" until the next tick. They hear the stored lives, the old ones when the
    // change failed, and the system stays idle until the next check.
    change.AfterCommit([this](Platform::StoreResult) { onCountdownFinished_.Call(StoredLives()); });
    static_cast<void>(change.Commit());
}

Platform::StoreResult LivesSystem::StartCountdown(int seconds) {
    Platform::StoreTransaction change(store_);
    StartCountdown(seconds, change);
    return change.Commit();
}

void LivesSystem::StartCountdown(int seconds, Platform::StoreTransaction& change) {
    SetTimeToNextLife(seconds, change);
    change.AfterCommit([this, seconds](Platform::StoreResult result) {
        if (result != Platform::StoreResult::Written) {
            return;
        }
        timeSpan_ = std::chrono::seconds{seconds};
        runningCountdown_ = true;
        onCountdownUpdated_.Call(timeSpan_, StoredLives());
    });
}

void LivesSystem::StopCountdown() {
    runningCountdown_ = false;
    onCountdownFinished_.Call(StoredLives());
}

void LivesSystem::StopCountdown(Platform::StoreTransaction& change) {
    change.AfterCommit([this](Platform::StoreResult result) {
        if (result == Platform::StoreResult::Written) {
            StopCountdown();
        }
    });
}

Platform::StoreResult LivesSystem::SetTimeToNextLife(int seconds) {
    Platform::StoreTransaction change(store_);
    SetTimeToNextLife(seconds, change);
    return change.Commit();
}

void LivesSystem::SetTimeToNextLife(int seconds, Platform::StoreTransaction& change) {
    change.SetString(
        StoredKeys::NEXT_LIFE_TIME,
        LocalDateTimeText::FormatEncoded(device_.GetLocalNow() + std::chrono::seconds{seconds}));
}

Platform::StoreResult LivesSystem::AddLife() {
    Platform::StoreTransaction change(store_);
    AddLife(change);
    return change.Commit();
}

void LivesSystem::AddLife(Platform::StoreTransaction& change) {
    // Never above the most a player holds: lives filled while a countdown was still running
    // (a prize stored before it is shown) end the countdown with what they are.
    const int lives = std::min(change.GetInt(StoredKeys::NUM_LIVES) + 1, gameConfig_.maxLives);
    change.SetInt(StoredKeys::NUM_LIVES, lives);
    if (lives >= gameConfig_.maxLives) {
        StopCountdown(change);
    } else if (!runningCountdown_) {
        StartCountdown(gameConfig_.timeToNextLife, change);
    }
}

Platform::StoreResult LivesSystem::RemoveLife() {
    Platform::StoreTransaction change(store_);
    RemoveLife(change);
    return change.Commit();
}

void LivesSystem::RemoveLife(Platform::StoreTransaction& change) {
    const int lives = std::max(change.GetInt(StoredKeys::NUM_LIVES) - 1, 0);
    change.SetInt(StoredKeys::NUM_LIVES, lives);
    if (lives < gameConfig_.maxLives && !runningCountdown_) {
        StartCountdown(gameConfig_.timeToNextLife, change);
    }
}

Platform::StoreResult LivesSystem::RefillLives(LivesRefill refill) {
    Platform::StoreTransaction change(store_);
    RefillLives(refill, change);
    return change.Commit();
}

void LivesSystem::RefillLives(LivesRefill refill, Platform::StoreTransaction& change) {
    change.SetInt(StoredKeys::NUM_LIVES, gameConfig_.maxLives);
    // A prize is a gift: a player would not expect it to cost coins.
    if (refill == LivesRefill::Paid) {
        coinsSystem_.SpendCoins(gameConfig_.livesRefillCost, change);
    }
    StopCountdown(change);
}

Platform::StoreResult LivesSystem::MarkLevelInPlay(int level) {
    return store_.SetInt(StoredKeys::LEVEL_IN_PLAY, level);
}

bool LivesSystem::IsLevelInPlay() const {
    return store_.HasKey(StoredKeys::LEVEL_IN_PLAY);
}

void LivesSystem::EndLevelInPlay(Platform::StoreTransaction& change) {
    if (change.HasKey(StoredKeys::LEVEL_IN_PLAY)) {
        change.DeleteKey(StoredKeys::LEVEL_IN_PLAY);
    }
}

Platform::StoreResult LivesSystem::RemoveLifeForLevel() {
    Platform::StoreTransaction change(store_);
    RemoveLife(change);
    EndLevelInPlay(change);
    return change.Commit();
}

void LivesSystem::SettleInterruptedLevel() {
    if (!IsLevelInPlay()) {
        return;
    }
    const int level = store_.GetInt(StoredKeys::LEVEL_IN_PLAY);
    engine_.GetLog().Warning("Level " + std::to_string(level) +
                             " was still being played when the game last ended: it costs a life");
    // Left marked when it fails, so the next start tries again; the store has said why.
    static_cast<void>(RemoveLifeForLevel());
}

LivesSubscription LivesSystem::Subscribe(UpdateCallback update, FinishCallback finish) {
    const LivesSubscription subscription{onCountdownUpdated_.Add(update),
                                         onCountdownFinished_.Add(finish)};
    const int lives = StoredLives();
    if (lives < gameConfig_.maxLives) {
        update(timeSpan_, lives);
    } else {
        finish(lives);
    }
    return subscription;
}

void LivesSystem::Unsubscribe(LivesSubscription subscription) {
    onCountdownUpdated_.Remove(subscription.update);
    onCountdownFinished_.Remove(subscription.finish);
}

void LivesSystem::Tick(double frameTime) {
    if (!runningCountdown_) {
        return;
    }
    accTime_ += static_cast<float>(frameTime);
    if (accTime_ < 1.0f) {
        return;
    }
    // The excess over the second is dropped.
    accTime_ = 0.0f;
    timeSpan_ -= std::chrono::seconds{1};
    // A second whose due time could not be stored keeps the one stored a second before, which
    // names about the same moment: the countdown goes on.
    static_cast<void>(SetTimeToNextLife(static_cast<int>(timeSpan_.count())));
    onCountdownUpdated_.Call(timeSpan_, StoredLives());
    // Also below zero: a countdown begun with less than a second left ends at its first tick
    // instead of running on forever.
    if (timeSpan_.count() <= 0) {
        StopCountdown();
        // When the life cannot be stored the system stays idle with the lives that are stored,
        // and the next return from the background or start finds the life due again.
        static_cast<void>(AddLife());
    }
}

void LivesSystem::OnApplicationResume() {
    CheckLives();
}

void LivesSystem::OnApplicationQuit(const Core::Node* sceneRoot) {
    // A level already won or lost has settled its life. When the life cannot be stored, the
    // level stays marked and the next start takes it.
    if (sceneRoot && ContainsObjectNamed(*sceneRoot, GAME_SCENE_OBJECT) && IsLevelInPlay()) {
        static_cast<void>(RemoveLifeForLevel());
    }
}

Core::Sequence LivesSystem::RunTicks() {
    for (;;) {
        co_await Core::NextFrame();
        Tick(engine_.FrameTimeSeconds());
    }
}

} // namespace Tessel::Game::Common
