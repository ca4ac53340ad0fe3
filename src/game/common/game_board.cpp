#include "game/common/game_board.h"

#include "core/resources.h"
#include "game/common/file_utils.h"
#include "game/common/string_serializer_utils.h"

namespace Tessel::Game::Common {

GameBoard::GameBoard(Core::Engine& engine, const Core::Resources& resources, GameBoardRoom& room,
                     BoosterStock& boosterStock)
    : engine_(engine), resources_(resources), room_(room), boosterStock_(boosterStock),
      sequences_(engine) {}

GameBoard::~GameBoard() = default;

int GameBoard::IndexOf(int x, int y) const {
    if (x < 0 || y < 0 || x >= level.width || y >= level.height) {
        return -1;
    }
    return x + y * level.width;
}

Tile* GameBoard::GetTile(int x, int y) const {
    const int index = IndexOf(x, y);
    if (index < 0 || static_cast<std::size_t>(index) >= tiles.size()) {
        return nullptr;
    }
    return tiles[static_cast<std::size_t>(index)];
}

void GameBoard::SetTile(Tile* tile, int x, int y) {
    const int index = IndexOf(x, y);
    if (index >= 0 && static_cast<std::size_t>(index) < tiles.size()) {
        tiles[static_cast<std::size_t>(index)] = tile;
    }
}

namespace {

// Every pool below the node; the copies under a pool are not searched, as they hold no pools.
void CollectPools(const Core::Node& node, std::vector<Core::ObjectPool*>& pools) {
    for (const auto& child : node.Children()) {
        if (auto* pool = child->GetComponent<Core::ObjectPool>()) {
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

void GameBoard::LoadGameConfig() {
    gameConfig = FileUtils::LoadJsonFile<GameConfiguration>(
        StringSerializerUtils::SharedSerializer(), resources_, "game_configuration");
}

GameState& GameBoard::GetGameStateOfLastPlayerAction() {
    // Before any move has named its sender, a client that is not the master credits the opponent.
    return lastActionPlayer && lastActionPlayer->userId == room_.LocalPlayer().userId
               ? LocalGameState
               : OpponentGameState;
}

void GameBoard::UpdateScore(int score) {
    GetGameStateOfLastPlayerAction().score += score;
    gameUi->SetScore(LocalGameState.score);
    gameUi->SetProgressBar(LocalGameState.score);
}

std::vector<Swap> GameBoard::DetectPossibleSwaps() {
    // The search for swaps that make a line comes with the match detectors.
    return {};
}

void GameBoard::ClearSuggestedMatch() {
    for (Tile* tile : suggestedMatch) {
        if (tile->GetNode().IsActiveInHierarchy()) {
            if (auto* animator = tile->GetNode().GetComponent<Core::Animator>()) {
                animator->SetTrigger("Reset");
            }
        }
    }
    suggestedMatch.clear();
}

bool GameBoard::IsNormalCandy(const Tile* tile) {
    return dynamic_cast<const Candy*>(tile) && !dynamic_cast<const StripedCandy*>(tile) &&
           !dynamic_cast<const WrappedCandy*>(tile);
}

bool GameBoard::IsSpecialCandy(const Tile* tile) {
    return dynamic_cast<const StripedCandy*>(tile) || dynamic_cast<const WrappedCandy*>(tile) ||
           dynamic_cast<const ColorBomb*>(tile);
}

} // namespace Tessel::Game::Common
