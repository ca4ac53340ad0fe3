/*
 * Drives the lab's validate and replay commands with in-memory streams and judges them by exit
 * code, output and error text. Most tests replay a level with a fixed seed and a list of commands,
 * then parse the JSON output line by line. Snapshot 0 shows the level as laid out and each command
 * that runs adds one, so the index of a snapshot is the number of its command. In these tests exit
 * code 0 means the run went through, 1 a level at fault, and 2 bad arguments or commands.
 */
#include "lab.h"
#include "support/test_levels.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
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

enum class Input {
    Piped, // the commands come from a file or another program
    Typed, // a person types them at the prompt
};

// With no input given, a replay finds no commands and prints the set-up alone. Input::Typed sets
// the last field of the environment, which makes the replay ask again after a mistake where piped
// input stops it.
LabRun Lab(std::vector<std::string_view> arguments, const std::string& input = "",
           Input from = Input::Piped) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const LabEnvironment environment{TESSEL_TEST_ASSETS_DIR, false, from == Input::Typed};
    const int code = RunLab(arguments, environment, in, out, err);
    return {code, out.str(), err.str()};
}

// The argument lists hold views of these paths, so the strings are constants that outlast every
// run.
const std::string MARSHMALLOWS_AND_HONEY = Testing::TestLevelFile(Testing::MARSHMALLOWS_AND_HONEY);
const std::string TIMED_CHOCOLATE = Testing::TestLevelFile(Testing::TIMED_CHOCOLATE);
const std::string SHAPES = Testing::TestLevelFile(Testing::SHAPES_OF_SPECIALS);
const std::string COLOUR_BOMBS = Testing::TestLevelFile(Testing::COLOUR_BOMBS);

TEST(TesselLabTest, ValidateAcceptsTheShippedLevels) {
    std::vector<std::string> numbers;
    for (int level = 1; level <= 30; ++level) {
        numbers.push_back(std::to_string(level));
    }
    numbers.push_back("1337");
    std::vector<std::string_view> arguments{"validate"};
    // The views are taken only now that numbers is complete. Taken earlier, they could be left
    // pointing at freed memory when the vector grew and moved its strings.
    arguments.insert(arguments.end(), numbers.begin(), numbers.end());
    const LabRun run = Lab(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
}

TEST(TesselLabTest, ValidateNamesThePlaceOfEveryFault) {
    const std::string misspelt = Testing::TestLevelFile("misspelt_color");
    const std::string untyped = Testing::TestLevelFile("goal_without_type");
    const std::string shortTiles = Testing::TestLevelFile("short_tiles");
    // A good level and three faulty ones go into a single run, which shows that validate does not
    // stop at the first fault and still reports the good level as ok.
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
    const LabRun run = Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7", "--format", "json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // One newline means one snapshot: the input is empty, so nothing follows the set-up.
    ASSERT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
    const auto snapshot = nlohmann::ordered_json::parse(run.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : snapshot.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys,
              (std::vector<std::string>{"step", "command", "result", "width", "height", "cells",
                                        "elements", "score", "limitType", "limit", "possibleSwaps",
                                        "tally", "end", "cascades", "compliments"}));
    EXPECT_EQ(snapshot["step"], 0);
    EXPECT_EQ(snapshot["command"], "setup");
    EXPECT_EQ(snapshot["result"], "ok");
    // Cells are numbered row by row from 0 on the 9 x 9 board, which makes 81. Cell 20 is 2 * 9 +
    // 2, row 2 and column 2, and element 57 is 6 * 9 + 3, row 6 and column 3.
    EXPECT_EQ(snapshot["cells"].size(), 81u);
    EXPECT_EQ(snapshot["cells"][0], "#");
    EXPECT_EQ(snapshot["cells"][20], "MM");
    EXPECT_EQ(snapshot["elements"][57], "H");
    EXPECT_EQ(snapshot["limitType"], "Moves");
    EXPECT_EQ(snapshot["limit"], 20);
    EXPECT_EQ(snapshot["tally"]["collectedCandies"].size(), 6u);
    EXPECT_TRUE(snapshot["end"].is_null());

    // The same seed must lay out the same board again and another seed a different one, or the
    // seed would have no effect.
    EXPECT_EQ(Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7", "--format", "json"}).out,
              run.out);
    EXPECT_NE(Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "8", "--format", "json"}).out,
              run.out);
}

