// The score and the goals: points credited to the acting player, the reward goals that hand out
// boosters, the display of both tallies, and whether the level's goals are met.
#include "game/common/game_board.h"
#include "game/common/goal.h"

#include <algorithm>

namespace Tessel::Game::Common {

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
