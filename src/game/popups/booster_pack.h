// One in-game pack of a booster as the configuration sells it: how many boosters it holds and
// what it costs in coins. A type the configuration leaves out comes in packs of none, for free.
#pragma once

#include "game/common/enums.h"

namespace Tessel::Game::Popups::BoosterPack {

// Both read the live configuration; 0 before the player-data manager exists.
int Amount(Common::BoosterType type);
int Cost(Common::BoosterType type);

} // namespace Tessel::Game::Popups::BoosterPack
