/*
 * Loads level files from the test resources by name, without an extension, and checks that
 * failures are reported as resource errors that name the file.
 */
#include "game/common/file_utils.h"
#include "game/common/level.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

using ::testing::ElementsAre;

const Core::Resources RESOURCES(std::filesystem::path(TESSEL_TEST_DATA_DIR) / "resources");

TEST(FileUtils, LoadsALevelByItsResourceName) {
    EXPECT_TRUE(FileUtils::FileExists(RESOURCES, "Levels/1"));
    EXPECT_FALSE(FileUtils::FileExists(RESOURCES, "Levels/3"));

    const Level level =
        FileUtils::LoadJsonFile<Level>(Core::JsonSerializer(), RESOURCES, "Levels/1");

    EXPECT_EQ(level.id, 1);
    EXPECT_EQ(level.tiles.size(), 9u);
}

TEST(FileUtils, NamesTheResourceInEveryProblem) {
    // One file exists but holds a bad value, the other is absent; both must end in the same
    // exception type with exactly one problem.
    for (const auto& [name, problem] :
         {std::pair{"Levels/2", R"(Levels/2: tiles[0].type: "Purpel" is not a CandyType)"},
          std::pair{"Levels/3", "Levels/3: no such resource"}}) {
        SCOPED_TRACE(name);
        try {
            FileUtils::LoadJsonFile<Level>(Core::JsonSerializer(), RESOURCES, name);
            // Reached only if nothing was thrown; without it, a load that wrongly succeeded would
            // pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const Core::ResourceError& error) {
            EXPECT_THAT(error.problems, ElementsAre(problem));
        }
    }
}

} // namespace
} // namespace Tessel::Game::Common
