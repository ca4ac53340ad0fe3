// The points for a destroyed piece, by the kind of piece.
#include "game/common/game_configuration.h"
#include "game/common/tile.h"

namespace Tessel::Game::Common {

int GameConfiguration::GetTileScore(const Tile& tile) const {
    switch (tile.Kind()) {
    // These three kinds share one score, so a single SpecialCandy override sets the points for
    // them all.
    case TileKind::StripedCandy:
    case TileKind::WrappedCandy:
    case TileKind::ColorBomb:
        return ScoreOfKind(TileScoreType::SpecialCandy);
    case TileKind::SpecialBlock:
        return ScoreOfKind(TileScoreType::SpecialBlock);
    case TileKind::Collectable:
        return ScoreOfKind(TileScoreType::Collectable);
    case TileKind::Candy:
        return ScoreOfKind(TileScoreType::NormalCandy);
    }
    // Reached by a kind without a case above. A listed kind without an override gets the same
    // value through ScoreOfKind.
    return defaultTileScore;
}

} // namespace Tessel::Game::Common