TEST(TesselLabTest, ReplayAsTextShowsTheGrid) {
    const LabRun run = Lab({"replay", TIMED_CHOCOLATE, "--seed", "1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("CY"), std::string::npos);
    // Play has started: the level's 90 seconds count down from the start, the first at once.
    EXPECT_NE(run.out.find("Time 89"), std::string::npos);
    EXPECT_NE(run.out.find("goal: Destroy all chocolate  0 of 1\n"), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos); // no colours off a terminal
}

// This JSON type sorts its keys, so the order in which they were printed cannot be tested on these
// snapshots; the test of the key order parses into the ordered type instead.
std::vector<nlohmann::json> Snapshots(const std::string& out) {
    std::vector<nlohmann::json> snapshots;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        snapshots.push_back(nlohmann::json::parse(line));
    }
    return snapshots;
}

// A long game of random neighbour drags on a 9 x 9 board, with waits between some of them.
std::string RandomGame(unsigned seed, int commands) {
    // The C++ standard fixes the numbers this generator gives for a seed. Taking remainders of
    // them, instead of using a library distribution whose results may differ between
    // implementations, gives the same game text everywhere.
    std::mt19937 random(seed);
    std::string game = "# a random game\n\n";
    for (int i = 0; i < commands; ++i) {
        const int x = static_cast<int>(random() % 9);
        const int y = static_cast<int>(random() % 9);
        const bool right = random() % 2 == 0;
        // The neighbour lies to the right or below, and at the edge the step is turned round so
        // that it stays on the board. From x 8, y 8, cell 80, a drag to the right goes to 7 + 72 =
        // 79 and one downwards to 8 + 63 = 71.
        const int to = right ? (x < 8 ? x + 1 : x - 1) + y * 9 : x + (y < 8 ? y + 1 : y - 1) * 9;
        game += "swap " + std::to_string(x + y * 9) + " " + std::to_string(to) + "\n";
        if (random() % 10 == 0) {
            game += "wait 4\n";
        }
    }
    return game;
}

TEST(TesselLabTest, TheSameLevelSeedAndCommandsAlwaysPrintTheSameSnapshots) {
    // Many of the 150 drags make no match, so the game exercises refused and ignored swaps as well
    // as moves.
    const std::string game = RandomGame(5, 150);
    const LabRun first =
        Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "3", "--format", "json"}, game);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "3", "--format", "json"}, game).out,
              first.out);

    // The game really was played: moves were made, refused and ignored, and points scored.
    std::map<std::string, int> results;
    for (const auto& snapshot : Snapshots(first.out)) {
        // Looking up a result that is not there yet adds it with a count of 0, which is why a
        // result that never came up can be compared below without a check.
        ++results[snapshot["result"].get<std::string>()];
    }
    EXPECT_GT(results["move"], 5);
    EXPECT_GT(results["refused"], 5);
    EXPECT_GT(results["ignored"], 0);
    EXPECT_EQ(results["stuck"], 0);
    EXPECT_GT(Snapshots(first.out).back()["score"].get<int>(), 0);
}

