// Where the board shows on the screen, for a front end: the screen point of each cell through
// the engine's camera, and the area the pieces entering the board are masked to.
#pragma once

#include "core/geometry.h"
#include "core/rect_layout.h"

#include <optional>
#include <vector>

namespace Tessel::Core {
class Engine;
}
namespace Tessel::Game::Common {
class GameBoard;
}

namespace Tessel::Client {

// The screen pixel, from the bottom-left corner, at the centre of a cell; nothing without such
// a cell.
std::optional<Core::Vector2> CellOnScreen(const Core::Engine& engine,
                                          const Game::Common::GameBoard* board, int cell);
struct BoardArea {
    // The board's cells: pieces entering the board show only over them, so a new piece appears
    // as it drops in from above the top row.
    Core::Rect mask;
    // Its holes: what stands behind the board shows beside it and through these only.
    std::vector<Core::Rect> holes;
};

// Where the board lies in world units; nothing without a board.
std::optional<BoardArea> BoardMask(const Game::Common::GameBoard* board);

} // namespace Tessel::Client
