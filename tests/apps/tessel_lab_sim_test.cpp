/*
 * Runs the lab's sim command inside the test process and checks its JSON report, its recorded
 * games, its HTML page and its argument errors. Each run goes through Lab, which gives RunLab
 * string streams and returns the exit code with both outputs. Recorded games are fed back through
 * the replay command, so the two commands check each other. The last test leaves the command line
 * aside and plays the same swaps on a real board and on the copy that the lookahead bot thinks
 * with.
 */
#include "board_copy.h"
#include "board_rig.h"
#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"
#include "lab.h"
#include "play_session.h"
#include "replay.h"
#include "snapshot.h"
#include "support/test_levels.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace Tessel::Lab {
namespace {

using namespace Game::Common;

struct LabRun {
    int exitCode;
    std::string out;
    std::string err;
};

// The input stream is empty, so the commands of a replay must come from a file given with --moves.
LabRun Lab(std::vector<std::string_view> arguments) {
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    const LabEnvironment environment{TESSEL_TEST_ASSETS_DIR, false, false};
    const int code = RunLab(arguments, environment, in, out, err);
    return {code, out.str(), err.str()};
}

// A line that is not JSON makes parse throw and fails the calling test. The ordered type keeps the
// keys as printed, which the test of the key order depends on.
std::vector<nlohmann::ordered_json> JsonLines(const std::string& text) {
    std::vector<nlohmann::ordered_json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::ordered_json::parse(line));
    }
    return lines;
}

// Argument lists hold string views, so these paths are kept as strings that live as long as the
// program.
const std::string EASY = Testing::TestLevelFile(Testing::MARSHMALLOWS_AND_HONEY);
const std::string HARD = Testing::TestLevelFile(Testing::ICE_AND_SYRUP);
const std::string TIMED = Testing::TestLevelFile(Testing::TIMED_CHOCOLATE);
const std::string COLOUR_BOMBS = Testing::TestLevelFile(Testing::COLOUR_BOMBS);
const std::string STALEMATE = Testing::TestLevelFile(Testing::STALEMATE);

