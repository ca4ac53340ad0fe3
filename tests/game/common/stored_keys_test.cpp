/*
 * Pins the exact text of the store keys built from a booster type or a level number.
 */
#include "game/common/stored_keys.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Game::Common {
namespace {

TEST(StoredKeys, BoosterKeysCarryTheTypesNumber) {
    // The keys contain the enumerator's number, so reordering BoosterType would make counts
    // already stored belong to other boosters. Listing each key in full makes such a change fail
    // here.
    const std::vector<std::pair<BoosterType, std::string>> cases{
        {BoosterType::Lollipop, "num_boosters_0"},
        {BoosterType::Bomb, "num_boosters_1"},
        {BoosterType::Switch, "num_boosters_2"},
        {BoosterType::ColorBomb, "num_boosters_3"},
        {BoosterType::ColorBombTemporary, "num_boosters_4"},
        {BoosterType::MagicWand, "num_boosters_5"},
        {BoosterType::AcornThief, "num_boosters_6"},
        {BoosterType::LollipopTemporary, "num_boosters_7"},
    };
    for (const auto& [type, key] : cases) {
        EXPECT_EQ(StoredKeys::NumBoostersKey(type), key);
    }
}

// Numbers of one, two and four digits show that they are written without padding.
TEST(StoredKeys, LevelKeysCarryTheLevelsNumber) {
    EXPECT_EQ(StoredKeys::LevelStarsKey(7), "level_stars_7");
    EXPECT_EQ(StoredKeys::LevelStarsKey(30), "level_stars_30");
    EXPECT_EQ(StoredKeys::LevelScoreKey(1337), "level_score_1337");
}

} // namespace
} // namespace Tessel::Game::Common
