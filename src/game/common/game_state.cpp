/*
 * Keeps a level's running counts in maps keyed by piece type. Reset fills the maps with zeros, and
 * the other methods then raise or lower single entries. Spent candies are counted apart from
 * collected ones, so spending leaves the collected total as it was.
 */
#include "game/common/game_state.h"

#include <algorithm>

namespace Tessel::Game::Common {

namespace {

template <Core::NamedEnum E>
void ZeroEveryMember(std::map<E, int>& counts) {
    // Clearing first also drops a key that is not among the enumeration's listed members.
    counts.clear();
    for (const auto& member : Core::EnumTraits<E>::members) {
        counts[member.value] = 0;
    }
}

} // namespace

void GameState::Reset() {
    score = 0;
    ZeroEveryMember(collectedCandies);
    ZeroEveryMember(candiesUsed);
    ZeroEveryMember(collectedElements);
    ZeroEveryMember(collectedSpecialBlocks);
    ZeroEveryMember(collectedCollectables);
    destroyedAllChocolates = false;
}

void GameState::AddCandy(CandyColor candy) {
    AddCandy(candy, 1);
}

void GameState::AddCandy(CandyColor candy, int number) {
    collectedCandies[candy] += number;
}

void GameState::SubtractCandy(CandyColor candy, int amount) {
    // A colour not yet in the map is entered at 0 here, so subtracting before Reset is harmless.
    int& count = collectedCandies[candy];
    // Taking 5 from a count of 3 leaves 0, not -2.
    count = std::max(count - amount, 0);
}

void GameState::AddElement(ElementType element) {
    collectedElements[element] += 1;
}

void GameState::AddSpecialBlock(SpecialBlockType block) {
    collectedSpecialBlocks[block] += 1;
}

void GameState::AddCollectable(CollectableType collectable) {
    collectedCollectables[collectable] += 1;
}

void GameState::UseCandies(CandyColor candy, int number) {
    candiesUsed[candy] += number;
}

} // namespace Tessel::Game::Common
