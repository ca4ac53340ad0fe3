// How pieces leave the board during play: the chained blast of an explosion, and the credit to
// the acting player's tally and score of each piece it takes. Nothing here moves pieces; gravity
// refills afterwards.
#include "core/object_pool.h"
#include "game/common/game_board.h"

#include <algorithm>
#include <cassert>

namespace Tessel::Game::Common {

int GameBoard::CellOf(const Tile* tile) const {
    if (!tile) {
        return -1;
    }
    // A piece names its cell, unless it is still falling from it: then the list is searched.
    if (const int named = IndexOf(tile->x, tile->y);
        named >= 0 && tiles[static_cast<std::size_t>(named)] == tile) {
        return named;
    }
    const auto found = std::find(tiles.begin(), tiles.end(), tile);
    return found != tiles.end() ? static_cast<int>(found - tiles.begin()) : -1;
}

void GameBoard::ReturnToPool(Tile* tile) {
    Core::Node& node = tile->GetNode();
    auto* pooled = node.Find<Core::PooledObject>();
    assert(pooled && pooled->pool && "a piece that no pool made");
    pooled->pool->ReturnObject(node);
}

void GameBoard::PlaySound(std::string_view clip) {
    engine_.GetSoundPlayer().PlaySound(clip);
}

void GameBoard::ExplodeTileRecursive(Tile* tile, std::vector<Tile*>& explodedTiles) {
    if (!tile) {
        return;
    }
    // Each depth of the chain keeps its own blast list, so a nested blast never disturbs the
    // walk of the one that reached it; the lists are kept, so a warm board allocates nothing.
    // Every depth takes a piece not taken before, so the board's cells bound the depth: the
    // first chain that needs a list makes them all, each with room for the longest blast.
    while (blastScratch_.size() <= std::max(blastDepth_, tiles.size())) {
        blastScratch_.emplace_back().reserve(StripedCandy::MAX_BLAST);
    }
    std::vector<Tile*>& blast = blastScratch_[blastDepth_];
    tile->Explode(blast);
    if (explodedTiles.capacity() < tiles.size()) {
        explodedTiles.reserve(tiles.size()); // no piece is taken twice
    }
    if (std::find(explodedTiles.begin(), explodedTiles.end(), tile) == explodedTiles.end()) {
        explodedTiles.push_back(tile);
    }
    ++blastDepth_;
    for (Tile* reached : blast) {
        if (!reached || !reached->destructable ||
            std::find(explodedTiles.begin(), explodedTiles.end(), reached) != explodedTiles.end()) {
            continue;
        }
        explodedTiles.push_back(reached);
        ExplodeTileRecursive(reached, explodedTiles);
    }
    --blastDepth_;
}

void GameBoard::ExplodeTile(Tile* tile, bool didAnySpecialCandyExplode,
                            std::vector<Tile*>* explodedTiles) {
    std::vector<Tile*>& set = explodedTiles ? *explodedTiles : explosionScratch_;
    if (!explodedTiles) {
        set.clear();
    }
    ExplodeTileRecursive(tile, set);
    ExplodeSet(set, didAnySpecialCandyExplode, false);
}

void GameBoard::ExplodeTileViaBooster(Tile* tile) {
    explosionScratch_.clear();
    ExplodeTileRecursive(tile, explosionScratch_);
    ExplodeSet(explosionScratch_, false, true);
}

void GameBoard::ExplodeSet(std::vector<Tile*>& set, bool didAnySpecialCandyExplode,
                           bool viaBooster) {
    int score = 0;
    for (Tile* piece : set) {
        const int index = CellOf(piece);
        if (index >= 0) {
            piece->ShowExplosionFx(*fxPool);
            if (!viaBooster) {
                piece->UpdateGameState(GetGameStateOfLastPlayerAction());
            }
            score += gameConfig.GetTileScore(*piece);
            DestroyElements(piece);
            if (!didAnySpecialCandyExplode) {
                // The piece was scored above (and, but through the bomb booster, counted), so
                // the damage it takes itself, when it is a blocker, must not count it again.
                DamageBlockersAround(piece, viaBooster ? SelfCredit::TallyOnly : SelfCredit::None);
            }
            ReturnToPool(piece);
            tiles[static_cast<std::size_t>(index)] = nullptr;
        }
        if (index >= 0 || !viaBooster) {
            PlaySound("CandyMatch");
        }
    }
    UpdateScore(score);
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
}

void GameBoard::ExplodeTileNonRecursive(Tile* tile, bool countsTowardsState) {
    if (!tile || IsKind(tile, TileKind::Collectable) || !tile->destructable) {
        return;
    }
    const int index = CellOf(tile);
    if (index < 0) {
        return;
    }
    tile->ShowExplosionFx(*fxPool);
    if (countsTowardsState) {
        tile->UpdateGameState(GetGameStateOfLastPlayerAction());
        DestroyElements(tile);
    }
    UpdateScore(gameConfig.GetTileScore(*tile));
    ReturnToPool(tile);
    tiles[static_cast<std::size_t>(index)] = nullptr;
    CheckAllChocolatesDestroyed();
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
    PlaySound("CandyMatch");
}

} // namespace Tessel::Game::Common
