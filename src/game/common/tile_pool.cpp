/*
 * Finds the pool for a kind of piece by using its enum value as an index into a list. Start copies
 * the separately set pool pointers into those lists, and the look-ups go through Entry. Start
 * therefore has to run after the members are set and before the first look-up, and again if a
 * member is changed later.
 */
#include "game/common/tile_pool.h"

#include <cassert>

namespace Tessel::Game::Common {
namespace {

// The assertion catches a key past the end, a null pool and a list that Start has not filled. It
// is compiled out under NDEBUG, so callers must keep to valid keys.
Core::ObjectPool& Entry(const std::vector<Core::ObjectPool*>& list, auto key) {
    const auto index = static_cast<std::size_t>(key);
    assert(index < list.size() && list[index] && "the pool list has no entry for this kind");
    return *list[index];
}

} // namespace

void TilePool::Start() {
    // The position is the key: orange stands third, so it answers to index 2. A change to the
    // order of CandyColor has to be repeated in all four colour lists.
    candies = {blueCandyPool,   greenCandyPool, orangeCandyPool,
               purpleCandyPool, redCandyPool,   yellowCandyPool};
    horizontalStripedCandies = {blueHorizontalStripedCandyPool,   greenHorizontalStripedCandyPool,
                                orangeHorizontalStripedCandyPool, purpleHorizontalStripedCandyPool,
                                redHorizontalStripedCandyPool,    yellowHorizontalStripedCandyPool};
    verticalStripedCandies = {blueVerticalStripedCandyPool,   greenVerticalStripedCandyPool,
                              orangeVerticalStripedCandyPool, purpleVerticalStripedCandyPool,
                              redVerticalStripedCandyPool,    yellowVerticalStripedCandyPool};
    wrappedCandies = {blueWrappedCandyPool,   greenWrappedCandyPool, orangeWrappedCandyPool,
                      purpleWrappedCandyPool, redWrappedCandyPool,   yellowWrappedCandyPool};
    specialBlocks = {marshmallowPool, chocolatePool, unbreakablePool};
    collectables = {cherryPool, watermelonPool};
}

Core::ObjectPool& TilePool::GetCandyPool(CandyColor color) const {
    return Entry(candies, color);
}

Core::ObjectPool& TilePool::GetStripedCandyPool(StripeDirection direction, CandyColor color) const {
    // The direction picks the list and the colour picks the entry; any direction but Horizontal
    // takes the vertical list.
    return Entry(direction == StripeDirection::Horizontal ? horizontalStripedCandies
                                                          : verticalStripedCandies,
                 color);
}

Core::ObjectPool& TilePool::GetWrappedCandyPool(CandyColor color) const {
    return Entry(wrappedCandies, color);
}

Core::ObjectPool& TilePool::GetSpecialBlockPool(SpecialBlockType block) const {
    return Entry(specialBlocks, block);
}

Core::ObjectPool& TilePool::GetCollectablePool(CollectableType collectable) const {
    return Entry(collectables, collectable);
}

} // namespace Tessel::Game::Common
