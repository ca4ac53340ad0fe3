/*
 * Holds no amounts of its own: each operation works out a new amount, from the stored one or from
 * 0, and hands it to StoreAmount, which writes it and then tells the subscribers.
 */
#include "game/common/boosters_system.h"

#include "game/common/stored_keys.h"

namespace Tessel::Game::Common {

int BoostersSystem::GetNumBoosters(BoosterType type) const {
    return store_.GetInt(StoredKeys::NumBoostersKey(type));
}

void BoostersSystem::IncreaseBoosters(BoosterType type, int amount) {
    StoreAmount(type, GetNumBoosters(type) + amount, true);
}

void BoostersSystem::BuyBooster(BoosterType type) {
    const auto pack = gameConfig_.ingameBoosterAmount.find(type);
    // A type with no configured pack adds 0: the amount stays as it was, yet subscribers are still
    // called, with `increased` true.
    IncreaseBoosters(type, pack != gameConfig_.ingameBoosterAmount.end() ? pack->second : 0);
}

void BoostersSystem::UseBooster(BoosterType type) {
    StoreAmount(type, GetNumBoosters(type) - 1, false);
}

void BoostersSystem::ResetBoosterAmount(BoosterType type) {
    StoreAmount(type, 0, false);
}

void BoostersSystem::StoreAmount(BoosterType type, int amount, bool increased) {
    const std::string key = StoredKeys::NumBoostersKey(type);
    // A refused write changed nothing (the store logged why): report the amount still stored.
    if (store_.SetInt(key, amount) != Platform::StoreResult::Written) {
        amount = store_.GetInt(key);
    }
    onBoostersUpdated_.Call(type, amount, increased);
}

} // namespace Tessel::Game::Common
