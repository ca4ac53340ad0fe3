/*
 * Sells one pack of a booster against the stored coin balance. Build makes the node tree and
 * points the pop-up's fields at its labels and particles, and Register hands that factory to the
 * registry. Once open, OnReady fills in what does not depend on the booster, while SetBooster
 * fills in the rest and keeps the bar button that a purchase needs. A press on the buy button
 * closes the shop first and then leaves it at that, goes by way of the coin shop, or commits price
 * and booster in one transaction.
 */
#include "game/popups/buy_boosters_popup.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/enum_traits.h"
#include "core/graphic.h"
#include "core/play_sound.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_board_links.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/booster_pack.h"
#include "game/popups/coin_shop_detour.h"
#include "game/popups/game_scene_controls.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/analytics.h"
#include "platform/key_value_store.h"

#include <string>

namespace Tessel::Game::Popups {

// The balance is read once and not followed: the shop closes on a purchase, and a return from the
// coin shop opens a new one that reads it afresh.
void BuyBoostersPopup::OnReady() {
    BoosterPopup::OnReady();
    if (numCoinsText) {
        numCoinsText->SetText(
            std::to_string(services_.store.GetInt(Common::StoredKeys::NUM_COINS)));
    }
    // Without a manager the event is reported for "level_0".
    const int level = Common::PuzzleMatchManager::instance
                          ? Common::PuzzleMatchManager::instance->lastSelectedLevel
                          : 0;
    services_.analytics.Report(
        {Platform::AnalyticsEventType::FirstInteraction, "level_" + std::to_string(level), {}});
    services_.analytics.Report({Platform::AnalyticsEventType::StoreOpened, "soft", {}});
}

void BuyBoostersPopup::SetBooster(Common::GameBoardBoosterButton& button) {
    BoosterPopup::SetBooster(button);
    // OnBuyButtonPressed gives up while this is null, so SetBooster has to run before anything can
    // be sold.
    buyButton = &button;
    const Common::BoosterType type = button.GetBoosterType();
    if (boosterAmountText) {
        boosterAmountText->SetText("x" + std::to_string(BoosterPack::Amount(type)));
    }
    if (boosterCostText) {
        boosterCostText->SetText(std::to_string(BoosterPack::Cost(type)));
    }
}

void BuyBoostersPopup::OnBuyButtonPressed() {
    // Closing may destroy this pop-up's object; what the purchase needs is taken before.
    Core::BaseScene* scene = parentScene;
    // A dynamic_cast of a null pointer gives null, so this test also covers a missing parent
    // scene: past the return below, `scene` is not null.
    const bool openedByLevelScene = dynamic_cast<GameSceneControls*>(parentScene) != nullptr;
    Common::GameBoardBoosterButton* button = buyButton;
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    const Core::PlaySound* sound = GetNode().Find<Core::PlaySound>();
    Core::ParticleSystem* particles = coinParticles;
    Core::Log& log = GetNode().GetEngine().GetLog();
    // Closing comes before the checks, so the shop goes away whatever the outcome, even when
    // nothing is bought.
    Close();
    if (!openedByLevelScene || !button || !manager) {
        return;
    }
    const Common::BoosterType type = button->GetBoosterType();
    // The price is read from the configuration again, not from the label, so the check and the
    // charge use the same figure.
    const int cost = BoosterPack::Cost(type);
    // Only a balance below the price leads to the coin shop. At a price of 120, 119 coins go
    // there, while 120 coins buy the pack.
    if (services_.store.GetInt(Common::StoredKeys::NUM_COINS) < cost) {
        if (sound) {
            sound->Play("Button");
        }
        // The callback captures the scene and the bar button, not this pop-up, which is already
        // closed by then. The shop that reopens is a new object and learns its booster through
        // SetBooster.
        OpenCoinShopThenReopen(*scene, log, "booster shop", [scene, button] {
            scene->OpenPopup<BuyBoostersPopup>(
                Core::PopupPath<BuyBoostersPopup>(),
                [button](BuyBoostersPopup& shop) { shop.SetBooster(*button); });
        });
        return;
    }
    // The coins and the booster are one change: both are stored or neither is.
    Platform::StoreTransaction purchase(services_.store);
    manager->coinsSystem.SpendCoins(cost, purchase);
    manager->boostersSystem.BuyBooster(type, purchase);
    // When the commit fails, the player gets a notice and the method ends, so neither the
    // analytics event nor the particles and sound announce a purchase that was not stored.
    if (purchase.Commit() != Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(scene, UI::UNSAVED_PURCHASE_TEXT);
        return;
    }
    services_.analytics.Report({Platform::AnalyticsEventType::ItemAcquired,
                                std::string(Core::EnumName(type)),
                                {{"currency", "soft"},
                                 {"context", "level " + std::to_string(manager->lastSelectedLevel)},
                                 {"amount", "1"}}});
    if (particles) {
        particles->Play();
    }
    if (sound) {
        sound->Play("CoinsPopButton");
    }
}

// The caller owns the returned tree. The popup is attached to its root, so the listeners can hold
// it by reference for as long as their buttons exist.
std::unique_ptr<Core::Node> BuyBoostersPopup::Build(Core::Engine& engine,
                                                    const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "BuyBoostersPopup", {900.0f, 1100.0f});
    BuyBoostersPopup& popup = root->Attach<BuyBoostersPopup>(services);
    // OnBuyButtonPressed looks this component up on the pop-up's own node; without it the shop
    // would be silent.
    root->Attach<Core::PlaySound>();

    Core::Node& balance =
        LevelPopupLayout::Group(*root, "CoinBalance", {0.0f, 470.0f}, {400.0f, 100.0f});
    LevelPopupLayout::Picture(balance, "Coin", {-150.0f, 0.0f}, {90.0f, 90.0f},
                              LevelPopupLayout::COIN_SPRITE);
    popup.numCoinsText =
        &Core::PopupLayout::Label(balance, "NumCoinsText", {50.0f, 0.0f}, {300.0f, 100.0f}, 56.0f);

    BuildDescription(*root, popup, services);
    popup.boosterAmountText = &Core::PopupLayout::Label(*root, "BoosterAmountText", {190.0f, 60.0f},
                                                        {160.0f, 100.0f}, 64.0f);

    Core::AnimatedButton& buyButton =
        Core::PopupLayout::Button(*root, "BuyButton", {0.0f, -330.0f}, {420.0f, 160.0f}, "");
    Core::Node& price = LevelPopupLayout::Group(buyButton.GetNode(), "Price", {}, {420.0f, 160.0f});
    LevelPopupLayout::Picture(price, "Coin", {-120.0f, 0.0f}, {90.0f, 90.0f},
                              LevelPopupLayout::COIN_SPRITE);
    popup.boosterCostText =
        &Core::PopupLayout::Label(price, "BoosterCostText", {60.0f, 0.0f}, {260.0f, 120.0f}, 64.0f);
    // The burst starts at the same offset as the coin picture in the price, so the two must be
    // moved together.
    popup.coinParticles = &LevelPopupLayout::Particles(price, "CoinParticles", {-120.0f, 0.0f});
    buyButton.onClick.AddListener([&popup] { popup.OnBuyButtonPressed(); });

    Core::AnimatedButton& closeButton =
        Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 480.0f}, {110.0f, 110.0f}, "X");
    closeButton.onClick.AddListener([&popup] { popup.Close(); });
    return root;
}

// The factory keeps a reference to `services`, which must outlive the registration.
void BuyBoostersPopup::Register(Core::PopupRegistry& registry,
                                const Common::GameServices& services) {
    registry.Register<BuyBoostersPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
