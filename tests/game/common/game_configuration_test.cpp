/*
 * Checks how the configuration is read from JSON over its built-in defaults, and how its lookups
 * choose a score, a zoom level or a canvas match. The reading tests parse short texts, so whatever
 * a text leaves out shows the default. The lookup tests fill a configuration by hand, and there
 * the order of entries matters because the first match wins. The last test loads the configuration
 * from the test assets, where any reading problem would arrive as an exception.
 */
#include "core/json_serializer.h"
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/game_configuration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// The second argument names the source and appears at the start of each problem message, which the
// test for a missing "$type" relies on.
GameConfiguration ReadConfiguration(std::string_view text) {
    return Core::JsonSerializer().Read<GameConfiguration>(text, "game_configuration");
}

// T chooses the kind of override and has to be named; K follows from the enum value passed. The
// fields are set while the concrete type is still known, and the result is returned as a pointer
// to the base so that one list can own both kinds.
template <class T, class K>
std::unique_ptr<ScoreOverride> Override(K type, int score) {
    auto entry = std::make_unique<T>();
    entry->type = type;
    entry->score = score;
    return entry;
}

TEST(GameConfiguration, ReadsListsOverTheDefaultsEntryByEntry) {
    // Each entry is laid over the default at the same index. {"amount":25} keeps the default type
    // Coins2, {"type":"Bomb"} keeps the default amount 30, and {} keeps both. The text has five
    // bonuses, so the sixth and seventh stay as they were.
    const GameConfiguration configuration = ReadConfiguration(
        R"({"dailyBonus":[{"type":"Lives","amount":1},{"amount":25},{"type":"Bomb"},{},{}],)"
        R"("spinWheelItems":[{},{},{},{},{},{},{},{},{"type":"Switch","amount":2}]})");

    EXPECT_THAT(configuration.dailyBonus, ElementsAre(DailyBonusItem{DailyBonusType::Lives, 1},
                                                      DailyBonusItem{DailyBonusType::Coins2, 25},
                                                      DailyBonusItem{DailyBonusType::Bomb, 30},
                                                      DailyBonusItem{DailyBonusType::Coins3, 40},
                                                      DailyBonusItem{DailyBonusType::Coins4, 50},
                                                      DailyBonusItem{DailyBonusType::Coins5, 100},
                                                      DailyBonusItem{DailyBonusType::Coins6, 300}));
    ASSERT_EQ(configuration.spinWheelItems.size(), 9u);
    // The eighth entry in the text is {}, so this is its default. The ninth states both of its
    // fields.
    EXPECT_EQ(configuration.spinWheelItems[7], (SpinWheelItem{DailyBonusType::Coins6, 500}));
    EXPECT_EQ(configuration.spinWheelItems[8], (SpinWheelItem{DailyBonusType::Switch, 2}));
}

TEST(GameConfiguration, ReadsBoosterMapsOverTheDefaultsKeyByKey) {
    const GameConfiguration onlyBomb = ReadConfiguration(R"({"ingameBoosterCost":{"Bomb":150}})");
    const GameConfiguration none = ReadConfiguration("{}");

    // ElementsAre compares the whole map in its iteration order, so a lost, added or misplaced key
    // fails as well. Only Bomb differs from the defaults.
    EXPECT_THAT(onlyBomb.ingameBoosterCost,
                ElementsAre(Pair(BoosterType::Lollipop, 100), Pair(BoosterType::Bomb, 150),
                            Pair(BoosterType::Switch, 100), Pair(BoosterType::ColorBomb, 100),
                            Pair(BoosterType::ColorBombTemporary, 0),
                            Pair(BoosterType::MagicWand, 0), Pair(BoosterType::AcornThief, 0),
                            Pair(BoosterType::LollipopTemporary, 0)));
    EXPECT_EQ(none.ingameBoosterCost.at(BoosterType::Lollipop), 100);
    EXPECT_EQ(none.ingameBoosterCost.at(BoosterType::Bomb), 100);
    EXPECT_EQ(none.ingameBoosterCost.at(BoosterType::Switch), 100);
    EXPECT_EQ(none.ingameBoosterCost.at(BoosterType::ColorBomb), 100);
    EXPECT_EQ(none.ingameBoosterAmount.size(), 8u);
    EXPECT_EQ(none.ingameBoosterAmount.at(BoosterType::AcornThief), 1);
}

