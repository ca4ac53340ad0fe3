/*
 * Turns a configured prize into credits in the coins, lives or boosters system, and into the text
 * shown for it. The grant without a transaction opens one on the manager's store, lets the other
 * overload gather the writes in it and commits once, so one switch decides for both. The text
 * functions single out Lives, the one prize whose amount plays no part.
 */
#include "game/common/prize_grant.h"

#include "game/common/puzzle_match_manager.h"

namespace Tessel::Game::Common {

Platform::StoreResult GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount) {
    Platform::StoreTransaction change(manager.Store());
    GrantPrize(manager, type, amount, change);
    // A type the switch does not handle still reaches this commit, with no writes gathered, so the
    // result tells how the commit went, not that a prize was given.
    return change.Commit();
}

// Leaves `change` uncommitted; the caller commits it.
void GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount,
                Platform::StoreTransaction& change) {
    switch (type) {
    case DailyBonusType::Coins1:
    case DailyBonusType::Coins2:
    case DailyBonusType::Coins3:
    case DailyBonusType::Coins4:
    case DailyBonusType::Coins5:
    case DailyBonusType::Coins6: // the six differ only in their picture
        manager.coinsSystem.BuyCoins(amount, change);
        return;
    case DailyBonusType::Lives:
        manager.livesSystem.RefillLives(LivesRefill::Prize, change);
        return;
    case DailyBonusType::Lollipop:
        manager.boostersSystem.IncreaseBoosters(BoosterType::Lollipop, amount, change);
        return;
    case DailyBonusType::Bomb:
        manager.boostersSystem.IncreaseBoosters(BoosterType::Bomb, amount, change);
        return;
    case DailyBonusType::Switch:
        manager.boostersSystem.IncreaseBoosters(BoosterType::Switch, amount, change);
        return;
    case DailyBonusType::ColorBomb:
        manager.boostersSystem.IncreaseBoosters(BoosterType::ColorBomb, amount, change);
        return;
    }
}

std::string PrizeAmountText(DailyBonusType type, int amount) {
    return type == DailyBonusType::Lives ? std::string(FULL_LIVES_TEXT) : std::to_string(amount);
}

std::string PrizeCountText(DailyBonusType type, int amount) {
    // An amount of 3 gives "x3", while Lives stays "Full" without the "x".
    return type == DailyBonusType::Lives ? std::string(FULL_LIVES_TEXT)
                                         : "x" + std::to_string(amount);
}

} // namespace Tessel::Game::Common
