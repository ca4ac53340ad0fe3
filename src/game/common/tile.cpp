/*
 * Defines how each kind of piece blasts, shows its destruction and counts in the tally. Explode
 * replaces the caller's list with the pieces reached and destroys none of them. StripedCandy also
 * remembers its reach in cachedTiles for ShowExplosionFx, so its Explode must run first and those
 * pieces must still exist when the effect is shown.
 */
#include "game/common/tile.h"

#include "core/engine.h"
#include "game/common/fx_pool.h"
#include "game/common/game_board.h"
#include "game/common/game_state.h"

namespace Tessel::Game::Common {

static_assert(StripedCandy::MAX_BLAST >= static_cast<std::size_t>(MAX_BOARD_SIDE),
              "a striped candy's blast list holds a row or column of the largest board");

void Tile::PlaceEffect(Core::ObjectPool& pool) const {
    FxPool::Show(pool, GetNode());
}

void Tile::RestoreLook() {
    Core::Node& node = GetNode();
    node.color.a = 1.0f;
    node.localScale = {1.0f, 1.0f, 1.0f};
    node.localRotation = 0.0f;
    node.sortingOrder = PIECE_SORTING_ORDER;
    node.maskInteraction = Core::MaskInteraction::VisibleInside;
}

void Candy::Explode(std::vector<Tile*>& blast) {
    // A dormant node gets no animation and a missing animator is accepted; the blast is the same
    // either way.
    if (GetNode().IsLive()) {
        if (auto* animator = GetNode().Find<Core::Animator>()) {
            animator->SetTrigger("Kill");
        }
    }
    blast.assign(1, this);
}

void Candy::ShowExplosionFx(FxPool& pool) {
    PlaceEffect(pool.GetCandyExplosionPool(color));
}

void Candy::UpdateGameState(GameState& state) {
    state.AddCandy(color);
}

void StripedCandy::Explode(std::vector<Tile*>& blast) {
    blast.clear();
    if (direction == StripeDirection::Horizontal) {
        // The loop passes the candy's own column too, so the candy is in its own blast: at (4, 2)
        // on a board 9 wide it lists (0, 2) to (8, 2).
        for (int column = 0; column < board->GetLevel().width; ++column) {
            blast.push_back(board->GetTile(column, y));
        }
    } else {
        for (int row = 0; row < board->GetLevel().height; ++row) {
            blast.push_back(board->GetTile(x, row));
        }
    }
    // The cache drops the empty cells that `blast` keeps, because ShowExplosionFx dereferences
    // every entry.
    cachedTiles.clear();
    for (Tile* tile : blast) {
        if (tile) {
            cachedTiles.push_back(tile);
        }
    }
}

void StripedCandy::ShowExplosionFx(FxPool& pool) {
    Candy::ShowExplosionFx(pool);
    Core::ObjectPool& line = pool.GetStripedCandyExplosionPool(direction);
    for (const Tile* tile : cachedTiles) {
        FxPool::Show(line, tile->GetNode());
    }
    GetNode().GetEngine().GetSoundPlayer().PlaySound("LineVerticalHorizontal");
}

void WrappedCandy::Explode(std::vector<Tile*>& blast) {
    blast.clear();
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // Always nine entries, the candy itself fifth. At a border GetTile is asked for cells
            // off the board: five of the nine for a candy at (0, 0).
            blast.push_back(dx == 0 && dy == 0 ? this : board->GetTile(x + dx, y + dy));
        }
    }
}

void WrappedCandy::ShowExplosionFx(FxPool& pool) {
    Candy::ShowExplosionFx(pool);
    PlaceEffect(*pool.wrappedCandyExplosion);
    GetNode().GetEngine().GetSoundPlayer().PlaySound("CandyWrap");
}

void ColorBomb::Explode(std::vector<Tile*>& blast) {
    blast.assign(1, this);
}

void ColorBomb::ShowExplosionFx(FxPool& pool) {
    PlaceEffect(*pool.colorBombExplosion);
    GetNode().GetEngine().GetSoundPlayer().PlaySound("ColorBomb");
}

void ColorBomb::UpdateGameState(GameState&) {}

// Unlike a candy, a block does not list even itself.
void SpecialBlock::Explode(std::vector<Tile*>& blast) {
    blast.clear();
}

void SpecialBlock::ShowExplosionFx(FxPool& pool) {
    // A null pool means that this type of block shows no effect.
    if (Core::ObjectPool* effect = pool.GetSpecialBlockExplosion(type)) {
        PlaceEffect(*effect);
    }
}

void SpecialBlock::UpdateGameState(GameState& state) {
    state.AddSpecialBlock(type);
}

void Collectable::Explode(std::vector<Tile*>& blast) {
    blast.clear();
}

void Collectable::ShowExplosionFx(FxPool&) {}

void Collectable::UpdateGameState(GameState&) {}

} // namespace Tessel::Game::Common
