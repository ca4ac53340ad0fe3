// The controller of one level being played: the grid of pieces and element layers, the tallies,
// the board's seeded generator, and the set-up that turns a level into a board. Every client of a
// duel runs the same set-up from the same level and seed and so holds the same board.
#pragma once

#include "core/engine.h"
#include "core/geometry.h"
#include "core/node.h"
#include "core/seeded_random.h"
#include "core/sequence.h"
#include "game/common/combo_detector.h"
#include "game/common/enums.h"
#include "game/common/fx_pool.h"
#include "game/common/game_board_links.h"
#include "game/common/game_configuration.h"
#include "game/common/game_state.h"
#include "game/common/level.h"
#include "game/common/match_detector.h"
#include "game/common/swap.h"
#include "game/common/tile.h"
#include "game/common/tile_pool.h"
#include "platform/room_player.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Resources;
}

namespace Tessel::Game::Common {

class GameBoard final : public Core::Component {
public:
    // `resources` holds the configuration and the levels; all four outlive the board.
    GameBoard(Core::Engine& engine, const Core::Resources& resources, GameBoardRoom& room,
              BoosterStock& boosterStock);
    ~GameBoard() override;

    std::unique_ptr<Core::Component> Clone() const override { return nullptr; }

    // Set by the scene right after the board is created.
    GameBoardScene* gameScene = nullptr;
    GameBoardDisplay* gameUi = nullptr;
    GameBoardBoosterBar* boosterBar = nullptr;
    TilePool* tilePool = nullptr;
    FxPool* fxPool = nullptr;
    Core::Node* boardCenter = nullptr;   // its height is the board's vertical centre
    std::vector<std::string> gameSounds; // clips the board's sounds are played from

    Level level;
    GameState LocalGameState;
    GameState OpponentGameState;
    std::optional<Platform::RoomPlayer> lastActionPlayer;
    int currentLimit = 0;                 // moves or seconds left
    int currentTurnLimit = 0;             // seconds left in the current turn
    static constexpr int TURN_LIMIT = 20; // seconds of one turn
    std::vector<Tile*> tiles;             // cell (x, y) at x + y * width; empty cells hold nothing
    std::vector<Core::Node*> honeys;
    std::vector<Core::Node*> ices;
    std::vector<Core::Node*> syrups1;
    std::vector<Core::Node*> syrups2;
    Core::SeededRandom randomNumberGenerator{0};
    std::vector<Core::Vector3> tilePositions; // world position of every cell
    bool drag = false;
    Tile* selectedTile = nullptr;
    std::vector<Swap> possibleSwaps;
    float tileW = 0.0f; // world units
    float tileH = 0.0f; // world units
    Tile* lastSelectedTile = nullptr;
    int lastSelectedTileX = 0;
    int lastSelectedTileY = 0;
    CandyColor lastSelectedCandyColor = CandyColor::Blue;
    Tile* lastOtherSelectedTile = nullptr;
    int lastOtherSelectedTileX = 0;
    int lastOtherSelectedTileY = 0;
    CandyColor lastOtherSelectedCandyColor = CandyColor::Blue;
    GameConfiguration gameConfig;
    ComboDetector comboDetector;
    std::vector<Tile*> suggestedMatch;
    Core::SequenceHandle suggestedMatchSequence;
    Core::SequenceHandle countdownSequence;
    Core::SequenceHandle turnCountdownSequence;
    bool currentlyAwarding = false;
    bool isSequencePaused = false; // pauses the level's countdown and the turn timer
    bool inputLocked = false;
    std::vector<CollectableType> eligibleCollectables; // collectables refills may still bring
    bool explodedChocolate = false;
    SwapDirection swapDirection = SwapDirection::Horizontal;
    bool currentlySwapping = false;
    HorizontalMatchDetector horizontalMatchDetector;
    VerticalMatchDetector verticalMatchDetector;
    TshapedMatchDetector tShapedMatchDetector;
    LshapedMatchDetector lShapedMatchDetector;
    int consecutiveCascades = 0;
    std::optional<Platform::RoomPlayer> otherPlayer;

    bool CurrentlyAwarding() const { return currentlyAwarding; }

    // The piece at (x, y); nothing outside the grid or in an empty cell.
    Tile* GetTile(int x, int y) const;
    // Stores the piece in the cell; does nothing outside the grid.
    void SetTile(Tile* tile, int x, int y);
    std::vector<Tile*>& GetTiles() { return tiles; }
    // The cell's index in every per-cell list, or -1 outside the grid.
    int IndexOf(int x, int y) const;

    // Readies every pool of pieces, then every pool of effects.
    void InitializeObjectPools();
    // Reads the game configuration; throws Core::ResourceError if it cannot be read.
    void LoadGameConfig();
    // Sets the level up on this client from the "SetLevel" payload and seed; throws
    // Core::ResourceError, leaving the board as it was, when the payload is not a usable level.
    void SetLevel(std::string_view levelJson, int seed);
    // Lays the board out for `level`.
    void ResetLevelData();

    // A new piece for one level cell, or nothing; neither positioned nor stored.
    Tile* CreateTileFromLevel(const LevelTile* levelTile, int x, int y);
    // A new random piece for the cell; `runtime` is true for refills during play.
    Tile* CreateTile(int x, int y, bool runtime);
    Tile* CreateTileColored(int x, int y, CandyColor candyColor);
    // Placed and stored in the cell, overwriting it; the caller returns the previous piece.
    Tile* ReplaceCandyColored(int x, int y, CandyColor color);
    Tile* CreateChocolate(int x, int y);
    void CreateSpawnParticles(Core::Vector3 point);
    CandyColor GetRandomCandyColor();
    static bool IsNormalCandy(const Tile* tile);
    static bool IsSpecialCandy(const Tile* tile);

    // Adds points to the acting player's tally and shows the local player's score.
    void UpdateScore(int score);
    // The tally the last executed move is credited to.
    GameState& GetGameStateOfLastPlayerAction();
    // The swaps that would make a line; filled in once the moves are built.
    std::vector<Swap> DetectPossibleSwaps();
    void ClearSuggestedMatch();

    Core::Engine& GetEngine() const { return engine_; }
    Core::SequenceOwner& Sequences() { return sequences_; }

private:
    // The pools under tilePool, then those under fxPool.
    std::vector<Core::ObjectPool*> AllPools() const;
    Tile* Prepare(Core::ObjectPool& pool, int x, int y);
    // Places a new piece at its cell's position, stores it there and plays the spawn effect.
    Tile* PlaceInCell(Tile& tile);
    Core::Sequence SetCameraSize(float totalWidthAll, float totalHeightAll);

    Core::Engine& engine_;
    const Core::Resources& resources_;
    GameBoardRoom& room_;
    BoosterStock& boosterStock_;
    Core::SequenceOwner sequences_;
    Core::SequenceHandle cameraSequence_;
    // Working lists kept between calls, so that refills and effects allocate nothing.
    std::vector<CandyColor> drawColors_;
    std::vector<Core::ParticleSystem*> particleScratch_;
};

} // namespace Tessel::Game::Common
