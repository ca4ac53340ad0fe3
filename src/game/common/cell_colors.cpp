#include "game/common/cell_colors.h"

#include "game/common/game_board.h"

#include <algorithm>
#include <tuple>

namespace Tessel::Game::Common {

static_assert(MAX_BOARD_SIDE <= CellColors::MAX_WIDTH, "a board row must fit one mask");

void CellColors::Resize(int width, int height) {
    if (width == width_ && height == height_ && !colors_.empty()) {
        return;
    }
    // A board of another size: a fresh margin. The lists keep their capacity, so reading a
    // board no larger than before allocates nothing; the margin never changes after this.
    assert(width <= MAX_WIDTH && "a board wider than a row mask");
    width_ = width;
    height_ = height;
    stride_ = width_ + 2 * MARGIN;
    colors_.assign(static_cast<std::size_t>(stride_ * (height_ + 2 * MARGIN)), NO_COLOR);
    masks_.assign(static_cast<std::size_t>(height_ + 2 * MARGIN) * SLOTS, 0);
    allColumns_ = width_ == 0 ? 0 : ~RowMask{0} >> (64 - width_);
}

void CellColors::Read(const GameBoard& board) {
    const int width = std::max(board.GetLevel().width, 0);
    const int height = std::max(board.GetLevel().height, 0);
    assert(board.GetTiles().size() >=
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) &&
           "a board whose cell list does not cover its grid");
    Read(board.GetTiles(), width, height);
}

void CellColors::Read(std::span<Tile* const> cells, int width, int height) {
    Resize(width, height);
    const Tile* const* cell = cells.data();
    for (int y = 0; y < height_; ++y) {
        std::int8_t* row = colors_.data() + Index(0, y);
        RowMask* masks = masks_.data() + MaskIndex(y);
        std::fill(masks, masks + SLOTS, 0);
        for (int x = 0; x < width_; ++x) {
            const Tile* tile = *cell++;
            const std::int8_t code = CodeOf(tile);
            row[x] = code;
            const RowMask bit = RowMask{1} << x;
            if (tile) {
                masks[PIECE_SLOT] |= bit;
            }
            if (code != NO_COLOR) {
                masks[Slot(code)] |= bit;
            }
        }
    }
}

void CellColors::Exchange(int ax, int ay, int bx, int by) {
    std::int8_t& a = colors_[Index(ax, ay)];
    std::int8_t& b = colors_[Index(bx, by)];
    // The colour masks follow the codes: each cell's bit leaves the mask of its old colour and
    // joins that of its new one. Which cells hold a piece does not change.
    auto flip = [&] {
        for (const auto& [code, x, y] : {std::tuple{a, ax, ay}, std::tuple{b, bx, by}}) {
            if (code != NO_COLOR) {
                masks_[MaskIndex(y) + Slot(code)] ^= RowMask{1} << x;
            }
        }
    };
    flip();
    std::swap(a, b);
    flip();
}

} // namespace Tessel::Game::Common
