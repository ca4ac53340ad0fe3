/*
 * Shows the player's coin balance and opens the coin shop. OnReady draws the stored balance once
 * and then subscribes to the coin system, whose notices bring later numbers through
 * OnCoinsChanged. The destructor ends the subscription, since its callback points back at the bar.
 */
#include "game/ui/buy_coins_bar.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/graphic.h"
#include "core/number_text.h"
#include "core/popup.h"
#include "core/popup_layout.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "platform/key_value_store.h"

namespace Tessel::Game::UI {

BuyCoinsBar::~BuyCoinsBar() {
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        manager->coinsSystem.Unsubscribe(subscription_);
    }
}

void BuyCoinsBar::OnReady() {
    // The first number comes from the store, so the bar is filled even when there is no manager to
    // subscribe to.
    OnCoinsChanged(services_.store.GetInt(Common::StoredKeys::NUM_COINS));
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        subscription_ =
            manager->coinsSystem.Subscribe([this](int coins) { OnCoinsChanged(coins); });
    }
}

void BuyCoinsBar::OnBuyButtonPressed() {
    if (baseScene) {
        baseScene->OpenPopup<Core::Popup>(BUY_COINS_POPUP);
    }
}

void BuyCoinsBar::OnCoinsChanged(int numCoins) {
    if (numCoinsText) {
        numCoinsText->SetText(Core::GroupedNumber(numCoins));
    }
}

BuyCoinsBar& BuyCoinsBar::Build(Core::Node& parent, const Common::GameServices& services,
                                Core::BaseScene& scene, Core::Vector2 centre) {
    Core::Node& root = Core::PopupLayout::Element(parent, "BuyCoinsBar", centre, {420.0f, 110.0f});
    // The root's image takes no part in hit testing, so it can't catch taps meant for something
    // else.
    root.Attach<Core::Image>().raycastTarget = false;
    BuyCoinsBar& bar = root.Attach<BuyCoinsBar>(services);
    bar.baseScene = &scene;
    // The bar reaches 210 to each side of its centre: the coin spans -205 to -115, the text -110
    // to 110 and the button 120 to 210, so none of them overlap.
    Core::PopupLayout::Picture(root, "Coin", {-160.0f, 0.0f}, {90.0f, 90.0f},
                               {"UI/Coin", 0.9f, 0.9f});
    bar.numCoinsText =
        &Core::PopupLayout::Label(root, "NumCoinsText", {0.0f, 0.0f}, {220.0f, 100.0f}, 52.0f);
    Core::AnimatedButton& button =
        Core::PopupLayout::Button(root, "BuyButton", {165.0f, 0.0f}, {90.0f, 90.0f}, "");
    button.GetNode().Find<Core::Image>()->SetSprite({"UI/PlusButton", 0.9f, 0.9f});
    button.onClick.AddListener([&bar] { bar.OnBuyButtonPressed(); });
    return bar;
}

} // namespace Tessel::Game::UI