// A folder of its own under the system's temporary folder, removed afterwards.
class ScratchFolder {
public:
    // The process number keeps test programs running side by side out of each other's folder.
    // Leftovers under the same name are cleared first, and the folder itself is not created here.
    ScratchFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("tessel-sim-test-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST(TesselLabSimTest, TheSameSeedAndBotGiveTheSameReportWhateverTheNumberOfWorkers) {
    for (const std::string_view bot : {"random", "greedy", "lookahead"}) {
        // Four levels of four runs make 16 games, so the worker counts below cover one worker for
        // all of them, a few that share them, and as many workers as games.
        const std::vector<std::string_view> base{"sim",     EASY,       TIMED, COLOUR_BOMBS,
                                                 STALEMATE, "--runs",   "4",   "--bot",
                                                 bot,       "--format", "json"};
        // Each call starts from a fresh copy of base, so the options of one run do not pile up in
        // the next.
        auto with = [&](std::vector<std::string_view> extra) {
            std::vector<std::string_view> arguments = base;
            arguments.insert(arguments.end(), extra.begin(), extra.end());
            return Lab(arguments);
        };
        const LabRun alone = with({"--jobs", "1"});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        EXPECT_EQ(with({"--jobs", "3"}).out, alone.out) << bot;
        EXPECT_EQ(with({"--jobs", "16"}).out, alone.out) << bot;
        // Another seed must change the report; without this check, output that ignored the games
        // would pass the comparisons above.
        EXPECT_NE(with({"--jobs", "3", "--seed", "2"}).out, alone.out) << bot;
    }
}

TEST(TesselLabSimTest, PrintsOneJsonObjectPerLevelInTheOrderGiven) {
    // The hard level is named first, so a report sorted by name or difficulty could not pass for
    // one in the order given by luck of the arguments alone.
    const LabRun run =
        Lab({"sim", HARD, EASY, "--runs", "20", "--bot", "greedy", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::ordered_json> levels = JsonLines(run.out);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0]["level"], HARD);
    EXPECT_EQ(levels[1]["level"], EASY);
    for (const nlohmann::ordered_json& level : levels) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : level.items()) {
            keys.push_back(key);
        }
        // Comparing whole vectors checks the order of the keys as well as their names, so adding,
        // dropping or moving a field in the report has to be matched here.
        EXPECT_EQ(keys, (std::vector<std::string>{
                            "level", "bot", "runs", "passRate", "passRateBest5", "passRateBest15",
                            "stuck", "goalProgress", "limitType", "limit", "used", "usedOnWin",
                            "score", "starScores", "stars", "cascadesPerMove", "specialsPerMove",
                            "continuesNeeded"}));
        EXPECT_EQ(level["bot"], "greedy");
        EXPECT_EQ(level["runs"], 20);
        EXPECT_EQ(level["stuck"], 0);
        const double passRate = level["passRate"];
        // A narrower pick of the best runs passes at least as often as a wider one, so the rate
        // may only stay level or rise from all runs to the best 15 to the best 5.
        EXPECT_GE(level["passRateBest15"].get<double>(), passRate);
        EXPECT_GE(level["passRateBest5"].get<double>(), level["passRateBest15"].get<double>());
        EXPECT_LE(level["score"]["min"].get<int>(), level["score"]["median"].get<int>());
        EXPECT_LE(level["score"]["median"].get<int>(), level["score"]["max"].get<int>());
        double stars = 0.0;
        for (const auto& [count, share] : level["stars"].items()) {
            stars += share.get<double>();
        }
        // Every run ends with one star count, so the shares add up to 1; the tolerance leaves room
        // for rounded shares.
        EXPECT_NEAR(stars, 1.0, 1e-3);
        // The runs that need no continue are the ones that passed, so both figures must be the
        // same share.
        EXPECT_NEAR(level["continuesNeeded"]["0"].get<double>(), passRate, 1e-9);
        EXPECT_GT(level["used"].get<double>(), 0.0);
        EXPECT_LE(level["used"].get<double>(), level["limit"].get<double>());
    }
    // The easy level is easy and the hard one is not, whichever bot finds it out.
    EXPECT_GT(levels[1]["passRate"].get<double>(), levels[0]["passRate"].get<double>());
}

TEST(TesselLabSimTest, ARecordedRunPlayedAgainByTheReplayEndsAsTheSimulationSaid) {
    const ScratchFolder folder;
    // The folder does not exist yet, so sim has to create it before it can write the recordings.
    const std::string record = folder.Path().string();
    for (const std::string& level : {EASY, TIMED, STALEMATE}) {
        const LabRun sim = Lab({"sim", level, "--runs", "3", "--bot", "lookahead", "--format",
                                "json", "--record", record});
        ASSERT_EQ(sim.exitCode, 0) << sim.err;
        const nlohmann::ordered_json summary = JsonLines(sim.out).at(0);
        std::vector<int> scores;
        int victories = 0;
        // Recordings are named after the level file's stem and the run's index from 0, so three
        // runs end in -0.moves, -1.moves and -2.moves.
        for (int run = 0; run < 3; ++run) {
            const std::filesystem::path file =
                folder.Path() / (std::filesystem::path(level).stem().string() + "-" +
                                 std::to_string(run) + ".moves");
            std::ifstream in(file);
            std::string header;
            std::getline(in, header);
            std::smatch seed;
            // The first line of a recording carries the seed its game was played with. The match
            // points into header, which therefore has to stay alive and unchanged until the seed
            // is copied out below.
            ASSERT_TRUE(std::regex_search(header, seed, std::regex("--seed ([0-9]+)"))) << header;
            // These strings own the text that the views in the argument list refer to while the
            // replay runs.
            const std::string path = file.string();
            const std::string seedText = seed[1];
            const LabRun replay =
                Lab({"replay", level, "--seed", seedText, "--moves", path, "--format", "json"});
            ASSERT_EQ(replay.exitCode, 0) << replay.err;
            const nlohmann::ordered_json last = JsonLines(replay.out).back();
            // A null end would mean that the replay ran out of commands before the game was over,
            // so the recording would be incomplete.
            ASSERT_FALSE(last["end"].is_null()) << level << " run " << run;
            victories += last["end"] == "victory" ? 1 : 0;
            scores.push_back(last["score"]);
        }
        // With three scores in order, the first, second and third are the minimum, median and
        // maximum of the summary.
        std::sort(scores.begin(), scores.end());
        EXPECT_EQ(scores.front(), summary["score"]["min"]) << level;
        EXPECT_EQ(scores[1], summary["score"]["median"]) << level;
        EXPECT_EQ(scores.back(), summary["score"]["max"]) << level;
        // Two wins of three give 0.66667, and the tolerance accepts a pass rate printed with three
        // decimals, such as 0.667.
        EXPECT_NEAR(victories / 3.0, summary["passRate"].get<double>(), 1e-3) << level;
    }
}

