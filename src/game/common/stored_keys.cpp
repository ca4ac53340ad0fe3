/*
 * Forms the per-booster and per-level keys by appending an unpadded decimal number to a prefix.
 */
#include "game/common/stored_keys.h"

namespace Tessel::Game::Common::StoredKeys {
namespace {

std::string Numbered(std::string_view prefix, int number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}

} // namespace

// The enum's number is part of the stored key, so renumbering BoosterType would attach saved
// counts to other boosters.
std::string NumBoostersKey(BoosterType type) {
    return Numbered(NUM_BOOSTERS_PREFIX, static_cast<int>(type));
}

std::string LevelStarsKey(int level) {
    return Numbered(LEVEL_STARS_PREFIX, level);
}

std::string LevelScoreKey(int level) {
    return Numbered(LEVEL_SCORE_PREFIX, level);
}

} // namespace Tessel::Game::Common::StoredKeys
