// The booster shop of a level: one pack of the booster of the pressed bar button for coins, or,
// when the balance is too low, a way to the coin shop and back.
#pragma once

#include "game/popups/booster_popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class ParticleSystem;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class BuyBoostersPopup final : public BoosterPopup {
public:
    static constexpr std::string_view CLASS_NAME = "BuyBoostersPopup";

    using BoosterPopup::BoosterPopup;

    Core::Text* boosterAmountText = nullptr;
    Core::Text* boosterCostText = nullptr;
    Core::Text* numCoinsText = nullptr;
    Core::ParticleSystem* coinParticles = nullptr;
    // The bar's button whose booster is on sale; it belongs to the level scene, which outlives
    // its pop-ups.
    Common::GameBoardBoosterButton* buyButton = nullptr;

    // Tells onOpen, shows the balance and reports that the shop was opened.
    void OnReady() override;
    // The booster, and the size and price of one pack of it.
    void SetBooster(Common::GameBoardBoosterButton& button) override;
    // Closes the shop and, when a level scene opened it, buys one pack if the balance covers
    // the price, or goes to the coin shop and opens the shop again for the same button when the
    // coin shop closes.
    void OnBuyButtonPressed();

    // A plain layout: a centred box with the balance, the booster's pictures, name and
    // description, the pack's size, a buy button with the price and its coin particles, and a
    // close button.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);
};

} // namespace Tessel::Game::Popups
