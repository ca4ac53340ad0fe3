// Blockers, elements and collectables: the element layers worn by explosions, the damage that
// breaks blockers beside a destroyed piece, chocolate that spreads when nobody stops it, and the
// collectables taken off the bottom of their columns.
#include "core/object_pool.h"
#include "game/common/game_board.h"

#include <algorithm>
#include <utility>

namespace Tessel::Game::Common {

// Keeps what lies on and beside the pieces in step with the level data, the pooled nodes and the
// score. LayElements fills four vectors that run parallel to the cells, and DestroyElements later
// indexes them, so laying must come first and must start from empty vectors. Blockers break
// through DestroySpecialBlock, which notes destroyed chocolate in explodedChocolate;
// ExpandChocolate reads that flag and stays still when it is set. Tiles that leave the board go
// back to their pool and, except where chocolate takes over, leave a null cell behind.
void GameBoard::LayElements() {
    for (int y = 0; y < level.height; ++y) {
        for (int x = 0; x < level.width; ++x) {
            // Cells are numbered row by row: with a width of 9, x = 2 and y = 1 give 2 + 1 * 9 =
            // 11.
            const auto index = static_cast<std::size_t>(x + y * level.width);
            const LevelTile* levelTile = level.tiles[index].get();
            const ElementType element = levelTile ? levelTile->elementType : ElementType::None;
            auto place = [&](Core::ObjectPool* pool, int sortingOrder) -> Core::Node* {
                Core::Node& layer = pool->GetObject();
                layer.SetPosition(tilePositions[index]);
                layer.sortingOrder = sortingOrder;
                return &layer;
            };
            // Each cell pushes exactly one entry into each of the four vectors, null where the
            // element is absent. Skipping a push would shift every later cell's node.
            honeys.push_back(element == ElementType::Honey ? place(tilePool->honeyPool, -1)
                                                           : nullptr);
            ices.push_back(element == ElementType::Ice ? place(tilePool->icePool, 1) : nullptr);
            syrups1.push_back(element == ElementType::Syrup1 ? place(tilePool->syrup1Pool, -1)
                                                             : nullptr);
            syrups2.push_back(element == ElementType::Syrup2 ? place(tilePool->syrup2Pool, -1)
                                                             : nullptr);
        }
    }
}

// Wears the cell under the tile, not the tile itself. Double syrup takes two calls, Syrup2 to
// Syrup1 and Syrup1 to None, and each call is tallied and scored on its own.
void GameBoard::DestroyElements(Tile* tile) {
    const int index = IndexOf(tile->x, tile->y);
    if (index < 0) {
        return;
    }
    const auto cell = static_cast<std::size_t>(index);
    LevelTile* levelTile = cell < level.tiles.size() ? level.tiles[cell].get() : nullptr;
    if (!levelTile) {
        return;
    }
    // The node goes back to the pool it came from, and the slot is cleared so that the board no
    // longer holds a node the pool may hand out again.
    auto take = [&](std::vector<Core::Node*>& layer) {
        if (Core::Node* object = layer[cell]) {
            object->Find<Core::PooledObject>()->pool->ReturnObject(*object);
        }
        layer[cell] = nullptr;
    };
    // The worn element is passed in because levelTile->elementType has already been overwritten
    // when this runs.
    auto credit = [&](ElementType worn, std::string_view sound) {
        GetGameStateOfLastPlayerAction().AddElement(worn);
        UpdateScore(gameConfig.GetElementScore(worn));
        if (Core::ObjectPool* effect = fxPool->GetElementExplosion(worn)) {
            FxPool::Show(*effect, tilePositions[cell]);
        }
        PlaySound(sound);
    };
    // One layer per call, tested in this order.
    if (levelTile->elementType == ElementType::Honey) {
        take(honeys);
        levelTile->elementType = ElementType::None;
        credit(ElementType::Honey, "Honey");
    } else if (levelTile->elementType == ElementType::Syrup1) {
        take(syrups1);
        levelTile->elementType = ElementType::None;
        credit(ElementType::Syrup1, "Syrup");
    } else if (levelTile->elementType == ElementType::Syrup2) {
        // The single layer is fetched and placed before take(syrups2), since that call clears the
        // slot whose position is copied here.
        Core::Node& single = tilePool->syrup1Pool->GetObject();
        single.SetPosition(syrups2[cell] ? syrups2[cell]->Position() : tilePositions[cell]);
        single.sortingOrder = -1;
        take(syrups2);
        syrups1[cell] = &single;
        levelTile->elementType = ElementType::Syrup1;
        credit(ElementType::Syrup2, "Syrup");
    } else if (levelTile->elementType == ElementType::Ice) {
        take(ices);
        levelTile->elementType = ElementType::None;
        credit(ElementType::Ice, "Ice");
    }
}

// Does nothing when a special candy took part in the explosion. Otherwise the neighbours are
// damaged, and the tile itself earns neither tally nor score.
void GameBoard::DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode) {
    if (didAnySpecialCandyExplode) {
        return;
    }
    DamageBlockersAround(tile, SelfCredit::None);
}

// Hits the four orthogonal neighbours, then the tile itself. Neighbours are both tallied and
// scored; the tile is never scored here and is tallied only under TallyOnly. The chocolate check
// comes last so that it sees the board after all five removals.
void GameBoard::DamageBlockersAround(Tile* tile, SelfCredit selfCredit) {
    const int x = tile->x;
    const int y = tile->y;
    DestroySpecialBlocksInternal(GetTile(x - 1, y));
    DestroySpecialBlocksInternal(GetTile(x + 1, y));
    DestroySpecialBlocksInternal(GetTile(x, y + 1));
    DestroySpecialBlocksInternal(GetTile(x, y - 1));
    DestroySpecialBlock(tile, selfCredit == SelfCredit::TallyOnly, false);
    CheckAllChocolatesDestroyed();
}

