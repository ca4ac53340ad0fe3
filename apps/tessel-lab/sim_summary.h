// What the simulation says about one level, drawn from its runs: how often and how well the bot
// won, and what it took.
#pragma once

#include "game/common/level.h"
#include "sim_run.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Tessel::Lab {

struct LevelSummary {
    std::string level; // as named on the command line
    std::string bot;
    int runs = 0;
    double passRate = 0.0;
    // The pass rate among the best 5 % and 15 % of runs by goal progress, at least one run.
    double passRateBest5 = 0.0;
    double passRateBest15 = 0.0;
    int stuck = 0; // runs whose board did not come to rest or took no swap
    Game::Common::LimitType limitType = Game::Common::LimitType::Moves;
    int limit = 0;               // moves or seconds
    double usedMean = 0.0;       // moves or seconds used, over all runs
    double usedOnWinMean = 0.0;  // over the wins; 0 without a win
    std::vector<int> scores;     // every run's final score, in run order
    std::vector<bool> won;       // beside each score, whether the run won
    std::vector<int> starScores; // score1, score2, score3
    double starShares[4] = {};   // share of runs earning 0, 1, 2 and 3 stars
    double cascadesPerMove = 0.0;
    double specialsPerMove = 0.0;
    // Share of runs that needed 0 .. MAX_CONTINUES continuations to meet the goals, then the
    // share that more were not enough for.
    std::vector<double> continuesNeeded;
    double progressMean = 0.0;
};

// `runs` in run order.
LevelSummary Summarize(std::string level, BotKind bot, const Game::Common::Level& definition,
                       const std::vector<RunOutcome>& runs);

// The summary as one JSON object; its keys are a public interface.
nlohmann::ordered_json SummaryJson(const LevelSummary& summary);
// The summary as a few lines for people.
std::string SummaryText(const LevelSummary& summary);

// The value at quantile `q` (0 to 1) of sorted `values`, the nearest rank.
int Quantile(const std::vector<int>& sorted, double q);

} // namespace Tessel::Lab
