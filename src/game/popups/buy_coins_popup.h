// The coin shop: the balance, kept up to date with a burst of coins at each credit, and the coin
// packs, bought through the store's in-app purchases.
#pragma once

#include "core/popup.h"
#include "game/common/callback_list.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Engine;
class Node;
class ParticleSystem;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Platform {
class InAppPurchases;
}

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

// One pack of the coin shop: the store's product and the coins it credits.
struct CoinPack {
    std::string productId;
    int coins = 0;
};

class BuyCoinsPopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "BuyCoinsPopup";
    // The store type that the analytics service hears of: coins are bought with real money.
    static constexpr std::string_view STORE_TYPE = "premium";

    // The services and the purchases outlive the pop-up.
    BuyCoinsPopup(const Common::GameServices& services, Platform::InAppPurchases& purchases)
        : services_(services), purchases_(purchases) {}
    // Unsubscribes from the coins.
    ~BuyCoinsPopup() override;

    Core::Text* numCoinsText = nullptr;
    Core::ParticleSystem* coinsParticles = nullptr;
    std::vector<CoinPack> packs; // in shop order

    // Tells onOpen, reports the first interaction and the opening of the premium store, shows
    // the balance and follows it.
    void OnReady() override;
    // Credits `numCoins` coins.
    void OnBuyButtonPressed(int numCoins);
    // Asks the store for pack `index`; the pack's coins are credited once it is bought.
    void OnPackButtonPressed(std::size_t index);
    void OnCloseButtonPressed();
    // Shows the new balance with a burst of coins and a sound.
    void OnCoinsChanged(int numCoins);

    // A plain layout: a centred box with the balance and its particles, a button per pack and a
    // close button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services,
                                             Platform::InAppPurchases& purchases);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services,
                         Platform::InAppPurchases& purchases);

private:
    const Common::GameServices& services_;
    Platform::InAppPurchases& purchases_;
    Common::Subscription subscription_;
};

} // namespace Tessel::Game::Popups
