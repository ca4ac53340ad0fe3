// The pools from which the board takes its pieces, element layers and background cells, one
// pool per kind of object, with look-ups by colour, stripe direction, block and collectable.
#pragma once

#include "core/object_pool.h"
#include "game/common/enums.h"

#include <vector>

namespace Tessel::Game::Common {

// Gathers the pointers through which the board reaches its object pools. Each one is null until
// code outside the class sets it, and nothing here frees a pool. The order of use matters: first
// the members are set, then Start copies them into lists that follow the order of the enums, and
// after that the look-ups can serve. The lists hold copies of the pointers, so a member changed
// after Start leaves the old pool in its list.
class TilePool final : public Core::Attachment {
public:
    Core::ObjectPool* blueCandyPool = nullptr;
    Core::ObjectPool* greenCandyPool = nullptr;
    Core::ObjectPool* orangeCandyPool = nullptr;
    Core::ObjectPool* purpleCandyPool = nullptr;
    Core::ObjectPool* redCandyPool = nullptr;
    Core::ObjectPool* yellowCandyPool = nullptr;

    // Striped candies come in two sets of six, one per stripe direction, because
    // GetStripedCandyPool picks by direction as well as by colour.
    Core::ObjectPool* blueHorizontalStripedCandyPool = nullptr;
    Core::ObjectPool* greenHorizontalStripedCandyPool = nullptr;
    Core::ObjectPool* orangeHorizontalStripedCandyPool = nullptr;
    Core::ObjectPool* purpleHorizontalStripedCandyPool = nullptr;
    Core::ObjectPool* redHorizontalStripedCandyPool = nullptr;
    Core::ObjectPool* yellowHorizontalStripedCandyPool = nullptr;

    Core::ObjectPool* blueVerticalStripedCandyPool = nullptr;
    Core::ObjectPool* greenVerticalStripedCandyPool = nullptr;
    Core::ObjectPool* orangeVerticalStripedCandyPool = nullptr;
    Core::ObjectPool* purpleVerticalStripedCandyPool = nullptr;
    Core::ObjectPool* redVerticalStripedCandyPool = nullptr;
    Core::ObjectPool* yellowVerticalStripedCandyPool = nullptr;

    Core::ObjectPool* blueWrappedCandyPool = nullptr;
    Core::ObjectPool* greenWrappedCandyPool = nullptr;
    Core::ObjectPool* orangeWrappedCandyPool = nullptr;
    Core::ObjectPool* purpleWrappedCandyPool = nullptr;
    Core::ObjectPool* redWrappedCandyPool = nullptr;
    Core::ObjectPool* yellowWrappedCandyPool = nullptr;

    // One pool is enough here: this candy has no variant per colour, and none of the look-ups by
    // colour stands for it.
    Core::ObjectPool* colorBombCandyPool = nullptr;

    Core::ObjectPool* honeyPool = nullptr;
    Core::ObjectPool* icePool = nullptr;
    Core::ObjectPool* syrup1Pool = nullptr;
    Core::ObjectPool* syrup2Pool = nullptr;

    Core::ObjectPool* marshmallowPool = nullptr;
    Core::ObjectPool* chocolatePool = nullptr;
    Core::ObjectPool* unbreakablePool = nullptr;

    Core::ObjectPool* cherryPool = nullptr;
    Core::ObjectPool* watermelonPool = nullptr;

    Core::ObjectPool* lightBgTilePool = nullptr;
    Core::ObjectPool* darkBgTilePool = nullptr;

    // Filled by Start, in CandyColor, SpecialBlockType and CollectableType order.
    std::vector<Core::ObjectPool*> candies;
    std::vector<Core::ObjectPool*> horizontalStripedCandies;
    std::vector<Core::ObjectPool*> verticalStripedCandies;
    std::vector<Core::ObjectPool*> wrappedCandies;
    std::vector<Core::ObjectPool*> specialBlocks;
    std::vector<Core::ObjectPool*> collectables;

    // A copy is not offered: the result is null, so code that clones attachments has to allow for
    // that.
    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    // Fills the lists from the members; called once the members are set.
    void Start();

    // The look-ups return references, which cannot say "no pool"; the pool asked for must
    // therefore be set beforehand.
    Core::ObjectPool& GetCandyPool(CandyColor color) const;
    Core::ObjectPool& GetStripedCandyPool(StripeDirection direction, CandyColor color) const;
    Core::ObjectPool& GetWrappedCandyPool(CandyColor color) const;
    Core::ObjectPool& GetSpecialBlockPool(SpecialBlockType block) const;
    Core::ObjectPool& GetCollectablePool(CollectableType collectable) const;
};

} // namespace Tessel::Game::Common
