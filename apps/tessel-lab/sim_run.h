// One simulated run: a bot plays a level from a seed through the same scene flow and the same
// commands as the replay, and the run keeps what the simulation reports and the commands that
// play it again.
#pragma once

#include "game/common/level.h"
#include "sim_bots.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tessel::Lab {

enum class RunEnd {
    Victory, // every mandatory goal met within the limit
    Loss,    // the limit ran out first
    Stuck,   // the board did not come to rest, or took none of the bot's swaps
};

std::string_view RunEndName(RunEnd end);

struct RunOutcome {
    int run = 0;  // index among the level's runs
    int seed = 0; // the board's seed
    RunEnd end = RunEnd::Stuck;
    double progress = 0.0; // goal progress when the run ended, 0 to 1
    int movesUsed = 0;     // swaps the board took
    int secondsUsed = 0;   // of a time limit; 0 on a level limited by moves
    int score = 0;         // the final score, the win's bonus included
    int stars = 0;         // what the score earns on a win; none on a loss
    // The swaps that cascades and specials count: all but a win's last, whose settling also
    // runs the win's bonus.
    int movesMeasured = 0;
    int cascades = 0; // cascade resolutions over the measured swaps
    int specials = 0; // special pieces fired over the measured swaps
    // After a loss, the out-of-moves offer's continuations the bot needed to meet the goals;
    // nothing when the most it may buy were not enough. 0 for a win.
    std::optional<int> continuesNeeded;
    // The replay commands up to the end the run is judged by, "exit" after a loss: played by
    // the replay with the same level and seed, they end as this run did.
    std::vector<std::string> commands;
};

// The most continuations a lost run may buy to learn how far it was from a win.
constexpr int MAX_CONTINUES = 5;

// Plays `level` once from `seed`; the bot's own generator is seeded from `seed` too, apart from
// the board's.
RunOutcome PlayRun(const std::filesystem::path& assetsRoot, const Game::Common::Level& level,
                   int run, int seed, BotKind bot);

// The board's seed of run `run` of a simulation started from `seed`, from 0 to the master's
// largest seed.
int RunSeed(int seed, int run);

} // namespace Tessel::Lab
