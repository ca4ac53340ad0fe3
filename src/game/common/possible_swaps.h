// The search for the swaps that would make a line, and the board's list of them.
#pragma once

#include "game/common/cell_colors.h"
#include "game/common/swap.h"

#include <span>
#include <vector>

namespace Tessel::Game::Common {

class Tile;

// The swaps of neighbouring pieces that would make a line through either of them, into `result`
// (emptied first): rows from the top, each cell from the left with its right neighbour and then
// with the one below it. Every kind of piece takes part; the users of the list drop the swaps
// they refuse. `colors` was read from `cells`, the board's cell list.
void FindPossibleSwaps(const CellColors& colors, std::span<Tile* const> cells,
                       std::vector<Swap>& result);

// The board's possible swaps as they stood when the rules last took them. Taking them keeps a
// copy of the cell list, and the search runs when the list is next read: a board that takes them
// after every step of a move's resolution is searched once, when something reads them at rest.
// What a piece is never changes while it exists, so the copy gives exactly what a search at the
// moment of taking would have found.
class PossibleSwapList {
public:
    void Take(std::span<Tile* const> cells, int width, int height);
    // No swaps, until the next Take.
    void Clear();
    const std::vector<Swap>& Swaps() const;

    // The colours of `cells`, a board's cell list: when it is the list last taken they are read
    // once for the caller and the search alike; otherwise they are read into `elsewhere`.
    const CellColors& ColorsOf(std::span<Tile* const> cells, int width, int height,
                               CellColors& elsewhere) const;

private:
    // Reads the colours of the cells taken, unless that is done.
    void ReadTaken() const;

    std::vector<Tile*> cells_; // the cell list as taken
    int width_ = 0;            // cells
    int height_ = 0;           // cells
    // The search's results, made on the first read after a Take, from the colours of the cells
    // taken, read once.
    mutable bool searched_ = true;
    mutable bool colorsRead_ = false;
    mutable CellColors colors_;
    mutable std::vector<Swap> swaps_;
};

} // namespace Tessel::Game::Common
