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
    // a purchase.
    void BuyCoins(int amount);
    // Takes `amount` coins, flooring the balance at 0. It does not check that the player can
    // afford it: every caller compares "num_coins" with the price first.
    void SpendCoins(int amount);

    // Subscribing does not call the callback; a subscriber shows the stored balance itself first.
    Subscription Subscribe(Callback callback) { return onCoinsUpdated_.Add(std::move(callback)); }
    void Unsubscribe(Subscription subscription) { onCoinsUpdated_.Remove(subscription); }

private:
    void StoreBalance(int coins);

    Platform::KeyValueStore& store_;
    CallbackList<int> onCoinsUpdated_;
};

} // namespace Tessel::Game::Common
