#include "lab.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace Tessel::Lab {
namespace {

struct LabRun {
    int exitCode;
    std::string out;
    std::string err;
};

LabRun Lab(std::vector<std::string_view> arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const LabEnvironment environment{TESSEL_TEST_ASSETS_DIR, false};
    const int code = RunLab(arguments, environment, out, err);
    return {code, out.str(), err.str()};
}

std::string DataFile(const std::string& name) {
    return std::string(TESSEL_TEST_DATA_DIR) + "/levels/" + name;
}

TEST(TesselLabTest, ValidateAcceptsTheShippedLevels) {
    const LabRun run = Lab({"validate", "1", "2", "3"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(TesselLabTest, ValidateNamesThePlaceOfEveryFault) {
    const std::string misspelt = DataFile("misspelt_color.json");
    const std::string untyped = DataFile("goal_without_type.json");
    const std::string shortTiles = DataFile("short_tiles.json");
    const LabRun run = Lab({"validate", "1", misspelt, untyped, shortTiles});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(misspelt + ": tiles[0].type: \"Purpel\" is not a CandyType"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(untyped + ": goals[1]"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(shortTiles + ": tiles"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("1: ok"), std::string::npos);
}

TEST(TesselLabTest, ReplayPrintsOneSnapshotLineOfTheLaidOutLevel) {
    const LabRun run = Lab({"replay", "1", "--seed", "7", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    const auto snapshot = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : snapshot.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"step", "command", "result", "width", "height",
                                              "cells", "elements", "score", "limitType", "limit",
                                              "possibleSwaps", "tally", "end"}));
    EXPECT_EQ(snapshot["step"], 0);
    EXPECT_EQ(snapshot["command"], "setup");
    EXPECT_EQ(snapshot["result"], "ok");
    EXPECT_EQ(snapshot["cells"].size(), 81u);
    EXPECT_EQ(snapshot["cells"][0], "#");
    EXPECT_EQ(snapshot["cells"][20], "MM");
    EXPECT_EQ(snapshot["elements"][57], "H");
    EXPECT_EQ(snapshot["limitType"], "Moves");
    EXPECT_EQ(snapshot["limit"], 20);
    EXPECT_EQ(snapshot["tally"]["collectedCandies"].size(), 6u);
    EXPECT_TRUE(snapshot["end"].is_null());

    EXPECT_EQ(Lab({"replay", "1", "--seed", "7", "--format", "json"}).out, run.out);
    EXPECT_NE(Lab({"replay", "1", "--seed", "8", "--format", "json"}).out, run.out);
}

TEST(TesselLabTest, ReplayAsTextShowsTheGrid) {
    const LabRun run = Lab({"replay", "3", "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("CY"), std::string::npos);
    EXPECT_NE(run.out.find("Time 90"), std::string::npos);
    EXPECT_NE(run.out.find("goal: Destroy all chocolate"), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos); // no colours off a terminal
}

TEST(TesselLabTest, BadArgumentsExitTwoWithUsage) {
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{
             {},
             {"dance"},
             {"validate"},
             {"replay", "1"},
             {"replay", "1", "--seed", "x"},
             {"replay", "1", "--seed", "-4"},
             {"replay", "1", "--seed", "1", "--format", "xml"},
             {"replay", "--seed", "1"},
             {"replay", "1", "2", "--seed", "1"}}) {
        const LabRun run = Lab(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

TEST(TesselLabTest, AMissingLevelIsReported) {
    const LabRun run = Lab({"replay", "404", "--seed", "1"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("Levels/404: no such resource"), std::string::npos) << run.err;
}

} // namespace
} // namespace Tessel::Lab