TEST(GameConfiguration, ScoreOverrideWithoutTypeIsAProblem) {
    try {
        // The first entry names its type and is accepted even without other fields. The second has
        // fields but no type, so the reader cannot tell which kind of override to create.
        ReadConfiguration(R"({"scoreOverrides":[{"$type":"Tessel.Game.Common.TileScore"},)"
                          R"({"type":"NormalCandy","score":60}]})");
        // Reached only if reading did not throw; without it the test would pass when the error is
        // missing.
        FAIL() << "read";
    } catch (const Core::ResourceError& error) {
        // Exactly one problem is expected, and its index counts from zero: [1] is the second
        // entry.
        EXPECT_THAT(error.problems,
                    ElementsAre("game_configuration: scoreOverrides[1]: \"$type\" is "
                                "missing, and a plain ScoreOverride cannot be created"));
    }
}

TEST(GameConfiguration, TakesTheFirstOverrideOfTheKindAskedFor) {
    GameConfiguration configuration;
    configuration.defaultTileScore = 10;
    // An ElementScore whose value equals a TileScoreType's must not count for that kind.
    configuration.scoreOverrides.push_back(Override<ElementScore>(ElementType::Honey, 70));
    configuration.scoreOverrides.push_back(Override<TileScore>(TileScoreType::SpecialCandy, 60));
    configuration.scoreOverrides.push_back(Override<TileScore>(TileScoreType::NormalCandy, 20));
    // A second entry for the same type, which is never reached: the lookup stops at the 20 above.
    configuration.scoreOverrides.push_back(Override<TileScore>(TileScoreType::NormalCandy, 30));
    configuration.scoreOverrides.push_back(Override<ElementScore>(ElementType::Ice, 40));
    configuration.scoreOverrides.push_back(Override<ElementScore>(ElementType::Ice, 50));

    EXPECT_EQ(configuration.ScoreOfKind(TileScoreType::NormalCandy), 20);
    EXPECT_EQ(configuration.ScoreOfKind(TileScoreType::SpecialCandy), 60);
    // No override names this type, so the default of 10 applies, as it does for Syrup1 and None
    // below.
    EXPECT_EQ(configuration.ScoreOfKind(TileScoreType::SpecialBlock), 10);
    EXPECT_EQ(configuration.GetElementScore(ElementType::Ice), 40);
    EXPECT_EQ(configuration.GetElementScore(ElementType::Honey), 70);
    EXPECT_EQ(configuration.GetElementScore(ElementType::Syrup1), 10);
    EXPECT_EQ(configuration.GetElementScore(ElementType::None), 10);
    // Index 2 is the first NormalCandy entry, after Honey and SpecialCandy.
    EXPECT_EQ(configuration.scoreOverrides[2]->ToString(), "NormalCandy: 20");
    EXPECT_EQ(configuration.scoreOverrides[0]->ToString(), "Honey: 70");
}

TEST(GameConfiguration, AdjustsOnlyTheExactScreenSizeOfAnOverride) {
    GameConfiguration configuration;
    configuration.defaultZoomLevel = 1.0f;
    configuration.defaultCanvasScalingMatch = 0.5f;
    // The first two entries share a size, so 0.8 and 1.0 must win over 0.6 and 0.0. The third has
    // width and height exchanged and counts as a different screen.
    configuration.resolutionOverrides = {{"tall", 1125, 2436, 0.8f, 1.0f},
                                         {"again", 1125, 2436, 0.6f, 0.0f},
                                         {"wide", 2436, 1125, 1.2f, 0.25f}};

    EXPECT_EQ(configuration.GetZoomLevel(1125, 2436), 0.8f);
    EXPECT_EQ(configuration.GetCanvasScalingMatch(1125, 2436), 1.0f);
    EXPECT_EQ(configuration.GetZoomLevel(2436, 1125), 1.2f);
    EXPECT_EQ(configuration.GetCanvasScalingMatch(2436, 1125), 0.25f);
    // One pixel off in either direction is no match, so the defaults 1.0 and 0.5 come back.
    EXPECT_EQ(configuration.GetZoomLevel(1125, 2435), 1.0f);
    EXPECT_EQ(configuration.GetCanvasScalingMatch(1124, 2436), 0.5f);
}

TEST(GameConfiguration, ShippedFileLoadsWithoutAProblem) {
    const Core::Resources resources(TESSEL_TEST_ASSETS_DIR);
    GameConfiguration configuration;

    // The assignment sits inside the assertion, so a loading problem ends the test before the
    // checks below could read mere defaults.
    ASSERT_NO_THROW(configuration = FileUtils::LoadJsonFile<GameConfiguration>(
                        Core::JsonSerializer(), resources, "game_configuration"));

    EXPECT_GT(configuration.maxLives, 0);
    EXPECT_FALSE(configuration.scoreOverrides.empty());
    // The lengths of the two lists are fixed, while the checks above leave room to tune the
    // values.
    EXPECT_EQ(configuration.dailyBonus.size(), 7u);
    EXPECT_EQ(configuration.spinWheelItems.size(), 8u);
}

} // namespace
} // namespace Tessel::Game::Common
