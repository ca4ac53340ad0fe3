/*
 * Shows the player's lives and the time to the next one, and sells a full refill for coins.
 * OnReady subscribes to the lives system, whose two callbacks, one for a running countdown and one
 * for a finished one, set the time text and pass the count to UpdateLifeSprites. That method fills
 * the hearts and switches the refill button off at the maximum. A paid refill leaves the shop
 * open, whereas a short balance closes it and goes by way of the coin shop.
 */
#include "game/popups/buy_lives_popup.h"

#include "core/animated_button.h"
#include "core/base_scene.h"
#include "core/engine.h"
#include "core/graphic.h"
#include "core/number_text.h"
#include "core/play_sound.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/common/game_services.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/coin_shop_detour.h"
#include "game/popups/level_popup_layout.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/key_value_store.h"

#include <algorithm>
#include <string>

namespace Tessel::Game::Popups {

// Both subscribed callbacks hold `this`, so they have to be removed before the object goes.
BuyLivesPopup::~BuyLivesPopup() {
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        manager->livesSystem.Unsubscribe(subscription_);
    }
}

void BuyLivesPopup::OnReady() {
    Popup::OnReady();
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    // Without a manager there is neither a countdown nor a price, so the layout stays as Build
    // made it.
    if (!manager) {
        return;
    }
    subscription_ = manager->livesSystem.Subscribe(
        [this](std::chrono::seconds remaining, int lives) {
            OnLivesCountdownUpdated(remaining, lives);
        },
        [this](int lives) { OnLivesCountdownFinished(lives); });
    // The first count comes from the store, so the hearts are right without waiting for a
    // countdown callback.
    const int lives = services_.store.GetInt(Common::StoredKeys::NUM_LIVES);
    // This compares the count as stored, before UpdateLifeSprites limits it. With a maximum of 5,
    // a stored 6 also switches the button off.
    if (lives >= manager->gameConfig.maxLives) {
        DisableRefillButton();
    }
    UpdateLifeSprites(lives);
    if (refillCostText) {
        refillCostText->SetText(std::to_string(manager->gameConfig.livesRefillCost));
    }
}

void BuyLivesPopup::UpdateLifeSprites(int lives) {
    // Keeps the count within the pictures there are: with five hearts, 7 shows as 5 and -1 as 0.
    // Hearts from `shown` on are left untouched and keep the empty picture from Build.
    const int shown = std::clamp(lives, 0, static_cast<int>(lifeImages.size()));
    for (int i = 0; i < shown; ++i) {
        if (Core::Image* heart = lifeImages[static_cast<std::size_t>(i)]) {
            heart->SetSprite(lifeSprite);
        }
    }
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (manager && shown == manager->gameConfig.maxLives) {
        DisableRefillButton();
    }
}

// Switches the button off in both look and function. Nothing here switches it on again; a shop
// opened later starts with a fresh button from Build.
void BuyLivesPopup::DisableRefillButton() {
    if (refillButtonImage) {
        refillButtonImage->SetSprite(refillButtonDisabledSprite);
    }
    if (refillButton) {
        refillButton->interactable = false;
    }
}

void BuyLivesPopup::OnLivesCountdownUpdated(std::chrono::seconds timeSpan, int lives) {
    if (timeToNextLifeText) {
        timeToNextLifeText->SetText(Core::MinutesAndSeconds(static_cast<int>(timeSpan.count())));
    }
    UpdateLifeSprites(lives);
}

// The countdown has ended, so the fixed text takes the place of the time, and the hearts and
// button follow from the count as usual.
void BuyLivesPopup::OnLivesCountdownFinished(int lives) {
    if (timeToNextLifeText) {
        timeToNextLifeText->SetText(FULL_TEXT);
    }
    UpdateLifeSprites(lives);
}

