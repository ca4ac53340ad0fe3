// The boosters a player applies to the board from the booster bar: what each does to the piece
// it is applied to, on every client, and the lookups from a booster type to its booster, its
// prompt and whether the shop sells it.
#pragma once

#include "game/common/enums.h"

#include <string_view>

namespace Tessel::Game::Common {

class GameBoard;
class Tile;

class Booster {
public:
    virtual ~Booster() = default;
    virtual void Resolve(GameBoard& board, Tile* tile) const = 0;
};

// Explodes the tapped piece as a match would.
class LollipopBooster final : public Booster {
public:
    void Resolve(GameBoard& board, Tile* tile) const override;
};

// Blows up the 3 × 3 block around the tapped piece without crediting any tally.
class BombBooster final : public Booster {
public:
    void Resolve(GameBoard& board, Tile* tile) const override;
};

// Explodes the tapped piece and leaves a colour bomb in its cell.
class ColorBombBooster final : public Booster {
public:
    void Resolve(GameBoard& board, Tile* tile) const override;
};

// Turns every candy of the tapped candy's colour into a plain green candy.
class MagicWandBooster final : public Booster {
public:
    void Resolve(GameBoard& board, Tile* tile) const override;
};

class BoosterUtils {
public:
    // The booster a type applies through the board, or nothing (the switch, the acorn thief's
    // own path aside, applies none). Boosters hold no state, so one of each serves every board.
    static const Booster* GetBooster(BoosterType boosterType);
    // The prompt booster mode shows.
    static std::string_view GetBoosterTooltip(BoosterType boosterType);
    // Whether the shop sells the type; the others are won in a level.
    static bool IsPurchasableBooster(BoosterType boosterType);
};

} // namespace Tessel::Game::Common
