/*
 * Connects one booster slot to the player's inventory and to the level scene. OnReady subscribes
 * to the inventory, whose notices redraw the amount, while a press reads the amount afresh and
 * asks the scene to use the booster, sell it or show how it is won. The reward goal takes a
 * separate path: the bar calls SetGoal, UpdateGoal and ClearGoal, and hasGoal_ decides whether a
 * refresh gets through.
 */
#include "game/ui/buy_booster_button.h"

#include "core/graphic.h"
#include "core/node.h"
#include "game/common/boosters.h"
#include "game/common/boosters_system.h"
#include "game/common/puzzle_match_manager.h"
#include "game/ui/booster_bar_scene.h"
#include "game/ui/goal_ui_element.h"

#include <string>

namespace Tessel::Game::UI {
namespace {

// Looked up at each use, so that a caller sees the manager of that moment; null when there is
// none.
Common::BoostersSystem* PlayersInventory() {
    Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    return manager ? &manager->boostersSystem : nullptr;
}

} // namespace

BuyBoosterButton::~BuyBoosterButton() {
    // The inventory may have gone first, with the player-data manager that held it.
    if (inventory_ && inventory_ == PlayersInventory()) {
        inventory_->Unsubscribe(subscription_);
    }
}

void BuyBoosterButton::OnReady() {
    if (goalElement) {
        goalElement->SetLive(!Common::BoosterUtils::IsPurchasableBooster(boosterType));
    }
    inventory_ = PlayersInventory();
    if (inventory_) {
        // The callback captures this, so the destructor has to unsubscribe before the button is
        // gone.
        subscription_ =
            inventory_->Subscribe([this](Common::BoosterType type, int amount, bool increased) {
                OnBoosterAmountChanged(type, amount, increased);
            });
    }
}

void BuyBoosterButton::OnButtonPressed() {
    if (!gameScene || gameScene->CurrentlyAwarding()) {
        return;
    }
    const Common::BoostersSystem* inventory = PlayersInventory();
    if (inventory && inventory->GetNumBoosters(boosterType) > 0) {
        // The acorn thief needs no target on the board, so it skips booster mode and is used at
        // once.
        if (boosterType == Common::BoosterType::AcornThief) {
            gameScene->ConsumeAcornThief(*this);
        } else {
            gameScene->EnableBoosterMode(*this);
        }
    } else if (Common::BoosterUtils::IsPurchasableBooster(boosterType)) {
        gameScene->OpenBuyBoostersPopup(*this);
    } else {
        gameScene->OpenProgressBoosterPopup(*this);
    }
}

void BuyBoosterButton::UpdateAmount(int amount) {
    if (moreGroup) {
        moreGroup->SetLive(amount == 0);
    }
    if (amountGroup) {
        amountGroup->SetLive(amount != 0);
    }
    // At 0 the old number stays in the text, out of sight, because the amount group has just been
    // hidden.
    if (amount != 0 && amountText) {
        amountText->SetText(std::to_string(amount));
    }
}

void BuyBoosterButton::OnBoosterAmountChanged(Common::BoosterType type, int amount,
                                              bool boostersIncreased) {
    if (type != boosterType) {
        return;
    }
    UpdateAmount(amount);
    if (boostersIncreased && sparkleParticles) {
        sparkleParticles->Play();
    }
}

void BuyBoosterButton::SetIcon(const Core::Sprite& sprite) {
    if (boosterImage) {
        boosterImage->SetSprite(sprite);
    }
}

GoalUiElement* BuyBoosterButton::GoalDisplay() const {
    return goalElement ? goalElement->Find<GoalUiElement>() : nullptr;
}

void BuyBoosterButton::SetGoal(Common::Goal* goal) {
    if (goalElement) {
        goalElement->SetLive(true);
    }
    if (GoalUiElement* display = GoalDisplay()) {
        display->Fill(goal);
        hasGoal_ = true;
    }
}

void BuyBoosterButton::ClearGoal() {
    // The display itself is left as it is; dropping the flag is enough to stop UpdateGoal from
    // reaching it.
    hasGoal_ = false;
}

void BuyBoosterButton::UpdateGoal(const Common::GameState& state) {
    if (GoalUiElement* display = GoalDisplay(); display && hasGoal_) {
        display->UpdateGoal(state);
    }
}

} // namespace Tessel::Game::UI
