/*
 * Words each goal for display and judges it against a player's tally. Most goals compare a count
 * from the tally with a required amount, reading a missing key as 0, so judging never adds entries
 * to the tally. The chocolate goal instead relies on its own stored flag, and the reward goal
 * subtracts what has already been spent.
 */
#include "game/common/goal.h"

#include "game/common/game_state.h"

namespace Tessel::Game::Common {

namespace {

// Shared by the goals that ask for an amount of one kind; the kind appears under its enumeration
// name.
template <Core::NamedEnum E>
std::string CollectText(int amount, E kind) {
    return "Collect " + std::to_string(amount) + " " + std::string(Core::EnumName(kind));
}

} // namespace

std::string ReachScoreGoal::ToString() const {
    return "Reach " + std::to_string(score) + " points";
}

bool ReachScoreGoal::IsComplete(const GameState& state) const {
    return state.score >= score;
}

std::string CollectCandyGoal::ToString() const {
    return CollectText(amount, candyType);
}

bool CollectCandyGoal::IsComplete(const GameState& state) const {
    // Judged afresh on each call, so SubtractCandy can make a completed goal incomplete again.
    return CountOf(state.collectedCandies, candyType) >= amount;
}

std::string CollectElementGoal::ToString() const {
    return CollectText(amount, elementType);
}

bool CollectElementGoal::IsComplete(const GameState& state) const {
    return CountOf(state.collectedElements, elementType) >= amount;
}

std::string CollectSpecialBlockGoal::ToString() const {
    return CollectText(amount, specialBlockType);
}

bool CollectSpecialBlockGoal::IsComplete(const GameState& state) const {
    return CountOf(state.collectedSpecialBlocks, specialBlockType) >= amount;
}

std::string CollectCollectableGoal::ToString() const {
    return CollectText(amount, collectableType);
}

bool CollectCollectableGoal::IsComplete(const GameState& state) const {
    return CountOf(state.collectedCollectables, collectableType) >= amount;
}

std::string DestroyAllChocolateGoal::ToString() const {
    return "Destroy all chocolate";
}

bool DestroyAllChocolateGoal::IsComplete(const GameState&) const {
    // The tally is ignored: the answer stays true once the flag is set, even for a tally whose
    // destroyedAllChocolates is false.
    return completed;
}

std::string CollectableRewardGoal::ToString() const {
    return CollectText(amount, candyType) + " for a " + std::string(Core::EnumName(boosterReward)) +
           " reward";
}

bool CollectableRewardGoal::IsComplete(const GameState& state) const {
    // With amount 10, 25 collected and 10 used leave 15, so the reward is due; after UseCandies
    // records 10 more, 5 remain and it is not.
    return CountOf(state.collectedCandies, candyType) - CountOf(state.candiesUsed, candyType) >=
           amount;
}

} // namespace Tessel::Game::Common
