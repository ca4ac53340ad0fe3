// The coin bar at the top of the meta screens: the player's balance, kept up to date, and a
// button that opens the coin shop.
#pragma once

#include "core/behaviour.h"
#include "core/rect_layout.h"
#include "game/common/callback_list.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class BaseScene;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::UI {

class BuyCoinsBar final : public Core::Behaviour {
public:
    static constexpr std::string_view BUY_COINS_POPUP = "Popups/BuyCoinsPopup";

    // The services outlive the bar.
    explicit BuyCoinsBar(const Common::GameServices& services) : services_(services) {}
    // Unsubscribes from the coins.
    ~BuyCoinsBar() override;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    Core::BaseScene* baseScene = nullptr; // the scene the bar lives in
    Core::Text* numCoinsText = nullptr;

    // Shows the stored balance with its thousands grouped and follows every change.
    void OnReady() override;
    void OnBuyButtonPressed();
    void OnCoinsChanged(int numCoins);

    // A plain layout under `parent`, centred at `centre`: a coin, the balance and a "+" button.
    static BuyCoinsBar& Build(Core::Node& parent, const Common::GameServices& services,
                              Core::BaseScene& scene, Core::Vector2 centre);

private:
    const Common::GameServices& services_;
    Common::Subscription subscription_;
};

} // namespace Tessel::Game::UI
