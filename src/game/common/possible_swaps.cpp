#include "game/common/possible_swaps.h"

#include <algorithm>

namespace Tessel::Game::Common {

namespace {

// For each cell of a row, whether a piece of the mask's colour in it would have two more of the
// colour beside it along the row: two to the left, one on either side, or two to the right.
RowMask PairsAlongRow(RowMask cells) {
    const RowMask left = cells << 1;  // bit x: the cell to the left has the colour
    const RowMask right = cells >> 1; // bit x: the cell to the right has it
    return (left & (cells << 2)) | (left & right) | (right & (cells >> 2));
}

} // namespace

// A swap makes a line through a cell when the colour the cell receives continues a run of two
// more along the row or the column; the cell it came from does not count, as it now holds the
// other colour. When both cells hold the same colour the swap changes nothing and counts if a
// line already stands through either. Each colour's row masks answer that for a whole row of
// swaps at once.
void FindPossibleSwaps(const CellColors& colors, std::span<Tile* const> cells,
                       std::vector<Swap>& result) {
    result.clear();
    result.reserve(2 * cells.size()); // a cell swaps with its right and lower neighbours at most
    const int width = colors.Width();
    for (int y = 0; y < colors.Height(); ++y) {
        const RowMask pieces = colors.PieceRow(y);
        RowMask across = 0; // bit x: swapping (x, y) with (x + 1, y) makes a line
        RowMask down = 0;   // bit x: swapping (x, y) with (x, y + 1) makes a line
        for (int color = 0; color < CANDY_COLOR_COUNT; ++color) {
            const RowMask up2 = colors.ColorRow(color, y - 2);
            const RowMask up1 = colors.ColorRow(color, y - 1);
            const RowMask here = colors.ColorRow(color, y);
            const RowMask below1 = colors.ColorRow(color, y + 1);
            const RowMask below2 = colors.ColorRow(color, y + 2);
            const RowMask below3 = colors.ColorRow(color, y + 3);
            // The colour in a cell of this row, or of the next, would stand in a vertical line.
            const RowMask columnHere = (up1 & up2) | (up1 & below1) | (below1 & below2);
            const RowMask columnBelow = (here & up1) | (here & below2) | (below2 & below3);
            const RowMask pairsHere = PairsAlongRow(here);
            const RowMask pairsBelow = PairsAlongRow(below1);
            const RowMask lineHere = here & (pairsHere | columnHere);
            const RowMask lineBelow = below1 & (pairsBelow | columnBelow);

            const RowMask rightHas = here >> 1; // bit x: (x + 1, y) has the colour
            // The colour comes into (x, y) from the right: it needs two more to the left or a
            // column; into (x + 1, y) from the left: two more to the right or a column there.
            across |= rightHas & ~here & (((here << 1) & (here << 2)) | columnHere);
            across |= here & ~rightHas & (((here >> 2) & (here >> 3)) | (columnHere >> 1));
            across |= here & rightHas & (lineHere | (lineHere >> 1));
            // The colour comes up into (x, y): its row, or two more above; down into (x, y + 1):
            // its row, or two more below.
            down |= below1 & ~here & (pairsHere | (up1 & up2));
            down |= here & ~below1 & (pairsBelow | (below2 & below3));
            down |= here & below1 & (lineHere | lineBelow);
        }
        across &= pieces & (pieces >> 1);
        down &= pieces & colors.PieceRow(y + 1);
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        ForEachColumn(across | down, [&](int x) {
            const std::size_t cell = row + static_cast<std::size_t>(x);
            const RowMask bit = RowMask{1} << x;
            if (across & bit) {
                result.push_back({cells[cell], cells[cell + 1]});
            }
            if (down & bit) {
                result.push_back({cells[cell], cells[cell + static_cast<std::size_t>(width)]});
            }
        });
    }
}

void PossibleSwapList::Take(std::span<Tile* const> cells, int width, int height) {
    cells_.assign(cells.begin(), cells.end());
    width_ = width;
    height_ = height;
    searched_ = false;
    colorsRead_ = false;
}

void PossibleSwapList::Clear() {
    swaps_.clear();
    searched_ = true;
}

const std::vector<Swap>& PossibleSwapList::Swaps() const {
    if (!searched_) {
        ReadTaken();
        FindPossibleSwaps(colors_, cells_, swaps_);
        searched_ = true;
    }
    return swaps_;
}

void PossibleSwapList::ReadTaken() const {
    if (!colorsRead_) {
        colors_.Read(cells_, width_, height_);
        colorsRead_ = true;
    }
}

const CellColors& PossibleSwapList::ColorsOf(std::span<Tile* const> cells, int width, int height,
                                             CellColors& elsewhere) const {
    if (width == width_ && height == height_ &&
        std::equal(cells.begin(), cells.end(), cells_.begin(), cells_.end())) {
        ReadTaken();
        return colors_;
    }
    elsewhere.Read(cells, width, height);
    return elsewhere;
}

} // namespace Tessel::Game::Common
