/*
 * Measures how near a tally is to a level's goals as one number from 0 to 1. GoalProgress walks
 * the goals and averages what ShareOf gives for the mandatory ones; ShareOf finds the kind of goal
 * by trying casts and leaves the division to Share.
 */
#include "goal_progress.h"

#include <algorithm>

namespace Tessel::Lab {

using namespace Game::Common;

namespace {

double Share(int have, int need) {
    // A need of zero or less counts as met, which also avoids dividing by zero. The cap keeps a
    // surplus on one goal from hiding a lack on another: 30 of 20 is 1.0, not 1.5.
    return need <= 0 ? 1.0 : std::min(1.0, static_cast<double>(have) / need);
}

int ChocolatesOn(const GameBoard& board) {
    return static_cast<int>(
        std::count_if(board.GetTiles().begin(), board.GetTiles().end(),
                      [](Tile* tile) { return IsBlockOf(tile, SpecialBlockType::Chocolate); }));
}

double ShareOf(const Goal& goal, const GameBoard& board, const GameState& state) {
    if (goal.IsComplete(state)) {
        return 1.0;
    }
    if (const auto* score = dynamic_cast<const ReachScoreGoal*>(&goal)) {
        return Share(state.score, score->score);
    }
    if (const auto* candy = dynamic_cast<const CollectCandyGoal*>(&goal)) {
        return Share(CountOf(state.collectedCandies, candy->candyType), candy->amount);
    }
    if (const auto* element = dynamic_cast<const CollectElementGoal*>(&goal)) {
        return Share(CountOf(state.collectedElements, element->elementType), element->amount);
    }
    if (const auto* block = dynamic_cast<const CollectSpecialBlockGoal*>(&goal)) {
        return Share(CountOf(state.collectedSpecialBlocks, block->specialBlockType), block->amount);
    }
    if (const auto* collectable = dynamic_cast<const CollectCollectableGoal*>(&goal)) {
        return Share(CountOf(state.collectedCollectables, collectable->collectableType),
                     collectable->amount);
    }
    if (dynamic_cast<const DestroyAllChocolateGoal*>(&goal)) {
        if (state.destroyedAllChocolates) {
            return 1.0;
        }
        const int destroyed = CountOf(state.collectedSpecialBlocks, SpecialBlockType::Chocolate);
        // With 3 destroyed and 5 left the share is 3 / 8 = 0.375, and one more chocolate on the
        // board lowers it to 3 / 9.
        return Share(destroyed, destroyed + ChocolatesOn(board));
    }
    // A goal of another kind counts nothing until it is complete.
    return 0.0;
}

} // namespace

double GoalProgress(const GameBoard& board, const GameState& state) {
    double total = 0.0;
    int mandatory = 0;
    for (const auto& goal : board.GetLevel().goals) {
        // Null and optional goals enter neither the sum nor the divisor: mandatory shares of 1.0
        // and 0.5 give 0.75.
        if (goal && goal->IsMandatory()) {
            total += ShareOf(*goal, board, state);
            ++mandatory;
        }
    }
    return mandatory == 0 ? 1.0 : total / mandatory;
}

} // namespace Tessel::Lab
