// The board's questions about lines through one cell, and a fresh search for the swaps that
// would make one.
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

void GameBoard::DetectPossibleSwaps(std::vector<Swap>& result) {
    cellColors_.Read(*this);
    FindPossibleSwaps(cellColors_, tiles, result);
}

} // namespace Tessel::Game::Common
