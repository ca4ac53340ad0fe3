/*
 * Turns the board's tile positions, which are tile centres in world units, into what a front end
 * draws with. One function maps a cell to a screen pixel through the camera; the other gathers the
 * board's bounding rectangle and its holes, still in world units.
 */
#include "client/board_view.h"

#include "core/engine.h"
#include "game/common/game_board.h"

#include <algorithm>

namespace Tessel::Client {

std::optional<Core::Vector2> CellOnScreen(const Core::Engine& engine,
                                          const Game::Common::GameBoard* board, int cell) {
    // The negative test comes before the cast, which would turn -1 into a huge index.
    if (!board || cell < 0 || static_cast<std::size_t>(cell) >= board->GetTilePositions().size()) {
        return std::nullopt;
    }
    const Core::Vector3 world = board->GetTilePositions()[static_cast<std::size_t>(cell)];
    // The orthographic size is half the visible height. With a height of 1920 and a size of 9.6, a
    // unit is 1920 / 19.2 = 100 pixels, so on a screen 1080 wide a cell one unit right of the
    // camera lands at x = 640.
    const float pixelsPerUnit =
        static_cast<float>(engine.screen.height) / (2.0f * engine.mainCamera.orthographicSize);
    return Core::Vector2{(world.x - engine.mainCamera.position.x) * pixelsPerUnit +
                             0.5f * static_cast<float>(engine.screen.width),
                         (world.y - engine.mainCamera.position.y) * pixelsPerUnit +
                             0.5f * static_cast<float>(engine.screen.height)};
}

std::optional<BoardArea> BoardMask(const Game::Common::GameBoard* board) {
    if (!board || board->GetTilePositions().empty()) {
        return std::nullopt;
    }
    float left = board->GetTilePositions().front().x;
    float right = left;
    float bottom = board->GetTilePositions().front().y;
    float top = bottom;
    for (const Core::Vector3& position : board->GetTilePositions()) {
        left = std::min(left, position.x);
        right = std::max(right, position.x);
        bottom = std::min(bottom, position.y);
        top = std::max(top, position.y);
    }
    // Positions are centres, so the area grows by half a tile on each side: centres from 0 to 1
    // with tiles 1 wide give a left edge of -0.5 and a width of 2.
    const float halfWidth = board->GetTileW() / 2.0f;
    const float halfHeight = board->GetTileH() / 2.0f;
    BoardArea area;
    area.mask = {left - halfWidth, bottom - halfHeight, right - left + board->GetTileW(),
                 top - bottom + board->GetTileH()};
    for (std::size_t cell = 0; cell < board->GetTilePositions().size(); ++cell) {
        if (board->IsHole(static_cast<int>(cell))) {
            const Core::Vector3& position = board->GetTilePositions()[cell];
            area.holes.push_back({position.x - halfWidth, position.y - halfHeight,
                                  board->GetTileW(), board->GetTileH()});
        }
    }
    return area;
}

} // namespace Tessel::Client
