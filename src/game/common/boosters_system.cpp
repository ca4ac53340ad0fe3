/*
 * Turns each change of a booster amount into one write and one queued notification on a store
 * transaction. Methods that are handed a transaction only stage their work and leave the commit to
 * the caller, while the others open and commit one of their own. Subscribers therefore run after
 * the commit, whether it succeeded or not.
 */
#include "game/common/boosters_system.h"

#include "game/common/stored_keys.h"

namespace Tessel::Game::Common {

int BoostersSystem::GetNumBoosters(BoosterType type) const {
    return store_.GetInt(StoredKeys::NumBoostersKey(type));
}

void BoostersSystem::IncreaseBoosters(BoosterType type, int amount) {
    StoreAmountAlone(type, GetNumBoosters(type) + amount, true);
}

void BoostersSystem::IncreaseBoosters(BoosterType type, int amount,
                                      Platform::StoreTransaction& change) {
    const std::string key = StoredKeys::NumBoostersKey(type);
    StoreAmount(type, change.GetInt(key) + amount, true, change);
}

Platform::StoreResult BoostersSystem::BuyBooster(BoosterType type) {
    Platform::StoreTransaction change(store_);
    BuyBooster(type, change);
    return change.Commit();
}

void BoostersSystem::BuyBooster(BoosterType type, Platform::StoreTransaction& change) {
    // A type without a configured pack gains 0: its amount is still written and reported as
    // increased.
    const auto pack = gameConfig_.ingameBoosterAmount.find(type);
    IncreaseBoosters(type, pack != gameConfig_.ingameBoosterAmount.end() ? pack->second : 0,
                     change);
}

void BoostersSystem::UseBooster(BoosterType type) {
    StoreAmountAlone(type, GetNumBoosters(type) - 1, false);
}

void BoostersSystem::ResetBoosterAmount(BoosterType type) {
    StoreAmountAlone(type, 0, false);
}

void BoostersSystem::StoreAmountAlone(BoosterType type, int amount, bool increased) {
    Platform::StoreTransaction change(store_);
    StoreAmount(type, amount, increased, change);
    // The subscribers have heard the amount that is stored either way; the board goes on.
    static_cast<void>(change.Commit());
}

void BoostersSystem::StoreAmount(BoosterType type, int amount, bool increased,
                                 Platform::StoreTransaction& change) {
    std::string key = StoredKeys::NumBoostersKey(type);
    // The write uses `key` before it is moved into the callback, which must own it because it runs
    // after this function returns. The callback also holds `this`, so the system must outlive the
    // commit.
    change.SetInt(key, amount);
    // A refused change changed nothing (the store logged why): report the amount still stored.
    change.AfterCommit([this, type, increased, key = std::move(key)](Platform::StoreResult) {
        onBoostersUpdated_.Call(type, store_.GetInt(key), increased);
    });
}

} // namespace Tessel::Game::Common
