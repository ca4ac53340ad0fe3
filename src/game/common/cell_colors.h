// The match colour of every cell of a board, read once per scan so that the scans compare small
// numbers and bit masks instead of asking each piece what it is.
#pragma once

#include "game/common/enums.h"
#include "game/common/tile.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Tessel::Game::Common {

class GameBoard;

// The colour a piece matches by: a candy's (plain, striped or wrapped) colour. Colour bombs,
// blocks, collectables and empty cells have none and never belong to a match.
inline std::optional<CandyColor> MatchColorOf(const Tile* tile) {
    const Candy* candy = AsCandy(tile);
    return candy ? std::optional<CandyColor>(candy->color) : std::nullopt;
}

// One bit a column: bit x stands for the cell in column x of a row.
using RowMask = std::uint64_t;

// The colours in two forms. The grid holds a code a cell, with a margin of cells without colour
// around it, wide enough for every cell a pattern reads around its pivot, so the scans run off the
// edges without bounds checks. The row masks hold, for each colour, which cells of a row have it,
// and which cells hold a piece at all, with rows of nothing above and below the board: one shift
// and one `and` then answer a question for a whole row at once.
class CellColors {
public:
    static constexpr std::int8_t NO_COLOR = -1;
    static constexpr int MARGIN = 3; // cells on every side of the grid, rows above and below
    // The widest board the row masks hold, with room for the masks shifted by MARGIN columns.
    static constexpr int MAX_WIDTH = 64 - MARGIN;

    // The colour code of a piece: NO_COLOR, or the value of its MatchColorOf.
    static std::int8_t CodeOf(const Tile* tile) {
        return IsCandy(tile) ? static_cast<std::int8_t>(static_cast<const Candy*>(tile)->color)
                             : NO_COLOR;
    }

    // Reads the board's size and the colour of each of its cells.
    void Read(const GameBoard& board);
    // The same from a board's cell list: (x, y) at x + y * width.
    void Read(std::span<Tile* const> cells, int width, int height);
    // Exchanges the colours of two cells of the grid, as an exchange of their pieces would.
    void Exchange(int ax, int ay, int bx, int by);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour code of (x, y), which may lie up to MARGIN cells outside the grid; NO_COLOR or
    // the CandyColor's value.
    std::int8_t At(int x, int y) const { return colors_[Index(x, y)]; }

    // The flat layout, margins included, for scans that step through it by index: (x, y) is at
    // Index(x, y), its right neighbour one further and the cell below it Stride() further.
    std::size_t Index(int x, int y) const {
        assert(x >= -MARGIN && x < width_ + MARGIN && y >= -MARGIN && y < height_ + MARGIN);
        return static_cast<std::size_t>((y + MARGIN) * stride_ + x + MARGIN);
    }
    std::size_t Stride() const { return static_cast<std::size_t>(stride_); }
    std::size_t Size() const { return colors_.size(); }
    std::int8_t AtIndex(std::size_t index) const { return colors_[index]; }

    // The cells of row y that have colour `color` (a CandyColor's value); y may lie up to MARGIN
    // rows outside the board, where no cell has a colour.
    RowMask ColorRow(int color, int y) const { return masks_[MaskIndex(y) + Slot(color)]; }
    // The cells of row y that hold a piece of any kind.
    RowMask PieceRow(int y) const { return masks_[MaskIndex(y) + PIECE_SLOT]; }
    // Every column of the board.
    RowMask AllColumns() const { return allColumns_; }

private:
    static constexpr auto PIECE_SLOT = static_cast<std::size_t>(CANDY_COLOR_COUNT);
    static constexpr std::size_t SLOTS = PIECE_SLOT + 1; // masks a row

    static std::size_t Slot(int color) {
        assert(color >= 0 && color < CANDY_COLOR_COUNT);
        return static_cast<std::size_t>(color);
    }
    std::size_t MaskIndex(int y) const {
        assert(y >= -MARGIN && y < height_ + MARGIN);
        return static_cast<std::size_t>(y + MARGIN) * SLOTS;
    }
    void Resize(int width, int height);

    std::vector<std::int8_t> colors_;
    std::vector<RowMask> masks_; // SLOTS masks a row, margin rows included
    RowMask allColumns_ = 0;
    int width_ = 0;  // cells
    int height_ = 0; // cells
    int stride_ = 0; // entries per row, margins included
};

// Calls `visit(x)` for every set bit of `mask`, lowest column first.
template <class Visit>
void ForEachColumn(RowMask mask, const Visit& visit) {
    while (mask != 0) {
        visit(std::countr_zero(mask));
        mask &= mask - 1;
    }
}

} // namespace Tessel::Game::Common
