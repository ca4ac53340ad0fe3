// The player's coin balance. It is never cached: every operation reads and writes the stored
// "num_coins", and tells the subscribers the new balance.
#pragma once

#include "game/common/callback_list.h"
#include "platform/key_value_store.h"

#include <functional>

namespace Tessel::Game::Common {

class CoinsSystem {
public:
    using Callback = std::function<void(int coins)>;

    explicit CoinsSystem(Platform::KeyValueStore& store) : store_(store) {}
    CoinsSystem(const CoinsSystem&) = delete;
    CoinsSystem& operator=(const CoinsSystem&) = delete;

    // Credits `amount` coins: every gain (shop, daily bonus, spin wheel, rewarded video), not only
    // a purchase. Alone it is a change of its own; with `change` it is stored together with the
    // other writes of that change. Either way the subscribers hear the stored balance once the
    // change is committed, the old one when it failed.
    Platform::StoreResult BuyCoins(int amount);
    void BuyCoins(int amount, Platform::StoreTransaction& change);
    // Takes `amount` coins, flooring the balance at 0. It does not check that the player can
    // afford it: every caller compares "num_coins" with the price first.
    Platform::StoreResult SpendCoins(int amount);
    void SpendCoins(int amount, Platform::StoreTransaction& change);

    // Subscribing does not call the callback; a subscriber shows the stored balance itself first.
    Subscription Subscribe(Callback callback) { return onCoinsUpdated_.Add(std::move(callback)); }
    void Unsubscribe(Subscription subscription) { onCoinsUpdated_.Remove(subscription); }

private:
    void StoreBalance(int coins, Platform::StoreTransaction& change);

    Platform::KeyValueStore& store_;
    CallbackList<int> onCoinsUpdated_;
};

} // namespace Tessel::Game::Common
