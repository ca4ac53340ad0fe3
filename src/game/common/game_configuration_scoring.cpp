// The points for a destroyed piece, by the kind of piece.
#include "game/common/game_configuration.h"
#include "game/common/tile.h"

namespace Tessel::Game::Common {

int GameConfiguration::GetTileScore(const Tile& tile) const {
    if (dynamic_cast<const StripedCandy*>(&tile) || dynamic_cast<const WrappedCandy*>(&tile) ||
        dynamic_cast<const ColorBomb*>(&tile)) {
        return ScoreOfKind(TileScoreType::SpecialCandy);
    }
    if (dynamic_cast<const SpecialBlock*>(&tile)) {
        return ScoreOfKind(TileScoreType::SpecialBlock);
    }
    if (dynamic_cast<const Collectable*>(&tile)) {
        return ScoreOfKind(TileScoreType::Collectable);
    }
    if (dynamic_cast<const Candy*>(&tile)) {
        return ScoreOfKind(TileScoreType::NormalCandy);
    }
    return defaultTileScore;
}

} // namespace Tessel::Game::Common
