/*
 * Sends a Level through the string serializer and back to check that nothing is lost, and feeds it
 * a payload with an unknown colour to check how the problem is worded.
 */
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;

TEST(StringSerializerUtils, GivesBackTheLevelItSerialized) {
    Level level;
    level.id = 4;
    level.width = 2;
    level.height = 1;
    auto candy = std::make_unique<CandyTile>();
    candy->type = CandyType::GreenCandy;
    level.tiles.push_back(std::move(candy));
    level.tiles.push_back(std::make_unique<HoleTile>());
    level.goals.push_back(std::make_unique<DestroyAllChocolateGoal>());
    level.availableColors = {CandyColor::Green};
    level.limit = 12;
    level.score1 = 10;
    level.score2 = 20;
    level.score3 = 30;

    const std::string payload = StringSerializerUtils::Serialize(level);

    // The tiles and goals read back are new objects behind unique_ptr, so this equality holds just
    // when the comparison looks at their contents and not at the pointers.
    EXPECT_TRUE(StringSerializerUtils::Deserialize<Level>(payload) == level);
}

TEST(StringSerializerUtils, NamesTheMessageInItsProblems) {
    try {
        StringSerializerUtils::Deserialize<Level>(
            R"({"width":1,"height":1,"tiles":[null],"availableColors":["Teal"]})");
        FAIL() << "read";
    } catch (const Core::ResourceError& error) {
        // The match is exact: one problem, for the unknown colour. The null tile and the absent
        // goals, limit and scores add none.
        EXPECT_THAT(error.problems,
                    ElementsAre(R"(SetLevel: availableColors[0]: "Teal" is not a CandyColor)"));
    }
}

} // namespace
} // namespace Tessel::Game::Common
