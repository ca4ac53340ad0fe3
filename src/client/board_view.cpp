#include "client/board_view.h"

#include "core/engine.h"
#include "game/common/game_board.h"

#include <algorithm>

namespace Tessel::Client {

std::optional<Core::Vector2> CellOnScreen(const Core::Engine& engine,
                                          const Game::Common::GameBoard* board, int cell) {
    if (!board || cell < 0 || static_cast<std::size_t>(cell) >= board->tilePositions.size()) {
        return std::nullopt;
    }
    const Core::Vector3 world = board->tilePositions[static_cast<std::size_t>(cell)];
    const float pixelsPerUnit =
        static_cast<float>(engine.screen.height) / (2.0f * engine.mainCamera.orthographicSize);
    return Core::Vector2{(world.x - engine.mainCamera.position.x) * pixelsPerUnit +
                             0.5f * static_cast<float>(engine.screen.width),
                         (world.y - engine.mainCamera.position.y) * pixelsPerUnit +
                             0.5f * static_cast<float>(engine.screen.height)};
}

std::optional<BoardArea> BoardMask(const Game::Common::GameBoard* board) {
    if (!board || board->tilePositions.empty()) {
        return std::nullopt;
    }
    float left = board->tilePositions.front().x;
    float right = left;
    float bottom = board->tilePositions.front().y;
    float top = bottom;
    for (const Core::Vector3& position : board->tilePositions) {
        left = std::min(left, position.x);
        right = std::max(right, position.x);
        bottom = std::min(bottom, position.y);
        top = std::max(top, position.y);
    }
    const float halfWidth = board->tileW / 2.0f;
    const float halfHeight = board->tileH / 2.0f;
    BoardArea area;
    area.mask = {left - halfWidth, bottom - halfHeight, right - left + board->tileW,
                 top - bottom + board->tileH};
    for (std::size_t cell = 0; cell < board->tilePositions.size(); ++cell) {
        if (board->IsHole(static_cast<int>(cell))) {
            const Core::Vector3& position = board->tilePositions[cell];
            area.holes.push_back(
                {position.x - halfWidth, position.y - halfHeight, board->tileW, board->tileH});
        }
    }
    return area;
}

} // namespace Tessel::Client
