/*
 * Checks goal completion and booster rewards without playing a move. Each test lays out a small
 * level with its own goals, takes a copy of the board's progress, edits the tallies in it and
 * hands it back through RestoreProgress. Only then does it ask the board whether the goals are
 * met, or let UpdateGoals pay out.
 */
#include "game/common/game_board.h"
#include "game/common/goal.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

namespace Tessel::Game::Common {
namespace {

class GameBoardGoalsTest : public Testing::PlayFixture {
protected:
    GameBoard& PlayWithGoals(std::vector<std::unique_ptr<Goal>> goals) {
        Level level = Testing::LevelFromRows({"R G B", "G B R"}, {CandyColor::Red});
        // LevelFromRows puts a goal of its own in the level, which would be counted beside the
        // ones under test.
        level.goals.clear();
        for (auto& goal : goals) {
            level.goals.push_back(std::move(goal));
        }
        rig.SetLevel(level, 1);
        return rig.Board();
    }
};

std::unique_ptr<Goal> Score(int score) {
    auto goal = std::make_unique<ReachScoreGoal>();
    goal->score = score;
    return goal;
}

std::unique_ptr<Goal> Reward(int amount) {
    auto goal = std::make_unique<CollectableRewardGoal>();
    goal->boosterReward = BoosterType::MagicWand;
    goal->candyType = CandyColor::Red;
    goal->amount = amount;
    return goal;
}

TEST_F(GameBoardGoalsTest, OfflineOnlyTheLocalTallyMeetsTheGoals) {
    std::vector<std::unique_ptr<Goal>> goals;
    goals.push_back(Score(100));
    goals.push_back(Reward(10));
    GameBoard& board = PlayWithGoals(std::move(goals));
    EXPECT_FALSE(board.IsGoalCompleted());
    BoardProgress progress = board.GetProgress();
    // 500 is well over the 100 asked for, so only the choice of tally can keep the goal unmet.
    progress.opponentGameState.score = 500;
    board.RestoreProgress(progress);
    EXPECT_FALSE(board.IsGoalCompleted()) << "the opponent's tally counts only in a duel";
    progress.localGameState.score = 100;
    board.RestoreProgress(progress);
    EXPECT_TRUE(board.IsGoalCompleted()) << "a reward goal never holds the level back";
}

TEST_F(GameBoardGoalsTest, AReachedRewardGoalPaysOneBoosterPerUpdate) {
    std::vector<std::unique_ptr<Goal>> goals;
    goals.push_back(Score(100));
    goals.push_back(Reward(10));
    GameBoard& board = PlayWithGoals(std::move(goals));
    BoardProgress progress = board.GetProgress();
    // 25 reds at 10 a reward: the first update uses 10 and leaves 15, the second uses 20 and
    // leaves 5, and the third finds too few to pay.
    progress.localGameState.collectedCandies[CandyColor::Red] = 25;
    board.RestoreProgress(progress);
    board.UpdateGoals();
    EXPECT_EQ(board.GetLocalGameState().candiesUsed.at(CandyColor::Red), 10);
    board.UpdateGoals();
    EXPECT_EQ(board.GetLocalGameState().candiesUsed.at(CandyColor::Red), 20);
    board.UpdateGoals();
    EXPECT_EQ(board.GetLocalGameState().candiesUsed.at(CandyColor::Red), 20) << "5 left of 10";
    EXPECT_EQ(rig.IncreasedBoosters(),
              (std::vector<BoosterType>{BoosterType::MagicWand, BoosterType::MagicWand}));
    EXPECT_EQ(Sounds("ReachedGoal"), 2);
}

} // namespace
} // namespace Tessel::Game::Common