void GameBoard::DestroySpecialBlocksInternal(Tile* tile) {
    DestroySpecialBlock(tile, true, true);
}

// Ignores tiles that are no special block or cannot be destroyed. It relies on IsKind being false
// for null, which a neighbour may be.
void GameBoard::DestroySpecialBlock(Tile* tile, bool credit, bool score) {
    if (!IsKind(tile, TileKind::SpecialBlock) || !tile->destructable) {
        return;
    }
    auto* block = static_cast<SpecialBlock*>(tile);
    // A block that no longer has a cell is neither tallied, scored nor returned again, so one
    // block cannot pay twice or enter its pool twice.
    if (const int index = CellOf(block); index >= 0) {
        if (credit) {
            GetGameStateOfLastPlayerAction().AddSpecialBlock(block->type);
        }
        if (score) {
            UpdateScore(gameConfig.GetTileScore(*block));
        }
        if (Core::ObjectPool* effect = fxPool->GetSpecialBlockExplosion(block->type)) {
            FxPool::Show(*effect, block->GetNode());
        }
        ReturnToPool(block);
        tiles[static_cast<std::size_t>(index)] = nullptr;
    }
    if (block->type == SpecialBlockType::Chocolate) {
        // Holds chocolate back: ExpandChocolate returns at once while this is set.
        explodedChocolate = true;
        PlaySound("Chocolate");
    } else if (block->type == SpecialBlockType::Marshmallow) {
        PlaySound("Marshmallow");
    }
}

// Looks at the whole board, so a board that never held chocolate sets the flag on the first call
// too.
void GameBoard::CheckAllChocolatesDestroyed() {
    GameState& state = GetGameStateOfLastPlayerAction();
    if (state.destroyedAllChocolates) {
        return; // already set, and nothing clears it during play
    }
    const bool anyChocolate = std::any_of(tiles.begin(), tiles.end(), [](const Tile* tile) {
        return IsBlockOf(tile, SpecialBlockType::Chocolate);
    });
    if (!anyChocolate) {
        state.destroyedAllChocolates = true;
    }
}

// Takes at most one collectable per column in a call and returns whether it took one. Goals and
// their display are refreshed once, after all have been tallied.
bool GameBoard::CheckCollectables() {
    collected_.clear();
    for (int x = 0; x < level.width; ++x) {
        for (int y = level.height - 1; y >= 0; --y) {
            Tile* tile = GetTile(x, y);
            // Holes and unbreakable blocks do not count as the bottom. In a column of height 9
            // with y = 8 empty and y = 7 unbreakable, a collectable at y = 6 is taken; any other
            // piece there ends the search.
            if (!tile || IsBlockOf(tile, SpecialBlockType::Unbreakable)) {
                continue;
            }
            if (IsKind(tile, TileKind::Collectable)) {
                collected_.push_back(tile);
                SetTile(nullptr, x, y);
            }
            break;
        }
    }
    if (collected_.empty()) {
        return false;
    }
    for (Tile* tile : collected_) {
        auto* collectable = static_cast<Collectable*>(tile);
        GetGameStateOfLastPlayerAction().AddCollectable(collectable->type);
        UpdateScore(gameConfig.GetTileScore(*collectable));
        FxPool::Show(*fxPool->collectableExplosion, collectable->GetNode());
        PlaySound("Collectable");
        // The return to the pool comes last because the lines before it still read the
        // collectable.
        collectable->Explode(explosionScratch_);
        ReturnToPool(collectable);
    }
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
    return true;
}

// Spreads to at most one cell per call, and to none if chocolate was destroyed. The flag is only
// read here, not reset.
void GameBoard::ExpandChocolate() {
    if (explodedChocolate) {
        return;
    }
    chocolates_.clear();
    for (Tile* tile : tiles) {
        if (IsBlockOf(tile, SpecialBlockType::Chocolate)) {
            chocolates_.push_back(tile);
        }
    }
    if (chocolates_.empty()) {
        return;
    }
    // Shuffles in place so that chance picks which chocolate tries first. k must stay below n:
    // with three chocolates, n = 3 swaps slot 2 with one of slots 0 to 2, then n = 2 swaps slot 1
    // with slot 0 or 1. The result depends on the generator's state and the order of tiles, so two
    // copies of a board agree only if both match.
    for (auto n = static_cast<int>(chocolates_.size()); n >= 2; --n) {
        const auto k = static_cast<std::size_t>(randomNumberGenerator.Range(0, n));
        std::swap(chocolates_[k], chocolates_[static_cast<std::size_t>(n - 1)]);
    }
    for (Tile* chocolate : chocolates_) {
        const int neighbours[4][2] = {{chocolate->x - 1, chocolate->y},
                                      {chocolate->x + 1, chocolate->y},
                                      {chocolate->x, chocolate->y + 1},
                                      {chocolate->x, chocolate->y - 1}};
        for (const auto& [x, y] : neighbours) {
            Tile* eaten = GetTile(x, y);
            // Empty cells, other blocks and collectables cannot be eaten. A chocolate with no
            // edible neighbour passes the turn to the next one.
            if (!eaten || IsKind(eaten, TileKind::SpecialBlock) ||
                IsKind(eaten, TileKind::Collectable)) {
                continue;
            }
            // The eaten tile was fetched beforehand, so it can still be returned once the
            // chocolate has its cell.
            CreateChocolate(x, y);
            ReturnToPool(eaten);
            PlaySound("ChocolateExpand");
            // A piece has left the board, so swaps worked out earlier may name a tile that is
            // gone.
            TakePossibleSwaps();
            return;
        }
    }
}

} // namespace Tessel::Game::Common
