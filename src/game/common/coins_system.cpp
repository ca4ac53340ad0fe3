#include "game/common/coins_system.h"

#include "game/common/stored_keys.h"

#include <algorithm>

namespace Tessel::Game::Common {

void CoinsSystem::BuyCoins(int amount) {
    StoreBalance(store_.GetInt(StoredKeys::NUM_COINS) + amount);
}

void CoinsSystem::SpendCoins(int amount) {
    StoreBalance(std::max(store_.GetInt(StoredKeys::NUM_COINS) - amount, 0));
}

void CoinsSystem::StoreBalance(int coins) {
    // A write the store refused changed nothing (the store logged why), so the subscribers hear
    // the balance that is still stored rather than one that was never kept.
    if (store_.SetInt(StoredKeys::NUM_COINS, coins) != Platform::StoreResult::Written) {
        coins = store_.GetInt(StoredKeys::NUM_COINS);
    }
    onCoinsUpdated_.Call(coins);
}

} // namespace Tessel::Game::Common
