// Handing out one prize of the daily bonus or the spin wheel: a configured DailyBonusType with an
// amount, granted the same way by both.
#pragma once

#include "game/common/enums.h"
#include "platform/key_value_store.h"

#include <string>
#include <string_view>

namespace Tessel::Game::Common {

class PuzzleMatchManager;

// What a Lives prize says it gives.
inline constexpr std::string_view FULL_LIVES_TEXT = "Full";

// Coins1 to Coins6 credit the amount of coins; Lives fills the lives and stops the countdown
// without costing coins (the amount is not used); Lollipop, Bomb, Switch and ColorBomb add the
// amount of that booster. Any other value grants nothing. Alone it is a change of its own; with
// `change` the prize is stored together with that change's other writes.
Platform::StoreResult GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount);
void GrantPrize(PuzzleMatchManager& manager, DailyBonusType type, int amount,
                Platform::StoreTransaction& change);

// What a prize shows beside its picture: how many it gives, or "Full" for the lives, which are
// filled whatever the amount.
std::string PrizeAmountText(DailyBonusType type, int amount);
// The same after an "x", as the days of the daily bonus show it.
std::string PrizeCountText(DailyBonusType type, int amount);

} // namespace Tessel::Game::Common
