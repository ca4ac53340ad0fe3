/*
 * Reads a booster's pack size and price from the live manager's configuration, on each call and
 * without caching.
 */
#include "game/popups/booster_pack.h"

#include "game/common/puzzle_match_manager.h"

#include <map>

namespace Tessel::Game::Popups::BoosterPack {
namespace {

// Uses find because operator[] would insert a missing type and cannot be called on a const map. An
// absent type gives 0, the same result as an entry of 0.
int Lookup(const std::map<Common::BoosterType, int>& table, Common::BoosterType type) {
    const auto found = table.find(type);
    return found == table.end() ? 0 : found->second;
}

} // namespace

int Amount(Common::BoosterType type) {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    return manager ? Lookup(manager->gameConfig.ingameBoosterAmount, type) : 0;
}

int Cost(Common::BoosterType type) {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    return manager ? Lookup(manager->gameConfig.ingameBoosterCost, type) : 0;
}

} // namespace Tessel::Game::Popups::BoosterPack
