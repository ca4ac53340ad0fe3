/*
 * Judges a level's goals against a player's GameState. For the goals that count something,
 * Progress pairs the amount reached with the target and IsComplete compares the two, so both
 * answers come from the same numbers. The chocolate goal works the other way round: IsComplete
 * reads a flag kept in the goal, and Progress is derived from it. Nothing here changes a goal or
 * the state.
 */
#include "game/common/goal.h"

#include "game/common/game_state.h"

namespace Tessel::Game::Common {

namespace {

// Shared by the goals that collect a kind of piece; the constraint limits it to enumerations that
// EnumName can turn into text.
template <Core::NamedEnum E>
std::string CollectText(int amount, E kind) {
    return "Collect " + std::to_string(amount) + " " + std::string(Core::EnumName(kind));
}

} // namespace

std::string ReachScoreGoal::ToString() const {
    return "Reach " + std::to_string(score) + " points";
}

GoalProgress ReachScoreGoal::Progress(const GameState& state) const {
    // The reached value is not capped, so it can exceed the target: 1200 points against 1000 gives
    // {1200, 1000}, which is why completion tests with >= and not equality.
    return {state.score, score};
}

bool ReachScoreGoal::IsComplete(const GameState& state) const {
    const GoalProgress progress = Progress(state);
    return progress.reached >= progress.target;
}

std::string CollectCandyGoal::ToString() const {
    return CollectText(amount, candyType);
}

GoalProgress CollectCandyGoal::Progress(const GameState& state) const {
    // CountOf gives 0 for a colour missing from the map, where operator[] would not compile on a
    // const state.
    return {CountOf(state.collectedCandies, candyType), amount};
}

bool CollectCandyGoal::IsComplete(const GameState& state) const {
    const GoalProgress progress = Progress(state);
    return progress.reached >= progress.target;
}

std::string CollectElementGoal::ToString() const {
    return CollectText(amount, elementType);
}

GoalProgress CollectElementGoal::Progress(const GameState& state) const {
    return {CountOf(state.collectedElements, elementType), amount};
}

bool CollectElementGoal::IsComplete(const GameState& state) const {
    const GoalProgress progress = Progress(state);
    return progress.reached >= progress.target;
}

std::string CollectSpecialBlockGoal::ToString() const {
    return CollectText(amount, specialBlockType);
}

GoalProgress CollectSpecialBlockGoal::Progress(const GameState& state) const {
    return {CountOf(state.collectedSpecialBlocks, specialBlockType), amount};
}

bool CollectSpecialBlockGoal::IsComplete(const GameState& state) const {
    const GoalProgress progress = Progress(state);
    return progress.reached >= progress.target;
}

std::string CollectCollectableGoal::ToString() const {
    return CollectText(amount, collectableType);
}

GoalProgress CollectCollectableGoal::Progress(const GameState& state) const {
    return {CountOf(state.collectedCollectables, collectableType), amount};
}

bool CollectCollectableGoal::IsComplete(const GameState& state) const {
    const GoalProgress progress = Progress(state);
    return progress.reached >= progress.target;
}

std::string DestroyAllChocolateGoal::ToString() const {
    return "Destroy all chocolate";
}

GoalProgress DestroyAllChocolateGoal::Progress(const GameState& state) const {
    // Shown as 0 of 1 or 1 of 1, since the goal holds no count of chocolates left.
    return {IsComplete(state) ? 1 : 0, 1};
}

bool DestroyAllChocolateGoal::IsComplete(const GameState&) const {
    // The state is ignored: the flag has to be set on the goal from outside these methods.
    return completed;
}

std::string CollectableRewardGoal::ToString() const {
    return CollectText(amount, candyType) + " for a " + std::string(Core::EnumName(boosterReward)) +
           " reward";
}

GoalProgress CollectableRewardGoal::Progress(const GameState& state) const {
    // Candies spent on the reward no longer count towards the next one.
    return {CountOf(state.collectedCandies, candyType) - CountOf(state.candiesUsed, candyType),
            amount};
}

bool CollectableRewardGoal::IsComplete(const GameState& state) const {
    const GoalProgress progress = Progress(state);
    return progress.reached >= progress.target;
}

} // namespace Tessel::Game::Common
