/*
 * Shows the coin balance and turns a purchased pack into coins. Build fills the pack list and
 * gives each pack a button that knows only its index. A press sends the pack's product to the
 * store, whose answer arrives in a callback that credits the coins without touching the pop-up.
 * The label is refreshed separately, through the subscription that OnReady takes out and the
 * destructor gives back.
 */
#include "game/popups/buy_coins_popup.h"

#include "core/animated_button.h"
#include "core/graphic.h"
#include "core/node.h"
#include "core/number_text.h"
#include "core/play_sound.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/analytics.h"
#include "platform/in_app_purchases.h"
#include "platform/key_value_store.h"

namespace Tessel::Game::Popups {

// The subscribed callback holds `this`, so it must be removed before the object is gone. If the
// manager no longer exists, there is nothing to unsubscribe from.
BuyCoinsPopup::~BuyCoinsPopup() {
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        manager->coinsSystem.Unsubscribe(subscription_);
    }
}

void BuyCoinsPopup::OnReady() {
    Popup::OnReady();
    services_.analytics.Report({Platform::AnalyticsEventType::FirstInteraction, "coin_shop", {}});
    services_.analytics.Report(
        {Platform::AnalyticsEventType::StoreOpened, std::string(STORE_TYPE), {}});
    // The stored balance gives the label its first value; later values come through
    // OnCoinsChanged.
    if (numCoinsText) {
        numCoinsText->SetText(
            Core::GroupedNumber(services_.store.GetInt(Common::StoredKeys::NUM_COINS)));
    }
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        subscription_ =
            manager->coinsSystem.Subscribe([this](int coins) { OnCoinsChanged(coins); });
    }
}

// Credits the coins directly, without asking the store for a purchase. Without a manager it does
// nothing, and when the new balance cannot be written the player gets a notice.
void BuyCoinsPopup::OnBuyButtonPressed(int numCoins) {
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
        manager && manager->coinsSystem.BuyCoins(numCoins) != Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(parentScene, UI::UNSAVED_COINS_TEXT);
    }
}

void BuyCoinsPopup::OnPackButtonPressed(std::size_t index) {
    // Ignores an index past the list and presses that arrive while the shop is closing. With the
    // three packs from Build, 0 to 2 are valid and 3 is dropped.
    if (index >= packs.size() || IsClosing()) {
        return;
    }
    const CoinPack pack = packs[index];
    // The store may answer after the shop has closed: the coins are credited all the same.
    Core::SceneManager& scenes = services_.scenes;
    // The callback takes the coin count by value and the scene manager by reference, but not
    // `this`, since the pop-up may be gone when the answer comes. Pack 1, for example, carries 550
    // into it.
    purchases_.Purchase(
        pack.productId, [coins = pack.coins, &scenes](Platform::PurchaseResult result) {
            // The manager is looked up when the answer arrives, because the one present at the
            // press may not exist any more.
            Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
            // The conditions run left to right, so BuyCoins is reached only for a completed
            // purchase. Any other result leaves the balance alone and shows no message.
            if (result == Platform::PurchaseResult::Purchased && manager &&
                manager->coinsSystem.BuyCoins(coins) != Platform::StoreResult::Written) {
                UI::ShowUnsavedChange(scenes, UI::UNSAVED_COINS_TEXT);
            }
        });
}

void BuyCoinsPopup::OnCloseButtonPressed() {
    Close();
}

// Runs as the coins subscription's callback. Label, particles and sound are each optional, and a
// missing one does not hold back the others.
void BuyCoinsPopup::OnCoinsChanged(int numCoins) {
    if (numCoinsText) {
        numCoinsText->SetText(Core::GroupedNumber(numCoins));
    }
    if (coinsParticles) {
        coinsParticles->Play();
    }
    if (const auto* sound = GetNode().Find<Core::PlaySound>()) {
        sound->Play("CoinsPopButton");
    }
}

std::unique_ptr<Core::Node> BuyCoinsPopup::Build(Core::Engine& engine,
                                                 const Common::GameServices& services,
                                                 Platform::InAppPurchases& purchases) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "BuyCoinsPopup", {900.0f, 1200.0f});
    BuyCoinsPopup& popup = root->Attach<BuyCoinsPopup>(services, purchases);
    root->Attach<Core::PlaySound>();
    // The list must be filled before the loop below, which makes one button per entry; the
    // position in it is the index that OnPackButtonPressed receives.
    popup.packs = {{"coins_100", 100}, {"coins_550", 550}, {"coins_1200", 1200}};

    Core::PopupLayout::Label(*root, "Title", {0.0f, 500.0f}, {800.0f, 120.0f}, 72.0f)
        .SetText("Coin shop");
    Core::Node& balance =
        LevelPopupLayout::Group(*root, "CoinBalance", {0.0f, 350.0f}, {400.0f, 100.0f});
    LevelPopupLayout::Picture(balance, "Coin", {-150.0f, 0.0f}, {90.0f, 90.0f},
                              LevelPopupLayout::COIN_SPRITE);
    popup.numCoinsText =
        &Core::PopupLayout::Label(balance, "NumCoinsText", {50.0f, 0.0f}, {300.0f, 100.0f}, 56.0f);
    popup.coinsParticles = &LevelPopupLayout::Particles(balance, "CoinsParticles", {-150.0f, 0.0f});
    // The packs are given, not sold: each says so beside what it gives.
    for (std::size_t i = 0; i < popup.packs.size(); ++i) {
        // Rows are 200 apart and buttons 160 high, which leaves gaps of 40: three packs sit at
        // 120, -80 and -280. The index is captured by value, as `i` ends with the loop.
        const float y = 120.0f - static_cast<float>(i) * 200.0f;
        Core::PopupLayout::Button(*root, "Pack" + std::to_string(i + 1), {0.0f, y},
                                  {660.0f, 160.0f},
                                  "+" + std::to_string(popup.packs[i].coins) + " coins: free")
            .onClick.AddListener([&popup, i] { popup.OnPackButtonPressed(i); });
    }
    Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 530.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

// Both references live on in the factory, so the services and the purchases must outlast the
// registry's use of it.
void BuyCoinsPopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services,
                             Platform::InAppPurchases& purchases) {
    registry.Register<BuyCoinsPopup>([&services, &purchases](Core::Engine& engine) {
        return Build(engine, services, purchases);
    });
}

} // namespace Tessel::Game::Popups
