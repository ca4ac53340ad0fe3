// The templates of the board's pools, as the level scene lays them out: one node per kind of
// piece, element layer, background cell and effect, with its sprite, its look and its rules
// attachment, and the pools that copy them.
#pragma once

#include "core/node.h"
#include "game/common/fx_pool.h"
#include "game/common/tile_pool.h"

#include <memory>

namespace Tessel::Game::Common {

// Width and height of one cell's sprite in world units.
constexpr float CELL_SPRITE_SIZE = 1.0f;

// Builds the pools of pieces, element layers and background cells under `parent`; started.
TilePool& CreateTilePool(Core::Node& parent);
// Builds the pools of effects under `parent`; started. The compliments are copies of
// `complimentTemplate`, or of a bare animated object without one.
FxPool& CreateFxPool(Core::Node& parent, std::unique_ptr<Core::Node> complimentTemplate = nullptr);

} // namespace Tessel::Game::Common
