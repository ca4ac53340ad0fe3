// The player's booster inventory: one stored amount per booster type, under "num_boosters_"
// followed by the type's number, and subscribers told of every change.
#pragma once

#include "game/common/callback_list.h"
#include "game/common/enums.h"
#include "game/common/game_board_links.h"
#include "game/common/game_configuration.h"
#include "platform/key_value_store.h"

#include <functional>

namespace Tessel::Game::Common {

class BoostersSystem final : public BoosterStock {
public:
    // `increased` tells a gain from a use or a reset.
    using Callback = std::function<void(BoosterType type, int amount, bool increased)>;

    // The configuration is read at each purchase, so it may be filled in after construction.
    BoostersSystem(Platform::KeyValueStore& store, const GameConfiguration& gameConfig)
        : store_(store), gameConfig_(gameConfig) {}
    BoostersSystem(const BoostersSystem&) = delete;
    BoostersSystem& operator=(const BoostersSystem&) = delete;

    // The stored amount; 0 when none was ever stored.
    int GetNumBoosters(BoosterType type) const;

    // Each change below is one of its own, or with `change` stored together with that change's
    // other writes. The subscribers hear the stored amount once it is committed, the old one when
    // it failed. The board's own uses go through the overrides, whose failure leaves the stored
    // amount shown, the store having logged why.
    void IncreaseBoosters(BoosterType type, int amount) override;
    void IncreaseBoosters(BoosterType type, int amount, Platform::StoreTransaction& change);
    // Adds one in-game pack, the configured ingameBoosterAmount of the type. The caller takes the
    // coins, in the same change.
    Platform::StoreResult BuyBooster(BoosterType type);
    void BuyBooster(BoosterType type, Platform::StoreTransaction& change);
    // Takes one booster; callers only use a booster the player owns.
    void UseBooster(BoosterType type) override;
    // Sets the amount to 0, as a two-player level does for the boosters its reward goals hand out.
    void ResetBoosterAmount(BoosterType type) override;

    // Subscribing does not call the callback.
    Subscription Subscribe(Callback callback) {
        return onBoostersUpdated_.Add(std::move(callback));
    }
    void Unsubscribe(Subscription subscription) { onBoostersUpdated_.Remove(subscription); }

private:
    void StoreAmount(BoosterType type, int amount, bool increased,
                     Platform::StoreTransaction& change);
    // A change of its own whose failure the subscribers see as the amount still stored.
    void StoreAmountAlone(BoosterType type, int amount, bool increased);

    Platform::KeyValueStore& store_;
    const GameConfiguration& gameConfig_;
    CallbackList<BoosterType, int, bool> onBoostersUpdated_;
};

} // namespace Tessel::Game::Common
