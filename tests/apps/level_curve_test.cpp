// The game's own levels: every one loads, fits the screen and offers the boosters it pays; the
// map's thirty levels, played by the simulation's bots, rise in difficulty with breathers between
// the hard ones, stay within reach of a strong player and out of reach of a random one, and give
// every win a star.
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/goal.h"
#include "game/common/level.h"
#include "game/common/string_serializer_utils.h"
#include "game/ui/booster_bar.h"
#include "lab.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;
namespace UI = Game::UI;

constexpr int MAP_LEVELS = 30;
// Few runs keep the test quick; the fixed seed keeps its figures the same from run to run.
constexpr std::string_view RUNS = "8";
constexpr std::string_view SEED = "19";

// What the bot's runs of one level came to.
struct Outcome {
    double passRate = 0.0;
    double starred = 0.0; // the share of runs that earned at least one star
};

// The outcome of each map level by the bot: that of level N at N.
std::map<int, Outcome> Outcomes(std::string_view bot) {
    std::vector<std::string> numbers;
    for (int level = 1; level <= MAP_LEVELS; ++level) {
        numbers.push_back(std::to_string(level));
    }
    std::vector<std::string_view> arguments{"sim"};
    arguments.insert(arguments.end(), numbers.begin(), numbers.end());
    arguments.insert(arguments.end(),
                     {"--runs", RUNS, "--bot", bot, "--seed", SEED, "--format", "json"});
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const LabEnvironment environment{TESSEL_TEST_ASSETS_DIR, false, false};
    EXPECT_EQ(RunLab(arguments, environment, in, out, err), 0) << err.str();
    std::map<int, Outcome> rates;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json level = nlohmann::json::parse(line);
        EXPECT_EQ(level["stuck"], 0) << "level " << level["level"];
        rates[std::stoi(level["level"].get<std::string>())] = {
            level["passRate"].get<double>(), 1.0 - level["stars"]["0"].get<double>()};
    }
    EXPECT_EQ(rates.size(), static_cast<std::size_t>(MAP_LEVELS)) << bot;
    return rates;
}

double MeanPassRate(const std::map<int, Outcome>& rates, int first, int last) {
    double sum = 0.0;
    for (int level = first; level <= last; ++level) {
        sum += rates.at(level).passRate;
    }
    return sum / (last - first + 1);
}

TEST(LevelCurveTest, EveryShippedLevelLoadsAndTheMapsLevelsAreAllThere) {
    const std::filesystem::path folder = std::filesystem::path(TESSEL_TEST_ASSETS_DIR) / "Levels";
    const Core::Resources resources(TESSEL_TEST_ASSETS_DIR);
    std::map<int, int> ids; // file number to the level's id
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = "Levels/" + entry.path().stem().string();
        ASSERT_EQ(entry.path().extension(), ".json") << entry.path().filename();
        try {
            const Level level = FileUtils::LoadJsonFile<Level>(
                StringSerializerUtils::SharedSerializer(), resources, name);
            ids[std::stoi(entry.path().stem().string())] = level.id;
            // No larger than the boards that the desktop tests see whole between the bars at
            // both phone shapes.
            EXPECT_LE(level.width, 9) << name;
            EXPECT_LE(level.height, 9) << name;
            // The booster bar shows every booster the level offers, and the level offers the
            // booster of each of its reward goals, so that a booster earned can be used.
            std::size_t offered = 0;
            for (const auto& [type, allowed] : level.availableBoosters) {
                offered += allowed ? 1 : 0;
            }
            EXPECT_LE(offered, UI::BoosterBar::NUM_BUTTONS) << name;
            for (const auto& goal : level.goals) {
                if (const auto* reward = dynamic_cast<const CollectableRewardGoal*>(goal.get())) {
                    const auto allowed = level.availableBoosters.find(reward->boosterReward);
                    EXPECT_TRUE(allowed != level.availableBoosters.end() && allowed->second)
                        << name << ": " << static_cast<int>(reward->boosterReward);
                }
            }
        } catch (const Core::ResourceError& error) {
            ADD_FAILURE() << error.what();
        }
    }
    for (int level = 1; level <= MAP_LEVELS; ++level) {
        EXPECT_EQ(ids[level], level) << "Levels/" << level;
    }
    EXPECT_EQ(ids[1337], 1337) << "the duel's level";
}

TEST(LevelCurveTest, TheMapsLevelsGrowHarderWithBreathersYetAStrongPlayerWinsEachWithAStar) {
    const std::map<int, Outcome> strong = Outcomes("lookahead");
    std::map<int, Outcome> random = Outcomes("random");
    ASSERT_EQ(strong.size(), static_cast<std::size_t>(MAP_LEVELS));
    for (int level = 1; level <= MAP_LEVELS; ++level) {
        EXPECT_GE(strong.at(level).passRate, 0.3) << "level " << level;
        // A level won scores at least its first star.
        EXPECT_NEAR(strong.at(level).starred, strong.at(level).passRate, 1e-9) << "level " << level;
        if (level > 10) {
            EXPECT_LT(random[level].passRate, 0.6) << "level " << level;
        }
    }
    EXPECT_GT(MeanPassRate(strong, 1, 10), MeanPassRate(strong, 21, 30) + 0.1);
    // A breather: a level that the strong player wins more often than the one before it.
    int breathers = 0;
    for (int level = 11; level <= MAP_LEVELS; ++level) {
        breathers += strong.at(level).passRate > strong.at(level - 1).passRate ? 1 : 0;
    }
    EXPECT_GE(breathers, 3);
}

} // namespace
} // namespace Tessel::Lab