void BuyLivesPopup::OnRefillButtonPressed() {
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    // The closing check stops a further press from starting a second detour or refill while the
    // shop is on its way out.
    if (!manager || IsClosing()) {
        return;
    }
    const Core::PlaySound* sound = GetNode().Find<Core::PlaySound>();
    // A balance equal to the cost is enough: at a cost of 100, 99 coins lead to the coin shop and
    // 100 pay for the refill.
    if (services_.store.GetInt(Common::StoredKeys::NUM_COINS) <
        manager->gameConfig.livesRefillCost) {
        // Scene and log are fetched before Close, as the pop-up may not last beyond it. The
        // reopening callback likewise captures the scene alone.
        Core::BaseScene* scene = parentScene;
        Core::Log& log = GetNode().GetEngine().GetLog();
        Close();
        if (sound) {
            sound->Play("Button");
        }
        // Without a parent scene there is nowhere to open the coin shop, and the press just closes
        // this one.
        if (scene) {
            OpenCoinShopThenReopen(*scene, log, "lives shop", [scene] {
                scene->OpenPopup<BuyLivesPopup>(Core::PopupPath<BuyLivesPopup>());
            });
        }
        return;
    }
    // On a failed write the method returns before the effects and before the button is switched
    // off, so the player can try again.
    if (manager->livesSystem.RefillLives(Common::LivesRefill::Paid) !=
        Platform::StoreResult::Written) {
        UI::ShowUnsavedChange(parentScene, UI::UNSAVED_PURCHASE_TEXT);
        return;
    }
    if (lifeParticles) {
        lifeParticles->Play();
    }
    if (sound) {
        sound->Play("BuyPopButton");
    }
    // The button goes off at once, without waiting for a callback from the lives system, so that a
    // second press cannot pay for lives already full.
    DisableRefillButton();
}

void BuyLivesPopup::OnCloseButtonPressed() {
    Close();
}

std::unique_ptr<Core::Node> BuyLivesPopup::Build(Core::Engine& engine,
                                                 const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "BuyLivesPopup", {900.0f, 1000.0f});
    BuyLivesPopup& popup = root->Attach<BuyLivesPopup>(services);
    root->Attach<Core::PlaySound>();
    popup.lifeSprite = {"UI/Life", 1.2f, 1.2f};
    Core::PopupLayout::Label(*root, "Title", {0.0f, 400.0f}, {800.0f, 120.0f}, 72.0f)
        .SetText("Lives");
    for (std::size_t i = 0; i < popup.lifeImages.size(); ++i) {
        // Places the hearts 150 apart around index 2: 0 gives x -300, 2 gives 0 and 4 gives 300.
        // The 2.0 is the middle of a row of five and must change with the number of hearts.
        const Core::Vector2 centre{(static_cast<float>(i) - 2.0f) * 150.0f, 200.0f};
        popup.lifeImages[i] = &LevelPopupLayout::Picture(*root, "Life" + std::to_string(i + 1),
                                                         centre, {120.0f, 120.0f}, "UI/LifeEmpty");
    }
    popup.lifeParticles = &LevelPopupLayout::Particles(*root, "LifeParticles", {0.0f, 200.0f});
    popup.timeToNextLifeText = &Core::PopupLayout::Label(*root, "TimeToNextLifeText", {0.0f, 40.0f},
                                                         {600.0f, 100.0f}, 56.0f);

    Core::PopupLayout::Label(*root, "RefillCaption", {0.0f, -75.0f}, {700.0f, 70.0f}, 48.0f)
        .SetText("Refill all lives for");
    popup.refillButton =
        &Core::PopupLayout::Button(*root, "RefillButton", {0.0f, -200.0f}, {460.0f, 160.0f}, "");
    // Kept so that DisableRefillButton can swap the picture; it checks for null in case the
    // button's node has no image.
    popup.refillButtonImage = popup.refillButton->GetNode().Find<Core::Image>();
    // 4.6 by 1.6 is the button's 460 by 160 divided by 100, just as the life sprite's 1.2 matches
    // hearts of 120, so a resized button needs new numbers here.
    popup.refillButtonDisabledSprite = {"UI/ButtonDisabled", 4.6f, 1.6f};
    Core::Node& price =
        LevelPopupLayout::Group(popup.refillButton->GetNode(), "Price", {}, {460.0f, 160.0f});
    LevelPopupLayout::Picture(price, "Coin", {-120.0f, 0.0f}, {90.0f, 90.0f},
                              LevelPopupLayout::COIN_SPRITE);
    popup.refillCostText =
        &Core::PopupLayout::Label(price, "RefillCostText", {60.0f, 0.0f}, {260.0f, 120.0f}, 64.0f);
    popup.refillButton->onClick.AddListener([&popup] { popup.OnRefillButtonPressed(); });
    Core::PopupLayout::Button(*root, "CloseButton", {380.0f, 430.0f}, {110.0f, 110.0f}, "X")
        .onClick.AddListener([&popup] { popup.OnCloseButtonPressed(); });
    return root;
}

// The factory refers to `services` each time it builds a shop, so they must outlive the
// registration.
void BuyLivesPopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    registry.Register<BuyLivesPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
