// One player's tally during a level: the score and how many pieces of each kind the player has
// destroyed or collected. The goals are judged against it.
#pragma once

#include "game/common/enums.h"

#include <map>

namespace Tessel::Game::Common {

class GameState {
public:
    int score = 0;
    std::map<CandyColor, int> collectedCandies; // striped and wrapped candies count by colour
    std::map<CandyColor, int> candiesUsed;      // spent on reward boosters
    std::map<ElementType, int> collectedElements;
    std::map<SpecialBlockType, int> collectedSpecialBlocks;
    std::map<CollectableType, int> collectedCollectables; // brought off the board
    bool destroyedAllChocolates = false;

    // Score 0, no chocolate flag, and every map holding every member of its enumeration at 0.
    void Reset();
    void AddCandy(CandyColor candy);
    void AddCandy(CandyColor candy, int number);
    // Never below 0.
    void SubtractCandy(CandyColor candy, int amount);
    void AddElement(ElementType element);
    void AddSpecialBlock(SpecialBlockType block);
    void AddCollectable(CollectableType collectable);
    void UseCandies(CandyColor candy, int number);
};

// The count of `key` in a tally's map; 0 for a key that it does not hold (before Reset).
template <class K>
int CountOf(const std::map<K, int>& counts, K key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

} // namespace Tessel::Game::Common
