// The score and the goals: what a level's goals ask of the board when it is laid out, points
// credited to the acting player, the reward goals that hand out boosters, the display of the
// level and of both tallies, and whether the level's goals are met.
#include "game/common/game_board.h"
#include "game/common/goal.h"

#include <algorithm>

namespace Tessel::Game::Common {

void GameBoard::PrepareGoals() {
    eligibleCollectables.clear();
    for (const auto& goal : level.goals) {
        if (const auto* collect = dynamic_cast<const CollectCollectableGoal*>(goal.get())) {
            eligibleCollectables.insert(eligibleCollectables.end(),
                                        static_cast<std::size_t>(std::max(collect->amount, 0)),
                                        collect->collectableType);
        } else if (const auto* reward = dynamic_cast<const CollectableRewardGoal*>(goal.get())) {
            boosterStock_.ResetBoosterAmount(reward->boosterReward);
        }
    }
}

void GameBoard::ShowLevelOnDisplay() {
    gameUi->SetLimitType(level.limitType);
    gameUi->SetLimit(level.limit);
    gameUi->SetGoals(level.goals, true);
    gameUi->SetTurn(IsBoardMine());
    gameUi->SetTurnMode(!room_.IsOfflineMode());
    gameUi->InitializeProgressBar(level.score1, level.score2, level.score3);
    UpdateScore(0);
}

void GameBoard::UpdateScore(int score) {
    GetGameStateOfLastPlayerAction().score += score;
    gameUi->SetScore(LocalGameState.score);
    gameUi->SetProgressBar(LocalGameState.score);
}

void GameBoard::UpdateCollectableRewardGoals() {
    for (const auto& goal : level.goals) {
        // Only a reward goal need not be met: the others are passed over without a cast, after
        // every explosion.
        const auto* reward =
            goal->IsMandatory() ? nullptr : dynamic_cast<const CollectableRewardGoal*>(goal.get());
        if (!reward || !reward->IsComplete(LocalGameState)) {
            continue;
        }
        boosterStock_.IncreaseBoosters(reward->boosterReward, 1);
        LocalGameState.UseCandies(reward->candyType, reward->amount);
        PlaySound("ReachedGoal");
    }
}

void GameBoard::UpdateUiGoals() {
    gameUi->UpdateOpponentGoals(OpponentGameState);
    gameUi->UpdateGoals(LocalGameState);
    if (boosterBar) {
        boosterBar->UpdateBoosterGoals(LocalGameState);
    }
}

void GameBoard::UpdateGoals() {
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
}

bool GameBoard::IsGoalCompleted() const {
    auto allMet = [&](const GameState& state) {
        return std::all_of(level.goals.begin(), level.goals.end(), [&](const auto& goal) {
            return goal->IsComplete(state) || !goal->IsMandatory();
        });
    };
    return allMet(LocalGameState) || (!room_.IsOfflineMode() && allMet(OpponentGameState));
}

} // namespace Tessel::Game::Common