TEST(TesselLabTest, TheShapesOfALaidOutLevelLeaveTheirSpecialPieces) {
    // The row of five, the column of four, the T and the L laid out in the level.
    const LabRun run = Lab({"replay", SHAPES, "--seed", "1", "--format", "json"},
                           "swap 29 38\nswap 32 33\nswap 46 55\nswap 58 59\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto snapshots = Snapshots(run.out);
    // The set-up and four swaps; the checks below index up to 4.
    ASSERT_EQ(snapshots.size(), 5u);
    // The whole grid is searched, so the test does not depend on the cell in which the special
    // piece comes to rest.
    auto holds = [](const nlohmann::json& snapshot, const std::string& code) {
        const auto& cells = snapshot["cells"];
        return std::find(cells.begin(), cells.end(), code) != cells.end();
    };
    for (std::size_t step = 1; step <= 4; ++step) {
        EXPECT_EQ(snapshots[step]["result"], "move") << step;
    }
    // Each piece is looked for right after its own swap, because a later move might set it off. In
    // the order of the swaps, the row of five leaves CB, the column of four R-, the T G@ and the L
    // B@.
    EXPECT_TRUE(holds(snapshots[1], "CB"));
    EXPECT_TRUE(holds(snapshots[2], "R-"));
    EXPECT_TRUE(holds(snapshots[3], "G@"));
    EXPECT_TRUE(holds(snapshots[4], "B@"));
}

TEST(TesselLabTest, TwoColourBombsSideBySideClearTheBoard) {
    // The two colour bombs side by side in the second row take every candy of the first board.
    const LabRun run =
        Lab({"replay", COLOUR_BOMBS, "--seed", "1", "--format", "json"}, "swap 10 11\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto snapshots = Snapshots(run.out);
    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(snapshots[1]["result"], "combo");
    EXPECT_EQ(snapshots[1]["limit"], 19);
    int collected = 0;
    // The tally counts each colour separately, so the counts are added up.
    for (const auto& [color, count] : snapshots[1]["tally"]["collectedCandies"].items()) {
        collected += count.get<int>();
    }
    // The bound is 81 - 4 = 77 and not an exact count, because candies that fall in afterwards can
    // match and be collected too.
    EXPECT_GE(collected, 77) << "the 81 cells less the four colour bombs";
}

TEST(TesselLabTest, ReplayCommandsComeFromAFileOrStandardInput) {
    const std::string file = ::testing::TempDir() + "tessel_lab_moves.txt";
    const std::string game = RandomGame(9, 20);
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the replay opens it.
    std::ofstream(file) << game;
    const LabRun fromFile =
        Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "4", "--moves", file, "--format", "json"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out,
              Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "4", "--format", "json"}, game).out);
    const auto snapshots = Snapshots(fromFile.out);
    // How many waits the game holds depends on its seed, so they are counted in the text instead
    // of being written down here.
    std::size_t waits = 0;
    for (std::size_t at = game.find("wait"); at != std::string::npos;
         at = game.find("wait", at + 1)) {
        ++waits;
    }
    // One snapshot for the set-up, one for each of the 20 swaps and one for each wait. The comment
    // and the blank line at the top of the game add none.
    ASSERT_EQ(snapshots.size(), 1u + 20u + waits);
    EXPECT_EQ(snapshots[1]["step"], 1);
    EXPECT_EQ(snapshots[1]["command"].get<std::string>().substr(0, 5), "swap ");
}

TEST(TesselLabTest, AMalformedCommandStopsTheReplayWithItsLineNumber) {
    for (const auto& [bad, message] : std::vector<std::pair<std::string, std::string>>{
             {"swap 3", "line 3: swap takes two cells"},
             {"swap 3 81", "line 3: cell 81 is outside the board"},
             {"swap -1 0", "line 3: cell -1 is outside the board"},
             {"wait soon", "line 3: wait takes a number of seconds"},
             {"wait -2", "line 3: wait takes a number of seconds"},
             {"booster Candy 3", "line 3: \"Candy\" is not a BoosterType"},
             {"booster Bomb 99", "line 3: cell 99 is outside the board"},
             {"switch 4", "line 3: switch takes two cells"},
             {"thief", "line 3: thief needs a duel"},
             {"jump 1 2", "line 3: unknown command jump"}}) {
        const LabRun run =
            Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7", "--format", "json"},
                "wait 1\n\n" + bad + "\nwait 1\n");
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        // The wait after the bad command must not run, or there would be a third snapshot.
        EXPECT_EQ(Snapshots(run.out).size(), 2u) << "the set-up and the first wait";
    }
}

TEST(TesselLabTest, APersonWhoMistypesAtThePromptIsToldAndAskedAgain) {
    // Two faulty lines and a good one lead to four prompts: one for each line and a last one that
    // meets the end of the input.
    const std::string typed = "swapp 3 4\nswap 3 99\nwait 1\n";
    const LabRun run = Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7"}, typed, Input::Typed);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("line 1: unknown command swapp"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("line 2: cell 99 is outside the board"), std::string::npos) << run.err;
    // Each line was answered by a new prompt, and the good command still ran.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '>'), 4) << run.out;
    // The good command is step 1 although it is the third line, so mistyped lines use up no step
    // number.
    EXPECT_NE(run.out.find("step 1  wait 1  ok"), std::string::npos) << run.out;

    // The same lines from a pipe stop at the first fault, as from a moves file.
    const LabRun piped = Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7"}, typed);
    EXPECT_EQ(piped.exitCode, 2);
    // Piped input stops at its first line, so the good command on the third is never reached.
    EXPECT_EQ(piped.out.find("step 1"), std::string::npos) << piped.out;
}

