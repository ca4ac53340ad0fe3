/*
 * Covers the board's lifetime, its access to the pools and the state that is copied between
 * boards. Pools are found by walking the nodes under tilePool and fxPool, so both must be set
 * before the pools are initialized or reset. The generator and the tallies held here are the ones
 * combinations draw from and moves are credited to, and GetProgress and RestoreProgress carry them
 * across.
 */
#include "game/common/game_board.h"

#include "core/resources.h"
#include "core/sound_manager.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"

namespace Tessel::Game::Common {

GameBoard::GameBoard(Core::Engine& engine, const Core::Resources& resources,
                     Platform::RoomLayer& room, BoosterStock& boosterStock, int objectId)
    : engine_(engine), resources_(resources), room_(room), boosterStock_(boosterStock),
      objectId_(objectId), sequences_(engine) {}

GameBoard::~GameBoard() {
    // The pieces outlive the board in their pools; what their moves would still call back on the
    // board must not run.
    for (Tile* tile : tiles) {
        // Empty cells hold null.
        if (tile) {
            engine_.GetTweens().KillTweensOf(tile->GetNode());
        }
    }
    if (Core::SoundManager::instance) {
        Core::SoundManager::instance->RemoveSounds(gameSounds);
    }
    room_.ReleaseObjectHandler(objectId_, *this);
}

void GameBoard::SetTile(Tile* tile, int x, int y) {
    const int index = IndexOf(x, y);
    // The list's size is checked as well as the grid, since IndexOf knows only the level's
    // dimensions. In a level 9 wide and 9 high, (2, 3) gives 2 + 3 * 9 = 29, which is stored only
    // if the list has at least 30 entries.
    if (index >= 0 && static_cast<std::size_t>(index) < tiles.size()) {
        tiles[static_cast<std::size_t>(index)] = tile;
    }
}

namespace {

// Every pool below the node; the copies under a pool are not searched, as they hold no pools.
void CollectPools(const Core::Node& node, std::vector<Core::ObjectPool*>& pools) {
    // Only descendants are examined: a pool attached to the starting node itself is not collected.
    for (const auto& child : node.Children()) {
        if (auto* pool = child->Find<Core::ObjectPool>()) {
            pools.push_back(pool);
        } else {
            CollectPools(*child, pools);
        }
    }
}

} // namespace

std::vector<Core::ObjectPool*> GameBoard::AllPools() const {
    std::vector<Core::ObjectPool*> pools;
    CollectPools(tilePool->GetNode(), pools);
    CollectPools(fxPool->GetNode(), pools);
    return pools;
}

void GameBoard::InitializeObjectPools() {
    for (Core::ObjectPool* pool : AllPools()) {
        pool->Initialize();
    }
}

void GameBoard::ResetObjectPools() {
    for (Core::ObjectPool* pool : AllPools()) {
        pool->Reset();
    }
}

void GameBoard::LoadGameConfig() {
    // The record is assigned only after loading succeeds, so a throw leaves the previous
    // configuration in place.
    gameConfig = FileUtils::LoadJsonFile<GameConfiguration>(
        StringSerializerUtils::SharedSerializer(), resources_, "game_configuration");
}

GameState& GameBoard::GetGameStateOfLastPlayerAction() {
    // Before any move has named its sender, a client that is not the master credits the opponent.
    return lastActionPlayer && lastActionPlayer->userId == room_.LocalPlayer().userId
               ? LocalGameState
               : OpponentGameState;
}

BoardProgress GameBoard::GetProgress() const {
    // The values match the fields of BoardProgress by position, so this order must follow its
    // declaration.
    return {randomNumberGenerator, LocalGameState, OpponentGameState, currentLimit,
            eligibleCollectables};
}

// Assigns these five values only: the cells, the level, the turn's seconds and the last acting
// player stay as they are, and the display is not refreshed.
void GameBoard::RestoreProgress(const BoardProgress& progress) {
    randomNumberGenerator = progress.generator;
    LocalGameState = progress.localGameState;
    OpponentGameState = progress.opponentGameState;
    currentLimit = progress.currentLimit;
    eligibleCollectables = progress.eligibleCollectables;
}

void GameBoard::ResolveCombo(Combo& combo) {
    // The combination gets the live cell list and generator, not copies: its draws advance the
    // sequence later refills use.
    combo.Resolve(*this, tiles, *fxPool, randomNumberGenerator);
}

void GameBoard::ClearSuggestedMatch() {
    for (Tile* tile : suggestedMatch) {
        // A hinted piece may have left the board since the hint was chosen, so only live ones are
        // reset.
        if (tile->GetNode().IsLive()) {
            if (auto* animator = tile->GetNode().Find<Core::Animator>()) {
                animator->SetTrigger("Reset");
            }
        }
    }
    // Empties the list only; a running hint sequence is not stopped here.
    suggestedMatch.clear();
}

bool GameBoard::IsNormalCandy(const Tile* tile) {
    return IsKind(tile, TileKind::Candy);
}

bool GameBoard::IsSpecialCandy(const Tile* tile) {
    return IsKind(tile, TileKind::StripedCandy) || IsKind(tile, TileKind::WrappedCandy) ||
           IsKind(tile, TileKind::ColorBomb);
}

} // namespace Tessel::Game::Common