TEST(TesselLabSimTest, TheReportIsOnePageWithAChartOfEveryLevel) {
    const ScratchFolder folder;
    // Unlike the recordings' folder, this one is made by the test before sim is asked to write a
    // file into it.
    std::filesystem::create_directories(folder.Path());
    const std::string report = (folder.Path() / "report.html").string();
    const LabRun run = Lab({"sim", "1", "2", "--runs", "3", "--bot", "random", "--report", report});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(report);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    // The difficulty across the levels, then one score distribution a level.
    std::size_t charts = 0;
    for (std::size_t at = page.find("<svg"); at != std::string::npos;
         at = page.find("<svg", at + 1)) {
        ++charts;
    }
    EXPECT_EQ(charts, 3u);
    // The page has to work by itself: it has no script, and the first web address in its body is
    // the SVG namespace, which is a name and not something a browser loads.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("http://", page.find("<body")), page.find("http://www.w3.org/2000/svg"));
}

TEST(TesselLabSimTest, BadArgumentsExitTwoWithTheUsage) {
    // Each text is only the beginning of the expected message, so the wording after it may change
    // without touching this table.
    const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases{
        {{"sim", "--runs", "5", "--bot", "greedy"}, "sim needs at least one LEVEL"},
        {{"sim", "1", "--bot", "greedy"}, "sim needs --runs N"},
        {{"sim", "1", "--runs", "5"}, "sim needs --bot"},
        {{"sim", "1", "--runs", "0", "--bot", "greedy"}, "--runs takes a whole number from 1"},
        {{"sim", "1", "--runs", "5", "--bot", "clever"}, "--bot is random, greedy or lookahead"},
        {{"sim", "1", "--runs", "5", "--bot", "greedy", "--jobs", "0"}, "--jobs takes"},
        {{"sim", "1", "--runs", "5", "--bot", "greedy", "--seed", "-3"}, "--seed takes"},
        {{"sim", "1", "--runs", "5", "--bot", "greedy", "--format", "xml"}, "--format is text"},
        {{"sim", "1", "--runs", "5", "--bot", "greedy", "--fast"}, "unexpected argument --fast"},
        {{"sim", "1", "--runs"}, "--runs needs a value"},
    };
    for (const auto& [arguments, problem] : cases) {
        const LabRun run = Lab(arguments);
        EXPECT_EQ(run.exitCode, 2) << problem;
        EXPECT_NE(run.err.find("tessel-lab: " + problem), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("usage: tessel-lab [--assets DIR] sim LEVEL..."), std::string::npos)
            << run.err;
        // Nothing may reach standard output on bad arguments, so a program reading the report
        // never sees half of one.
        EXPECT_EQ(run.out, "");
    }
    // The arguments are well formed here and only the level is missing, so sim exits with 1, where
    // a replay of a missing level exits with 2.
    const LabRun missing = Lab({"sim", "99", "--runs", "5", "--bot", "greedy"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("Levels/99"), std::string::npos) << missing.err;
}

// The lookahead bot's copy of a board holds the same pieces and element layers in every cell
// (plain, striped and wrapped candies, bombs, blocks, fruit, holes), and what it foresees is
// what happens: the same swap on the copy, with a copy of the board's generator, and on the real
// board brings the same refills and the same score.
TEST(TesselLabSimTest, ASwapOnTheCopyOfABoardEndsAsTheSameSwapOnTheBoard) {
    const Core::Resources shipped(TESSEL_TEST_ASSETS_DIR);
    // The tests' own levels hold every kind of cell; the game's levels are what the bot tunes.
    std::vector<std::pair<std::string, Level>> levels;
    for (const std::string& name :
         {Testing::MARSHMALLOWS_AND_HONEY, Testing::ICE_AND_SYRUP, Testing::TIMED_CHOCOLATE,
          Testing::SHAPES_OF_SPECIALS, Testing::COLOUR_BOMBS, Testing::SPREADING_CHOCOLATE,
          Testing::COLLECTABLES, Testing::STALEMATE}) {
        levels.emplace_back(name, Testing::LoadTestLevel(name));
    }
    for (const std::string number :
         {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",   "10", "11",
          "12", "13", "14", "15", "16", "17", "18", "19", "20",  "21", "22",
          "23", "24", "25", "26", "27", "28", "29", "30", "1337"}) {
        // Shipped levels are read through the resources by name, the way sim's own message for
        // level 99 names them.
        levels.emplace_back("Levels/" + number, FileUtils::LoadJsonFile<Level>(
                                                    StringSerializerUtils::SharedSerializer(),
                                                    shipped, "Levels/" + number));
    }
    // An ASSERT inside the lambda returns from the lambda only: a difference in size skips the
    // cells of this comparison, but the test goes on to the next step.
    auto expectSameGrid = [](const GameBoard& copy, const GameBoard& board, const std::string& name,
                             int move) {
        ASSERT_EQ(copy.GetTiles().size(), board.GetTiles().size());
        for (std::size_t cell = 0; cell < board.GetTiles().size(); ++cell) {
            EXPECT_EQ(CellCode(copy, cell), CellCode(board, cell))
                << name << " move " << move << " cell " << cell;
            EXPECT_EQ(ElementCode(copy, cell), ElementCode(board, cell))
                << name << " move " << move << " cell " << cell;
        }
    };
    for (auto& [name, level] : levels) {
        // The level is moved into the session, so the entry must not be read again afterwards;
        // only its name is still used.
        auto session = PlaySession::Offline(TESSEL_TEST_ASSETS_DIR, {std::move(level), 11});
        ASSERT_TRUE(session->Start());
        Replayer replayer(*session);
        GameBoard& board = *session->A().Board();
        // One rig serves all moves of a level, and SetUp lays the current board out on it again
        // before each move. A difference in one move is therefore not carried into the next.
        BoardRig rig(TESSEL_TEST_ASSETS_DIR);
        // The check for usable swaps comes before every move because front() on an empty list is
        // undefined.
        for (int move = 0; move < 3 && !board.UsableSwaps().empty(); ++move) {
            const Swap swap = board.UsableSwaps().front();
            // The swap names tiles of the real board, which mean nothing on the copy. Cell numbers
            // are the same on both, so the move is passed on as two cells.
            const int from = board.CellOf(swap.tileA);
            const int to = board.CellOf(swap.tileB);
            // The copy has to be taken before the real board plays the swap; later it would hold
            // the outcome instead of the position to play from.
            BoardCopy(board).SetUp(rig);
            expectSameGrid(rig.Board(), board, name, move);
            rig.Drag(from, to);
            // The refills and cascades must have come to rest before the grids can be compared.
            ASSERT_TRUE(rig.Settle());
            const std::string result =
                replayer.Run({ReplayCommand::Kind::Swap, from, to, 0.0}).result;
            // A refused or ignored swap would leave both boards as they were, and the comparison
            // would then prove nothing.
            ASSERT_TRUE(result == "move" || result == "combo") << result;
            if (session->A().Scene()->gameFinished) {
                break; // the win's bonus has changed the real board since
            }
            expectSameGrid(rig.Board(), board, name, move);
            EXPECT_EQ(rig.Board().GetLocalGameState().score, board.GetLocalGameState().score)
                << name;
        }
    }
}

} // namespace
} // namespace Tessel::Lab
