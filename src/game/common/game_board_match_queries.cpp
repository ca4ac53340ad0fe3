// The board's questions about lines through one cell, and the search for the swaps that would
// make one.
#include "game/common/game_board.h"

namespace Tessel::Game::Common {

namespace {

// Whether the cell's candy is part of a line of three or more along the (dx, dy) axis: the cell
// itself, then its same-coloured neighbours backward up to the first that is not one, then
// forward likewise. `colorAt(x, y)` gives a cell's CellColors code.
template <class ColorAt>
bool LineThrough(const ColorAt& colorAt, int x, int y, int dx, int dy) {
    const std::int8_t color = colorAt(x, y);
    if (color == CellColors::NO_COLOR) {
        return false;
    }
    int count = 1;
    for (int cellX = x - dx, cellY = y - dy; colorAt(cellX, cellY) == color;
         cellX -= dx, cellY -= dy) {
        ++count;
    }
    for (int cellX = x + dx, cellY = y + dy; colorAt(cellX, cellY) == color;
         cellX += dx, cellY += dy) {
        ++count;
    }
    return count >= 3;
}

template <class ColorAt>
bool LineThrough(const ColorAt& colorAt, int x, int y) {
    return LineThrough(colorAt, x, y, 1, 0) || LineThrough(colorAt, x, y, 0, 1);
}

// The colours as the board's cells hold them now.
auto ColorsOf(const GameBoard& board) {
    return [&board](int x, int y) { return CellColors::CodeOf(board.GetTile(x, y)); };
}

} // namespace

bool GameBoard::HasMatch(int x, int y) const {
    return HasHorizontalMatch(x, y) || HasVerticalMatch(x, y);
}

bool GameBoard::HasHorizontalMatch(int x, int y) const {
    return LineThrough(ColorsOf(*this), x, y, 1, 0);
}

bool GameBoard::HasVerticalMatch(int x, int y) const {
    return LineThrough(ColorsOf(*this), x, y, 0, 1);
}

std::vector<Swap> GameBoard::DetectPossibleSwaps() {
    std::vector<Swap> result;
    DetectPossibleSwaps(result);
    return result;
}

namespace {

// The lengths of the same-coloured runs that start at each cell and go left, right, up and down,
// the cell itself included (0 for a cell without colour), laid out as the colours are. From them
// a line through a cell after a swap is counted in a few steps, without touching the cells.
class RunLengths {
public:
    RunLengths(const CellColors& colors, std::vector<std::uint8_t>& storage)
        : colors_(colors), stride_(colors.Stride()), size_(colors.Size()) {
        storage.assign(size_ * 4, 0);
        left_ = storage.data();
        right_ = left_ + size_;
        up_ = right_ + size_;
        down_ = up_ + size_;
        // The margin has no colour, so every run stops there without a bounds check.
        const std::size_t first = colors.Index(0, 0);
        const std::size_t last = colors.Index(colors.Width() - 1, colors.Height() - 1);
        for (std::size_t cell = first; cell <= last; ++cell) {
            Extend(left_, cell, cell - 1);
            Extend(up_, cell, cell - stride_);
        }
        for (std::size_t cell = last + 1; cell-- > first;) {
            Extend(right_, cell, cell + 1);
            Extend(down_, cell, cell + stride_);
        }
    }

    // Whether exchanging the pieces of two neighbouring cells makes a line through either.
    bool SwapMakesLine(std::size_t a, std::size_t b) const {
        const std::int8_t colorA = colors_.AtIndex(a);
        const std::int8_t colorB = colors_.AtIndex(b);
        if (colorA == colorB) {
            return LineStandsAt(a) || LineStandsAt(b); // the exchange changes nothing
        }
        return LineWith(a, colorB, b) || LineWith(b, colorA, a);
    }

private:
    void Extend(std::uint8_t* runs, std::size_t cell, std::size_t from) const {
        const std::int8_t color = colors_.AtIndex(cell);
        if (color != CellColors::NO_COLOR) {
            runs[cell] =
                static_cast<std::uint8_t>(colors_.AtIndex(from) == color ? runs[from] + 1 : 1);
        }
    }
    bool LineStandsAt(std::size_t cell) const {
        return colors_.AtIndex(cell) != CellColors::NO_COLOR &&
               (left_[cell] + right_[cell] > 3 || up_[cell] + down_[cell] > 3);
    }
    // The run of `color` that the neighbour continues away from the cell; nothing from the
    // swapped cell, which now holds the other colour.
    int Continued(const std::uint8_t* runs, std::size_t neighbour, std::int8_t color,
                  std::size_t swapped) const {
        return neighbour != swapped && colors_.AtIndex(neighbour) == color ? runs[neighbour] : 0;
    }
    // Whether `color`, put into `cell` in exchange for the piece of `swapped`, makes a line
    // through the cell.
    bool LineWith(std::size_t cell, std::int8_t color, std::size_t swapped) const {
        if (color == CellColors::NO_COLOR) {
            return false;
        }
        return Continued(left_, cell - 1, color, swapped) +
                       Continued(right_, cell + 1, color, swapped) >=
                   2 ||
               Continued(up_, cell - stride_, color, swapped) +
                       Continued(down_, cell + stride_, color, swapped) >=
                   2;
    }

    const CellColors& colors_;
    std::size_t stride_;
    std::size_t size_;
    std::uint8_t* left_ = nullptr;
    std::uint8_t* right_ = nullptr;
    std::uint8_t* up_ = nullptr;
    std::uint8_t* down_ = nullptr;
};

} // namespace

void GameBoard::DetectPossibleSwaps(std::vector<Swap>& result) {
    cellColors_.Read(*this);
    const RunLengths runs(cellColors_, swapRuns_);
    result.clear();
    // Every kind of piece takes part; the users of the list drop the swaps they refuse.
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            Tile* tile = GetTile(x, y);
            if (!tile) {
                continue;
            }
            const std::size_t cell = cellColors_.Index(x, y);
            if (Tile* right = x < level.width - 1 ? GetTile(x + 1, y) : nullptr;
                right && runs.SwapMakesLine(cell, cell + 1)) {
                result.push_back({tile, right});
            }
            if (Tile* below = y < level.height - 1 ? GetTile(x, y + 1) : nullptr;
                below && runs.SwapMakesLine(cell, cell + cellColors_.Stride())) {
                result.push_back({tile, below});
            }
        }
    }
}

} // namespace Tessel::Game::Common
