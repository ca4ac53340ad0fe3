/*
 * Checks how Resources turns a name into a JSON file below its root, and how ResourceProblems
 * gathers faults and throws them together as one ResourceError. The file tests read the test data
 * folder, while the error tests build their problems in memory.
 */
#include "core/resource_error.h"
#include "core/resources.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Tessel::Core {
namespace {

using ::testing::ElementsAre;

const std::filesystem::path ROOT = std::filesystem::path(TESSEL_TEST_DATA_DIR) / "resources";

TEST(Resources, FindsATextResourceAsAJsonFileUnderTheRoot) {
    const Resources resources(ROOT);

    EXPECT_TRUE(resources.Exists("Levels/1"));
    EXPECT_EQ(resources.LoadText("Levels/1"), ReadTextFile(ROOT / "Levels" / "1.json"));
    // A name carries no extension, and a folder does not count as a resource even though its path
    // exists.
    EXPECT_FALSE(resources.Exists("Levels/1.json"));
    EXPECT_FALSE(resources.Exists("Levels"));
}

TEST(Resources, TreatsNamesThatCouldLeaveTheRootAsMissing) {
    const Resources resources(ROOT / "Levels");

    // Levels itself is the root here, so "../Levels/1" and "x/../1" would lead back to the
    // existing 1.json if their dots were simply resolved. They have to count as missing all the
    // same, like the empty, rooted and absolute names.
    for (const std::string& name : std::vector<std::string>{
             "", "/1", (ROOT / "Levels" / "1").string(), "../Levels/1", "x/../1", "Levels/99"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(resources.Exists(name));
        try {
            resources.LoadText(name);
            // ADD_FAILURE records the failure and goes on, so the remaining names are still tried.
            ADD_FAILURE() << "loaded";
        } catch (const ResourceError& error) {
            EXPECT_THAT(error.problems, ElementsAre(name + ": no such resource"));
        }
    }
}

TEST(Resources, ReadingAMissingFileByPathNamesThePath) {
    const std::filesystem::path missing = ROOT / "none.json";
    try {
        ReadTextFile(missing);
        ADD_FAILURE() << "read";
    } catch (const ResourceError& error) {
        EXPECT_THAT(error.problems, ElementsAre(missing.string() + ": cannot be read"));
    }
}

TEST(ResourceError, ReportsEveryProblemOneALine) {
    ResourceProblems problems("Levels/7");
    problems.Add("width", "must be at least 1, found 0");
    // An empty place drops out of the message together with its colon, which leaves "Levels/7: not
    // JSON".
    problems.Add("", "not JSON");

    try {
        problems.ThrowIfAny();
        ADD_FAILURE() << "nothing thrown";
    } catch (const ResourceError& error) {
        EXPECT_STREQ(error.what(),
                     "Levels/7: width: must be at least 1, found 0\nLevels/7: not JSON");
    }
    EXPECT_NO_THROW(ResourceProblems("Levels/8").ThrowIfAny());
}

TEST(ResourceError, KeepsTheFirstHundredProblemsAndCountsTheRest) {
    const std::vector<std::pair<int, std::string>> cases = {
        {100, "Levels/7: tiles[99]: expected an object or null, found a number"},
        {101, "... and 1 more problem"},
        {250, "... and 150 more problems"},
    };
    for (const auto& [count, last] : cases) {
        SCOPED_TRACE(count);
        ResourceProblems problems("Levels/7");
        for (int index = 0; index < count; ++index) {
            problems.Add("tiles[" + std::to_string(index) + "]",
                         "expected an object or null, found a number");
        }
        try {
            problems.ThrowIfAny();
            ADD_FAILURE() << "nothing thrown";
        } catch (const ResourceError& error) {
            // With 250 problems the list holds the first 100 and one closing line for the other
            // 150, which makes 101 entries. With exactly 100 there is no closing line, so the last
            // entry is the problem at index 99.
            EXPECT_EQ(error.problems.size(), count == 100 ? 100u : 101u);
            EXPECT_EQ(error.problems.back(), last);
            EXPECT_EQ(error.problems[99],
                      "Levels/7: tiles[99]: expected an object or null, found a number");
        }
    }
}

} // namespace
} // namespace Tessel::Core
