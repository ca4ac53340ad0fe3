#include "game/common/coins_system.h"

#include "game/common/stored_keys.h"

#include <algorithm>

namespace Tessel::Game::Common {

Platform::StoreResult CoinsSystem::BuyCoins(int amount) {
    Platform::StoreTransaction change(store_);
    BuyCoins(amount, change);
    return change.Commit();
}

void CoinsSystem::BuyCoins(int amount, Platform::StoreTransaction& change) {
    StoreBalance(change.GetInt(StoredKeys::NUM_COINS) + amount, change);
}

Platform::StoreResult CoinsSystem::SpendCoins(int amount) {
    Platform::StoreTransaction change(store_);
    SpendCoins(amount, change);
    return change.Commit();
}

void CoinsSystem::SpendCoins(int amount, Platform::StoreTransaction& change) {
    StoreBalance(std::max(change.GetInt(StoredKeys::NUM_COINS) - amount, 0), change);
}

void CoinsSystem::StoreBalance(int coins, Platform::StoreTransaction& change) {
    change.SetInt(StoredKeys::NUM_COINS, coins);
    // A change the store refused changed nothing (the store logged why), so the subscribers hear
    // the balance that is stored rather than one that was never kept.
    change.AfterCommit([this](Platform::StoreResult) {
        onCoinsUpdated_.Call(store_.GetInt(StoredKeys::NUM_COINS));
    });
}

} // namespace Tessel::Game::Common