TEST(TesselLabTest, TheTextShowsEachGoalsProgress) {
    // The level asks for 3000 points and 15 green pieces; a wait changes neither, a move may.
    const LabRun run = Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7"}, RandomGame(5, 12));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Every goal starts at 0 and the set-up is part of the output, so these lines are found even
    // though later snapshots show progress.
    EXPECT_NE(run.out.find("goal: Reach 3000 points  0 of 3000\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("goal: Collect 15 Green  0 of 15\n"), std::string::npos) << run.out;
    // The same game is played once more as JSON to learn the score that the text should show at
    // the end.
    const LabRun json = Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "7", "--format", "json"},
                            RandomGame(5, 12));
    const nlohmann::json last = Snapshots(json.out).back();
    const int score = last["score"].get<int>();
    // With a score of 0 the search below would be met by the line of the set-up and would say
    // nothing about progress.
    ASSERT_GT(score, 0);
    EXPECT_NE(run.out.find("goal: Reach 3000 points  " + std::to_string(score) + " of 3000"),
              std::string::npos)
        << run.out;
}

TEST(TesselLabTest, TheEndIsNotShownWhileTheOutOfMovesOfferIsOpen) {
    // The 9 x 9 level with two moves for a score it cannot reach: the out-of-moves offer opens.
    nlohmann::json level = nlohmann::json::parse(std::ifstream(MARSHMALLOWS_AND_HONEY));
    // The level file is changed in memory and saved as a new file, so the shared test level stays
    // as it is.
    level["limit"] = 2;
    level["goals"] = nlohmann::json::array(
        {{{"$type", "Tessel.Game.Common.ReachScoreGoal"}, {"score", 900000}}});
    const std::string file = ::testing::TempDir() + "tessel_lab_two_moves.json";
    // As a temporary, the stream closes at the end of the statement and the file is complete when
    // the replay reads it.
    std::ofstream(file) << level.dump();
    // With only two moves to spend, the rest of the 200 drags fall in the time when the offer is
    // open, which is what the test needs.
    const std::string game = RandomGame(3, 200);

    const LabRun run = Lab({"replay", file, "--seed", "7", "--format", "json"}, game + "exit\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> snapshots = Snapshots(run.out);
    // The offer opens with the first snapshot that has no moves left.
    const auto offer = std::find_if(snapshots.begin(), snapshots.end(),
                                    [](const nlohmann::json& s) { return s["limit"] == 0; });
    // The iterator is dereferenced below, which is only allowed if a snapshot was found.
    ASSERT_NE(offer, snapshots.end());
    // The loop stops one short of the end, because the last snapshot belongs to the exit command,
    // the one that may show the loss.
    for (auto open = offer; open + 1 != snapshots.end(); ++open) {
        EXPECT_TRUE((*open)["end"].is_null()) << (*open)["step"];
    }
    EXPECT_EQ(snapshots.back()["result"], "applied"); // the offer's exit, at last
    EXPECT_EQ(snapshots.back()["end"], "loss");

    // Without the exit command the offer is still open when the input ends, so the text must show
    // no loss.
    const LabRun text = Lab({"replay", file, "--seed", "7"}, game);
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find("Moves 0"), std::string::npos);
    EXPECT_EQ(text.out.find("end: loss"), std::string::npos);
    EXPECT_NE(Lab({"replay", file, "--seed", "7"}, game + "exit\n").out.find("end: loss"),
              std::string::npos);
}

TEST(TesselLabTest, ADuelSnapshotTellsWhoseTurnItIsAndThatBothBoardsAgree) {
    const LabRun run =
        Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "9", "--duel", "--format", "json"},
            "wait 20.5\ndrop B\nwait 5\nrejoin B\nwait 1\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> snapshots = Snapshots(run.out);
    // The set-up and five commands. Index 1 is the first wait, 2 the drop, 3 the wait with B away,
    // 4 the return and 5 the last wait.
    ASSERT_EQ(snapshots.size(), 6u);
    EXPECT_EQ(snapshots[0]["owner"], "A");
    EXPECT_EQ(snapshots[1]["owner"], "B"); // the unused turn was handed over after 20 s
    // B's turn is half a second old at 20.5 s and already reads 19, since the first second is
    // taken off at the start.
    EXPECT_EQ(snapshots[1]["turnLimit"], 19);
    EXPECT_EQ(snapshots[3]["turnLimit"], snapshots[2]["turnLimit"]); // held while B is away
    EXPECT_LT(snapshots[5]["turnLimit"], snapshots[4]["turnLimit"]);
    for (const auto& snapshot : snapshots) {
        EXPECT_TRUE(snapshot["inSync"]) << snapshot["command"];
        // Neither side makes a move in this script, so the score stays 0 throughout.
        EXPECT_EQ(snapshot["opponentTally"]["score"], 0);
        EXPECT_TRUE(snapshot["end"].is_null());
    }
}

