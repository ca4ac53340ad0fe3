/*
 * Turns one configured prize into a single call on the manager's coin, life or booster system.
 * Nothing is kept here, so the effect lies wholly in the system that is called.
 */
#include "game/common/prize_grant.h"

#include "game/common/puzzle_match_manager.h"

namespace Tessel::Game::Common {

void GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount) {
    switch (type) {
    case DailyBonusType::Coins1:
    case DailyBonusType::Coins2:
    case DailyBonusType::Coins3:
    case DailyBonusType::Coins4:
    case DailyBonusType::Coins5:
    case DailyBonusType::Coins6: // the six differ only in their picture
        // The amount is handed on unchanged: Coins1 with 50 and Coins6 with 50 make the same call.
        manager.coinsSystem.BuyCoins(amount);
        return;
    case DailyBonusType::Lives:
        manager.livesSystem.RefillLives(LivesRefill::Prize);
        return;
    case DailyBonusType::Lollipop:
        // The prize type and the booster type are separate enums, so each booster is paired by
        // name and not by casting the number.
        manager.boostersSystem.IncreaseBoosters(BoosterType::Lollipop, amount);
        return;
    case DailyBonusType::Bomb:
        manager.boostersSystem.IncreaseBoosters(BoosterType::Bomb, amount);
        return;
    case DailyBonusType::Switch:
        manager.boostersSystem.IncreaseBoosters(BoosterType::Switch, amount);
        return;
    case DailyBonusType::ColorBomb:
        manager.boostersSystem.IncreaseBoosters(BoosterType::ColorBomb, amount);
        return;
    }
}

} // namespace Tessel::Game::Common
