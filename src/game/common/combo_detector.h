// Picks the combination that two swapped special pieces set off.
#pragma once

#include "core/seeded_random.h"

#include <vector>

namespace Tessel::Game::Common {

class FxPool;
class GameBoard;
class Tile;

// One kind of combination of two special pieces, resolved on the board once the swap ends.
class Combo {
public:
    virtual ~Combo() = default;
    virtual void Resolve(GameBoard& board, std::vector<Tile*>& tiles, FxPool& fxPool,
                         Core::SeededRandom& random) = 0;
};

class ComboDetector {
public:
    // The combination that `tileA` swapped with `tileB` sets off, or none. No pair of pieces
    // sets one off until the combinations are part of the rules.
    Combo* GetCombo(const Tile* tileA, const Tile* tileB) const {
        static_cast<void>(tileA);
        static_cast<void>(tileB);
        return nullptr;
    }
};

} // namespace Tessel::Game::Common
