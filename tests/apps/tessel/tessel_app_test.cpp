/*
 * Checks how command-line arguments become the client's options. The parser fills a TesselOptions
 * the caller already holds and returns nothing on success or the text of the problem, so one test
 * reads back the fields and the other compares exact messages.
 */
#include "tessel_app.h"

#include <gtest/gtest.h>
#include <vector>

namespace Tessel::Desktop {
namespace {

TEST(TesselAppTest, OptionsLayOverTheDefaults) {
    TesselOptions options;
    // No argument below sets this field, so it must still hold this value after parsing.
    options.assetsRoot = "assets";
    const std::vector<std::string_view> arguments{
        "--level",  "3",         "--seed",       "0",       "--size",           "360x640",
        "--script", "moves.txt", "--screenshot", "end.png", "--measure-frames", "600"};
    // Seed 0 is accepted while level 0 is refused in the next test: the two lower bounds differ.
    ASSERT_EQ(ParseTesselOptions(arguments, options), std::nullopt);
    EXPECT_EQ(options.level, 3);
    EXPECT_EQ(options.seed, 0);
    EXPECT_EQ(options.windowWidth, 360);
    EXPECT_EQ(options.windowHeight, 640);
    EXPECT_EQ(options.script, std::filesystem::path("moves.txt"));
    EXPECT_EQ(options.screenshot, std::filesystem::path("end.png"));
    EXPECT_EQ(options.measureFrames, 600);
    EXPECT_EQ(options.assetsRoot, std::filesystem::path("assets"));
}

TEST(TesselAppTest, OptionsThatMakeNoSenseAreNamed) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string problem;
    } cases[] = {
        {{"--level"}, "--level needs a whole number of 1 or more"},
        {{"--level", "0"}, "--level needs a whole number of 1 or more"},
        {{"--seed", "-3"}, "--seed needs a whole number of 0 or more"},
        {{"--seed", "7x"}, "--seed needs a whole number of 0 or more"},
        {{"--size", "400"},
         "--size needs a window size of at least 100x100 points, as WIDTHxHEIGHT"},
        {{"--size", "50x80"},
         "--size needs a window size of at least 100x100 points, as WIDTHxHEIGHT"},
        {{"--script"}, "--script needs a path"},
        {{"--fullscreen"}, "unexpected argument --fullscreen"},
    };
    for (const auto& [arguments, problem] : cases) {
        // Each case starts from fresh options, so nothing a failed parse may have set reaches the
        // next case.
        TesselOptions options;
        EXPECT_EQ(ParseTesselOptions(arguments, options), problem);
    }
}

} // namespace
} // namespace Tessel::Desktop
