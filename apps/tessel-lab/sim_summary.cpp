/*
 * Turns the finished runs of one level into a single summary, then writes that summary as JSON or
 * as a few lines of text. One pass over the runs gathers sums, counts and scores, which are then
 * divided into means and shares; a second look ranks the runs by goal progress for the best-run
 * pass rates. Both writers take only the summary and sort their own copy of its scores, because
 * the quantiles need ascending order while the summary keeps run order. Zero runs or zero wins
 * give zeros rather than a division by zero.
 */
#include "sim_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

// A whole of zero or less gives 0, so means over no runs, no wins or no measured moves come out as
// 0 instead of NaN or infinity.
double Ratio(double part, double whole) {
    return whole <= 0 ? 0.0 : part / whole;
}

// Rounded to four decimals, so that the output reads well and stays the same on every run.
double Rounded(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

// Takes a share from 0 to 1, so 0.375 becomes "37.5 %"; the doubled percent sign in the format
// prints a single one.
std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
    return text;
}

std::string Fixed(double value, int decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

int Quantile(const std::vector<int>& sorted, double q) {
    // The clamp below needs an upper bound of at least 1, so an empty list has to leave here.
    if (sorted.empty()) {
        return 0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
    // At q 0 the rank would be 0 and the subtraction would wrap around; the lower bound of 1 makes
    // it the smallest value.
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

LevelSummary Summarize(std::string level, BotKind bot, const Level& definition,
                       const std::vector<RunOutcome>& runs) {
    LevelSummary summary;
    summary.level = std::move(level);
    summary.bot = std::string(BotName(bot));
    summary.runs = static_cast<int>(runs.size());
    summary.limitType = definition.limitType;
    summary.limit = definition.limit;
    summary.starScores = {definition.score1, definition.score2, definition.score3};
    // Slots 0 to MAX_CONTINUES hold the runs by continuations needed, and one further slot holds
    // those without a number. With a maximum of 5 that makes 7 slots.
    summary.continuesNeeded.assign(MAX_CONTINUES + 2, 0.0);
    const double count = static_cast<double>(runs.size());
    int wins = 0;
    long moves = 0;
    long cascades = 0;
    long specials = 0;
    double used = 0.0;
    double usedOnWins = 0.0;
    double progress = 0.0;
    for (const RunOutcome& run : runs) {
        // The unit follows the level's limit, so the means built from this are in moves or in
        // seconds, like `limit` itself.
        const int usedByRun =
            definition.limitType == LimitType::Moves ? run.movesUsed : run.secondsUsed;
        used += usedByRun;
        progress += run.progress;
        if (run.end == RunEnd::Victory) {
            ++wins;
            usedOnWins += usedByRun;
        }
        summary.stuck += run.end == RunEnd::Stuck ? 1 : 0;
        moves += run.movesMeasured;
        cascades += run.cascades;
        specials += run.specials;
        summary.scores.push_back(run.score);
        summary.won.push_back(run.end == RunEnd::Victory);
        // Counts runs for now; the loop after this one turns the counts into shares. Lost and
        // stuck runs carry 0 stars and so land in the first slot.
        summary.starShares[std::clamp(run.stars, 0, 3)] += 1.0;
        // A run without a value goes to the last slot. That takes in stuck runs as well as losses
        // that the most continuations could not turn into a win.
        summary.continuesNeeded[static_cast<std::size_t>(
            run.continuesNeeded ? *run.continuesNeeded : MAX_CONTINUES + 1)] += 1.0;
    }
    for (double& share : summary.starShares) {
        share = Ratio(share, count);
    }
    for (double& share : summary.continuesNeeded) {
        share = Ratio(share, count);
    }
    summary.passRate = Ratio(wins, count);
    summary.usedMean = Ratio(used, count);
    summary.usedOnWinMean = Ratio(usedOnWins, wins);
    // Total over total, so long runs weigh more than short ones: 5 cascades in 10 moves and 3 in
    // 30 give 8 / 40 = 0.2, not the 0.3 that averaging the two runs' rates would give.
    summary.cascadesPerMove = Ratio(static_cast<double>(cascades), static_cast<double>(moves));
    summary.specialsPerMove = Ratio(static_cast<double>(specials), static_cast<double>(moves));
    summary.progressMean = Ratio(progress, count);

    // The runs by goal progress, wins before losses of the same progress, then in run order.
    std::vector<const RunOutcome*> ranked;
    for (const RunOutcome& run : runs) {
        ranked.push_back(&run);
    }
    // Ties matter because the best-run cut may fall among runs of equal progress: wins are then
    // taken first, and the stable sort leaves the rest in run order, so the same runs give the
    // same figures.
    std::stable_sort(ranked.begin(), ranked.end(), [](const RunOutcome* a, const RunOutcome* b) {
        const bool aWon = a->end == RunEnd::Victory;
        const bool bWon = b->end == RunEnd::Victory;
        return a->progress != b->progress ? a->progress > b->progress : aWon && !bWon;
    });
    // Pass rate among the leading `share` of the ranked runs, the group's size rounded up and at
    // least 1. With 50 runs, 0.05 gives 2.5 and so a group of 3; two wins among them make 0.667.
    auto bestPassRate = [&](double share) {
        if (ranked.empty()) {
            return 0.0;
        }
        const auto best = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::ceil(share * static_cast<double>(ranked.size()))), 1,
            ranked.size());
        const auto won =
            std::count_if(ranked.begin(), ranked.begin() + static_cast<long>(best),
                          [](const RunOutcome* run) { return run->end == RunEnd::Victory; });
        return Ratio(static_cast<double>(won), static_cast<double>(best));
    };
    summary.passRateBest5 = bestPassRate(0.05);
    summary.passRateBest15 = bestPassRate(0.15);
    return summary;
}

nlohmann::ordered_json SummaryJson(const LevelSummary& summary) {
    // Sorted as a copy, since the summary's scores must stay in run order to match `won` position
    // by position.
    std::vector<int> sorted = summary.scores;
    std::sort(sorted.begin(), sorted.end());
    // The 0L start makes the sum a long rather than an int.
    const double mean =
        sorted.empty() ? 0.0
                       : static_cast<double>(std::accumulate(sorted.begin(), sorted.end(), 0L)) /
                             static_cast<double>(sorted.size());
    // Keys run "0", "1" and so on up to MAX_CONTINUES, then "more"; the ordered JSON type writes
    // them in the order they are added here.
    nlohmann::ordered_json continues = nlohmann::ordered_json::object();
    for (std::size_t needed = 0; needed < summary.continuesNeeded.size(); ++needed) {
        continues[needed <= MAX_CONTINUES ? std::to_string(needed) : "more"] =
            Rounded(summary.continuesNeeded[needed]);
    }
    // The library reads a braced list of pairs that each start with a string as an object, and the
    // nested lists under "score" and "stars" likewise; `starScores`, a vector, becomes an array.
    return {
        {"level", summary.level},
        {"bot", summary.bot},
        {"runs", summary.runs},
        {"passRate", Rounded(summary.passRate)},
        {"passRateBest5", Rounded(summary.passRateBest5)},
        {"passRateBest15", Rounded(summary.passRateBest15)},
        {"stuck", summary.stuck},
        {"goalProgress", Rounded(summary.progressMean)},
        {"limitType", std::string(Core::EnumName(summary.limitType))},
        {"limit", summary.limit},
        {"used", Rounded(summary.usedMean)},
        {"usedOnWin", Rounded(summary.usedOnWinMean)},
        {"score",
         {{"min", sorted.empty() ? 0 : sorted.front()},
          {"p10", Quantile(sorted, 0.10)},
          {"p25", Quantile(sorted, 0.25)},
          {"median", Quantile(sorted, 0.50)},
          {"p75", Quantile(sorted, 0.75)},
          {"p90", Quantile(sorted, 0.90)},
          {"max", sorted.empty() ? 0 : sorted.back()},
          {"mean", Rounded(mean)}}},
        {"starScores", summary.starScores},
        {"stars",
         {{"0", Rounded(summary.starShares[0])},
          {"1", Rounded(summary.starShares[1])},
          {"2", Rounded(summary.starShares[2])},
          {"3", Rounded(summary.starShares[3])}}},
        {"cascadesPerMove", Rounded(summary.cascadesPerMove)},
        {"specialsPerMove", Rounded(summary.specialsPerMove)},
        {"continuesNeeded", continues},
    };
}

std::string SummaryText(const LevelSummary& summary) {
    std::vector<int> sorted = summary.scores;
    std::sort(sorted.begin(), sorted.end());
    const char* unit = summary.limitType == LimitType::Moves ? "moves" : "seconds";
    std::ostringstream text;
    text << "level " << summary.level << "  " << summary.runs << " runs, " << summary.bot
         << " bot\n";
    text << "  passed      " << Percent(summary.passRate)
         << "  (best 5 %: " << Percent(summary.passRateBest5)
         << ", best 15 %: " << Percent(summary.passRateBest15) << ")"
         << (summary.stuck ? "  stuck " + std::to_string(summary.stuck) : "") << "\n";
    text << "  " << unit << " used  " << Fixed(summary.usedMean, 1) << " of " << summary.limit
         << " (" << Fixed(summary.usedOnWinMean, 1) << " on a win)\n";
    text << "  score       " << (sorted.empty() ? 0 : sorted.front()) << " / "
         << Quantile(sorted, 0.25) << " / " << Quantile(sorted, 0.5) << " / "
         << Quantile(sorted, 0.75) << " / " << (sorted.empty() ? 0 : sorted.back())
         << "  (min / quartiles / max; stars from " << summary.starScores[0] << ", "
         << summary.starScores[1] << ", " << summary.starScores[2] << ")\n";
    text << "  stars       0: " << Percent(summary.starShares[0])
         << "  1: " << Percent(summary.starShares[1]) << "  2: " << Percent(summary.starShares[2])
         << "  3: " << Percent(summary.starShares[3]) << "\n";
    text << "  per move    " << Fixed(summary.cascadesPerMove) << " cascades, "
         << Fixed(summary.specialsPerMove) << " specials\n";
    text << "  continues needed ";
    // The same slots and labels as in the JSON, so the last entry reads "more".
    for (std::size_t needed = 0; needed < summary.continuesNeeded.size(); ++needed) {
        text << (needed ? "  " : "") << (needed <= MAX_CONTINUES ? std::to_string(needed) : "more")
             << ": " << Percent(summary.continuesNeeded[needed]);
    }
    text << "\n";
    return text.str();
}

} // namespace Tessel::Lab
