// Handing out one prize of the daily bonus or the spin wheel: a configured DailyBonusType with an
// amount, granted the same way by both.
#pragma once

#include "game/common/enums.h"
#include "platform/key_value_store.h"

namespace Tessel::Game::Common {

class PuzzleMatchManager;

// Coins1 to Coins6 credit the amount of coins; Lives fills the lives and stops the countdown
// without costing coins (the amount is not used); Lollipop, Bomb, Switch and ColorBomb add the
// amount of that booster. Any other value grants nothing. Alone it is a change of its own; with
// `change` the prize is stored together with that change's other writes.
Platform::StoreResult GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount);
void GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount,
                Platform::StoreTransaction& change);

} // namespace Tessel::Game::Common
