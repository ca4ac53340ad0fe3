// How pieces leave the board during play: the chained blast of an explosion, the credit to the
// acting player's tally and score, the wear of element layers, the damage to blockers, and the
// collectables taken off the bottom. Nothing here moves pieces; gravity refills afterwards.
#include "core/object_pool.h"
#include "game/common/game_board.h"
#include "game/common/goal.h"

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
    auto* pooled = node.GetComponent<Core::PooledObject>();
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
    if (blastDepth_ == blastScratch_.size()) {
        blastScratch_.emplace_back();
    }
    std::vector<Tile*>& blast = blastScratch_[blastDepth_];
    tile->Explode(blast);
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
    auto take = [&](std::vector<Core::Node*>& layer) {
        if (Core::Node* object = layer[cell]) {
            object->GetComponent<Core::PooledObject>()->pool->ReturnObject(*object);
        }
        layer[cell] = nullptr;
    };
    auto credit = [&](ElementType worn, std::string_view sound) {
        GetGameStateOfLastPlayerAction().AddElement(worn);
        UpdateScore(gameConfig.GetElementScore(worn));
        if (Core::ObjectPool* effect = fxPool->GetElementExplosion(worn)) {
            effect->GetObject().SetPosition(tilePositions[cell]);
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

void GameBoard::DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode) {
    if (didAnySpecialCandyExplode) {
        return;
    }
    DamageBlockersAround(tile, SelfCredit::None);
}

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

void GameBoard::DestroySpecialBlock(Tile* tile, bool credit, bool score) {
    if (!IsKind(tile, TileKind::SpecialBlock) || !tile->destructable) {
        return;
    }
    auto* block = static_cast<SpecialBlock*>(tile);
    if (const int index = CellOf(block); index >= 0) {
        if (credit) {
            GetGameStateOfLastPlayerAction().AddSpecialBlock(block->type);
        }
        if (score) {
            UpdateScore(gameConfig.GetTileScore(*block));
        }
        if (Core::ObjectPool* effect = fxPool->GetSpecialBlockExplosion(block->type)) {
            effect->GetObject().SetPosition(block->GetNode().Position());
        }
        ReturnToPool(block);
        tiles[static_cast<std::size_t>(index)] = nullptr;
    }
    if (block->type == SpecialBlockType::Chocolate) {
        explodedChocolate = true;
        PlaySound("Chocolate");
    } else if (block->type == SpecialBlockType::Marshmallow) {
        PlaySound("Marshmallow");
    }
}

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

bool GameBoard::CheckCollectables() {
    collected_.clear();
    for (int x = 0; x < level.width; ++x) {
        for (int y = level.height - 1; y >= 0; --y) {
            Tile* tile = GetTile(x, y);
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
        fxPool->collectableExplosion->GetObject().SetPosition(collectable->GetNode().Position());
        PlaySound("Collectable");
        collectable->Explode(explosionScratch_);
        ReturnToPool(collectable);
    }
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
    return true;
}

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
            if (!eaten || IsKind(eaten, TileKind::SpecialBlock) ||
                IsKind(eaten, TileKind::Collectable)) {
                continue;
            }
            CreateChocolate(x, y);
            ReturnToPool(eaten);
            PlaySound("ChocolateExpand");
            DetectPossibleSwaps(possibleSwaps);
            return;
        }
    }
}

void GameBoard::UpdateScore(int score) {
    GetGameStateOfLastPlayerAction().score += score;
    gameUi->SetScore(LocalGameState.score);
    gameUi->SetProgressBar(LocalGameState.score);
}

void GameBoard::UpdateCollectableRewardGoals() {
    for (const auto& goal : level.goals) {
        const auto* reward = dynamic_cast<const CollectableRewardGoal*>(goal.get());
        if (!reward || !reward->IsComplete(LocalGameState)) {
            continue;
        }
        boosterStock_.IncreaseBoosters(reward->boosterReward, 1);
        LocalGameState.UseCandies(reward->candyType, reward->amount);
        PlaySound("ReachedGoal");
    }
}

void GameBoard::UpdateUiGoals() {
    gameUi->UpdateOpponentGoals(OpponentGameState);
    gameUi->UpdateGoals(LocalGameState);
    boosterBar->UpdateBoosterGoals(LocalGameState);
}

void GameBoard::UpdateGoals() {
    UpdateCollectableRewardGoals();
    UpdateUiGoals();
}

bool GameBoard::IsGoalCompleted() const {
    auto allMet = [&](const GameState& state) {
        return std::all_of(level.goals.begin(), level.goals.end(), [&](const auto& goal) {
            return goal->IsComplete(state) || !goal->IsMandatory();
        });
    };
    return allMet(LocalGameState) || (!room_.IsOfflineMode() && allMet(OpponentGameState));
}

} // namespace Tessel::Game::Common