TEST(TesselLabTest, ATimeLimitedDuelKeepsBothClocksTogetherAcrossADropThatEndsMidSecond) {
    // B drops out after 2.3 s of play, in the middle of a second. The short waits after the return
    // take the time of play to 2.5, 2.8 and 3.1 s, so the clocks are compared just before and just
    // after a full second.
    const LabRun run = Lab({"replay", TIMED_CHOCOLATE, "--seed", "4", "--duel", "--format", "json"},
                           "wait 2.3\ndrop B\nwait 5.5\nrejoin B\nwait 0.2\nwait 0.3\nwait 0.3\n"
                           "wait 1\nswap 0 1\nwait 3.3\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> snapshots = Snapshots(run.out);
    // The set-up and ten commands. Index 1 is the wait before the drop and index 4 the return, the
    // two whose limits are compared below.
    ASSERT_EQ(snapshots.size(), 11u);
    for (const auto& snapshot : snapshots) {
        EXPECT_TRUE(snapshot["inSync"]) << snapshot["step"] << " " << snapshot["command"];
    }
    // The away time counts on neither clock.
    EXPECT_EQ(snapshots[4]["limit"], snapshots[1]["limit"]);
}

TEST(TesselLabTest, TheOffersButtonsDoNothingWhileNoOfferIsOpenAndDropNeedsADuel) {
    const LabRun run = Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "9", "--format", "json"},
                           "exit\ncontinue\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<nlohmann::json> snapshots = Snapshots(run.out);
    ASSERT_EQ(snapshots.size(), 3u);
    // An ignored button is no error: the run goes on, exits with 0 and gives each command its
    // snapshot.
    EXPECT_EQ(snapshots[1]["result"], "ignored");
    EXPECT_EQ(snapshots[2]["result"], "ignored");
    const LabRun offline =
        Lab({"replay", MARSHMALLOWS_AND_HONEY, "--seed", "9", "--format", "json"}, "drop B\n");
    // A drop outside a duel is refused as a bad command, with exit code 2, and not ignored like
    // the buttons.
    EXPECT_EQ(offline.exitCode, 2);
    EXPECT_NE(offline.err.find("drop needs a duel"), std::string::npos) << offline.err;
}

TEST(TesselLabTest, BadArgumentsExitTwoWithUsage) {
    // The list covers a missing or unknown command, missing or surplus levels, a missing or
    // malformed seed, an unknown format, a moves file that cannot be read, and options given
    // twice. A repeated option is an error even with the same value, as with --assets.
    for (const auto& arguments : std::vector<std::vector<std::string_view>>{
             {},
             {"dance"},
             {"validate"},
             {"replay", "1"},
             {"replay", "1", "--seed", "x"},
             {"replay", "1", "--seed", "-4"},
             {"replay", "1", "--seed", "1", "--format", "xml"},
             {"replay", "--seed", "1"},
             {"replay", "1", "2", "--seed", "1"},
             {"replay", "1", "--seed", "1", "--moves", "/nonexistent/moves.txt"},
             {"replay", "1", "--seed", "1", "--seed", "2"},
             {"replay", "1", "--seed", "1", "--format", "json", "--format", "text"},
             {"replay", "1", "--seed", "1", "--duel", "--duel"},
             {"--assets", ".", "--assets", ".", "validate", "1"}}) {
        const LabRun run = Lab(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

TEST(TesselLabTest, AMissingLevelIsABadArgument) {
    // A number and a path are both reported just as they were typed.
    for (const std::string_view level : {"404", "/nonexistent/level.json"}) {
        const LabRun run = Lab({"replay", level, "--seed", "1"});
        EXPECT_EQ(run.exitCode, 2) << level;
        EXPECT_NE(run.err.find("no such level: " + std::string(level)), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
    // A level that is there but does not load is the level's fault.
    const LabRun broken = Lab({"replay", Testing::TestLevelFile("misspelt_color"), "--seed", "1"});
    // Here the file is found but its content is at fault, so the exit code is 1 and not 2.
    EXPECT_EQ(broken.exitCode, 1);
}

} // namespace
} // namespace Tessel::Lab
