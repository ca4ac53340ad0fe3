// Picks the combination that two swapped pieces set off, from their kinds alone.
#pragma once

#include "game/common/combos.h"

#include <memory>

namespace Tessel::Game::Common {

class Tile;

// The kinds of combination, so that a caller can ask whether a pair sets one off without making
// it.
enum class ComboType {
    None,                      // a normal swap
    TwoColorBomb,              // two colour bombs
    ColorBombWithWrappedCandy, // a colour bomb and a wrapped candy, either way round
    ColorBombWithStripedCandy, // a colour bomb and a striped candy, either way round
    ColorBombWithCandy,        // a colour bomb and a plain candy, either way round
    TwoWrappedCandy,           // two wrapped candies
    WrappedWithStripedCandy,   // a wrapped and a striped candy, either way round
    TwoStripedCandy,           // two striped candies
};

// Stateless: `tileA` is the piece dragged onto, `tileB` the piece touched first.
class ComboDetector {
public:
    // The first combination whose kinds fit, tested from two colour bombs down to two striped
    // candies; a colour bomb beside a blocker or a collectable, or two plain candies, set off
    // none.
    ComboType GetComboType(const Tile* tileA, const Tile* tileB) const;
    bool IsCombo(const Tile* tileA, const Tile* tileB) const {
        return GetComboType(tileA, tileB) != ComboType::None;
    }
    // A new combination holding the two pieces, or none.
    std::unique_ptr<Combo> GetCombo(Tile* tileA, Tile* tileB) const;
};

} // namespace Tessel::Game::Common
