// A pair of neighbouring pieces whose exchange would make a line.
#pragma once

namespace Tessel::Game::Common {

class Tile;

enum class SwapDirection {
    Horizontal = 0, // the two pieces share a row
    Vertical = 1,   // the two pieces share a column
};

struct Swap {
    Tile* tileA = nullptr; // the piece at (x, y)
    Tile* tileB = nullptr; // its right neighbour or the neighbour below it

    bool operator==(const Swap&) const = default;
};

} // namespace Tessel::Game::Common
