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
#include "game/common/possible_swaps.h"
#include "game/common/swap.h"
#include "game/common/tile.h"
#include "game/common/tile_pool.h"
#include "platform/audio_output.h"
#include "platform/room_layer.h"
#include "platform/room_player.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {
class Resources;
}

namespace Tessel::Platform {
class Analytics;
}

namespace Tessel::Game::Common {

// The level and seed a tool hands out in place of the master's own choice.
struct LevelPreset {
    Level level;
    int seed = 0;
};

// What a board holds beyond its cells that decides how play goes on: the generator in its
// present state, both tallies, the moves or seconds left and the collectables refills may still
// bring. A tool that sets a board up from another's cells restores it to carry on where the
// other stands.
struct BoardProgress {
    Core::SeededRandom generator{0};
    GameState localGameState;
    GameState opponentGameState;
    int currentLimit = 0; // moves or seconds left
    std::vector<CollectableType> eligibleCollectables;
};

// The board is the room's one networked object: its moves travel as messages that every client
// executes on its own copy, and its owner is the player whose turn it is.
class GameBoard final : public Core::Attachment, public Platform::RoomObjectHandler {
public:
    // `resources` holds the configuration and the levels; all four outlive the board.
    // `objectId` is the board's identifier in the room.
    GameBoard(Core::Engine& engine, const Core::Resources& resources, Platform::RoomLayer& room,
              BoosterStock& boosterStock, int objectId);
    ~GameBoard() override;

    std::unique_ptr<Core::Attachment> Clone() const override { return nullptr; }

    // Set by the scene right after the board is created: the objects around the board and what
    // the master hands out. The board never changes them.
    GameBoardScene* gameScene = nullptr;
    GameBoardDisplay* gameUi = nullptr;
    GameBoardBoosterBar* boosterBar = nullptr; // none on a scene without boosters
    TilePool* tilePool = nullptr;
    FxPool* fxPool = nullptr;
    Core::Node* boardCenter = nullptr;           // its height is the board's vertical centre
    Platform::Analytics* analytics = nullptr;    // hears of the level's start
    const LevelPreset* levelPreset = nullptr;    // what the master hands out, if not its own choice
    std::vector<Platform::AudioClip> gameSounds; // registered while the board exists

    static constexpr int TURN_LIMIT = 20;        // seconds of one turn
    static constexpr double SWAP_TIME = 0.2;     // seconds of a swap's or a refusal's move
    static constexpr double FALL_TIME = 0.4;     // seconds of a fall or a drop-in
    static constexpr double SPECIAL_DELAY = 0.4; // seconds before gravity after a special fired
    // TimeBetweenCheckingForNewMatchesAfterGravity: the pause after a fall before the cascade
    // check.
    static constexpr double CHECK_DELAY = 0.25;                        // seconds
    static constexpr double TimeBetweenRandomMatchSuggestions = 3.0;   // seconds
    static constexpr double REGENERATION_DELAY = 2.0;                  // seconds
    static constexpr double GENERATED_TILES_DELAY = 1.5;               // seconds
    static constexpr double TimeBetweenRewardedCandiesCreation = 0.3;  // seconds
    static constexpr double TimeBetweenRewardedCandiesExplosion = 0.7; // seconds
    // The largest seed the master draws; 2147483647 itself is never drawn.
    static constexpr int MAX_SEED = 2147483646;

    // The board's own state, which the rules change and the scenes, the display and the tools
    // read.
    const Level& GetLevel() const { return level; }
    const GameState& GetLocalGameState() const { return LocalGameState; }
    const GameState& GetOpponentGameState() const { return OpponentGameState; }
    int GetCurrentLimit() const { return currentLimit; }         // moves or seconds left
    int GetCurrentTurnLimit() const { return currentTurnLimit; } // seconds left in the turn
    // The element layers, one entry per cell as in GetTiles.
    const std::vector<Core::Node*>& GetHoneys() const { return honeys; }
    const std::vector<Core::Node*>& GetIces() const { return ices; }
    const std::vector<Core::Node*>& GetSyrups1() const { return syrups1; }
    const std::vector<Core::Node*>& GetSyrups2() const { return syrups2; }
    const Core::SeededRandom& GetRandomNumberGenerator() const { return randomNumberGenerator; }
    // The world position of every cell, fixed for the level.
    const std::vector<Core::Vector3>& GetTilePositions() const { return tilePositions; }
    float GetTileW() const { return tileW; } // world units
    float GetTileH() const { return tileH; } // world units
    const GameConfiguration& GetGameConfig() const { return gameConfig; }
    // The pieces of the hint being shown.
    const std::vector<Tile*>& GetSuggestedMatch() const { return suggestedMatch; }
    // Whether the hint waits to show itself, or checks again.
    bool IsHintRunning() const { return suggestedMatchSequence.IsRunning(); }
    bool CurrentlyAwarding() const { return currentlyAwarding; }
    // Whether the player's input is ignored: from the start of a settle sequence until one finds
    // the board quiet.
    bool IsInputLocked() const { return inputLocked; }
    bool CurrentlySwapping() const { return currentlySwapping; }
    // The collectables refills may still bring.
    const std::vector<CollectableType>& GetEligibleCollectables() const {
        return eligibleCollectables;
    }
    // Whether a chocolate was destroyed during the current move, which keeps chocolate from
    // spreading at its end.
    bool HasExplodedChocolate() const { return explodedChocolate; }
    int GetConsecutiveCascades() const { return consecutiveCascades; } // in the current move

    // Records `player` as the sender of the last executed move, as the master does with the
    // local player before it hands the level out, so that a board set up without that step
    // credits the same tally. Nothing stands for a client that has not yet heard of any move.
    void RecordActionPlayer(std::optional<Platform::RoomPlayer> player) {
        lastActionPlayer = std::move(player);
    }
    // Ignores the player's input until a settle sequence finds the board quiet, for a
    // combination whose pieces go off after a pause.
    void LockInput() { inputLocked = true; }
    // Sets off a combination of two special pieces on this board, drawing from its generator.
    void ResolveCombo(Combo& combo);
    // What decides how play goes on beyond the cells, and its return on a board whose cells were
    // set up as another's.
    BoardProgress GetProgress() const;
    void RestoreProgress(const BoardProgress& progress);

    // The piece at (x, y); nothing outside the grid or in an empty cell.
    Tile* GetTile(int x, int y) const {
        const int index = IndexOf(x, y);
        return index < 0 || static_cast<std::size_t>(index) >= tiles.size()
                   ? nullptr
                   : tiles[static_cast<std::size_t>(index)];
    }
    // Stores the piece in the cell; does nothing outside the grid.
    void SetTile(Tile* tile, int x, int y);
    // The grid: cell (x, y) at x + y * width; empty cells hold nothing.
    const std::vector<Tile*>& GetTiles() const { return tiles; }
    // The cell's index in every per-cell list, or -1 outside the grid.
    int IndexOf(int x, int y) const {
        return x < 0 || y < 0 || x >= level.width || y >= level.height ? -1 : x + y * level.width;
    }
    // Whether the level makes the cell a hole, which never holds a piece.
    bool IsHole(int index) const { return holes_[static_cast<std::size_t>(index)] != 0; }

    // The room layer's notice that this client's copy of the board exists: the board's sounds are
    // registered with the sound manager. The scene has registered the board already.
    void OnBoardInstantiated();
    // Draws the seed and, on the master, loads the selected level and hands it out.
    void InstantiateLevel();
    // The room's messages on the board: checked for sender and arguments, then executed.
    void OnRoomMessage(std::string_view name, std::span<const Platform::RoomArgument> arguments,
                       const Platform::RoomPlayer& sender) override;
    void OnOwnerChanged(const Platform::RoomPlayer& newOwner,
                        const std::optional<Platform::RoomPlayer>& previousOwner) override;
    // Whether the local player owns the board, so that it is this player's turn.
    bool IsBoardMine() const;
    // Whether this client may act on the board: it is at rest, no action from the room waits
    // for it, no bonus is running and no hand-over is waiting for the room.
    bool IsReadyForInput() const;
    // Restarts the turn timer at TURN_LIMIT.
    void ResetTurnSequence();
    // The turn timer; it takes its first second after `firstWait` (at once for a new turn).
    Core::Sequence StartTurnCountdown(Core::Microseconds firstWait = 0);
    // Holds or releases both countdowns (the level's time and the turn). A countdown stops in the
    // middle of its second and takes up the rest of it when released, as the countdowns of a
    // client whose engine stood still in the background do, so that a wait for a dropped player
    // leaves both clients' clocks in step.
    void SetSequencesPaused(bool pause);

    // Play begins: the level's time limit, the turn timer and the hint start.
    void StartGame();
    // The level's time limit; it takes its first second after `firstWait` (at once at the start).
    Core::Sequence StartCountdown(Core::Microseconds firstWait = 0);
    // Shows moves left, the level's minutes and seconds, or the turn's seconds in a duel.
    void UpdateLimitText();
    // Stops the level's time limit.
    void EndGame();
    // The end of the level reached this client, in the room's order of messages and events: from
    // now on every copy of the board refuses every action, until a continuation or a new level.
    // The turn stays where the end found it: the players then leave the room one after the other,
    // and a hand-over the room makes as one of them goes reaches only the one still in it, so
    // every copy keeps the owner that all of them heard last before the end.
    void EndLevel();
    // Whether the level takes no more action on any copy: its end was announced, its goals are met
    // or its last move is spent.
    bool IsLevelOver() const;
    // Grants the extra moves or seconds of a bought continuation.
    void Continue();
    // The end-of-level bonus: the moves left become special pieces, which then explode.
    void AwardSpecialCandies();
    Core::Sequence AwardSpecialCandiesAsync();

    // Readies every pool of pieces, then every pool of effects.
    void InitializeObjectPools();
    // Reads the game configuration; throws Core::ResourceError if it cannot be read.
    void LoadGameConfig();
    // Sets the level up on this client from the "SetLevel" payload and seed; throws
    // Core::ResourceError, leaving the board as it was, when the payload is not a usable level.
    void SetLevel(std::string_view levelJson, int seed);
    // Lays the board out for `level`, in the steps from StopPreviousAttempt to LayElements.
    void ResetLevelData();
    // Fits the camera to the board again for the engine's current screen, at once; for a
    // screen whose size changed during play.
    void RefitCamera();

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

    // Reads the player's drag once a frame and turns a valid one into a move message.
    void HandleInput();
    // The move messages, run on every client; `sender` is the player who sent them.
    void PerformNormalMove(int idxSelectedTile, int idxOtherTile,
                           const Platform::RoomPlayer& sender);
    void PerformComboMove(int idxSelectedTile, int idxOtherTile,
                          const Platform::RoomPlayer& sender);
    // The tail of every swap move: the hint cleared, a move used, the turn passed.
    void PerformMove();

    // Booster mode, read once a frame instead of HandleInput: a tap applies the selected
    // booster through "PerformBoosterMove"; the switch booster drags one piece onto a neighbour.
    void HandleBoosterInput(GameBoardBoosterButton& button);
    void HandleSwitchBoosterInput(GameBoardBoosterButton& button);
    // The booster messages, run on every client.
    void PerformBoosterMove(int boosterType, int idxTile, const Platform::RoomPlayer& sender);
    void PerformSwitchBoosterMove(int idxSelectedTile, int idxOtherTile,
                                  const Platform::RoomPlayer& sender);
    // Reports the booster as spent and takes it from the player's stock.
    void ConsumeBooster(GameBoardBoosterButton& button);
    // Called by the scene when booster mode starts and ends.
    void OnBoosterModeEnabled();
    void OnBoosterModeDisabled();
    // The acorn thief's button: five green pieces taken from the opponent, and the turn ends.
    void ConsumeAcornThief(GameBoardBoosterButton& button);
    void OnOpponentAcornThief(const Platform::RoomPlayer& sender);
    // The theft's effect: one green burst every 0.25 s over the tally the pieces leave.
    Core::Sequence DestroyGreenCandyFromAcornThief(int numberOfCandies,
                                                   bool initiatedByCurrentPlayer);
    // Hands the board to the other player when the local player owns it.
    void ChangeTurnOwner();

    // Explodes the board's matches and starts gravity; false, changing nothing, without any.
    bool HandleMatches(bool isPlayerMatch);
    Tile* CreateHorizontalStripedTile(int x, int y, CandyColor color);
    Tile* CreateVerticalStripedTile(int x, int y, CandyColor color);
    Tile* CreateWrappedTile(int x, int y, CandyColor color);
    Tile* CreateColorBomb(int x, int y);

    // Collects `tile` and everything its blast chains into, depth first, into `explodedTiles`.
    void ExplodeTileRecursive(Tile* tile, std::vector<Tile*>& explodedTiles);
    // Removes `tile` and its chained blast from the board, crediting the acting player.
    void ExplodeTile(Tile* tile, bool didAnySpecialCandyExplode,
                     std::vector<Tile*>* explodedTiles = nullptr);
    // As ExplodeTile, crediting no piece to any tally.
    void ExplodeTileViaBooster(Tile* tile);
    // Removes one piece without chaining and without harming its neighbours.
    void ExplodeTileNonRecursive(Tile* tile, bool countsTowardsState);
    // Wears one element layer in the piece's cell.
    void DestroyElements(Tile* tile);
    // Damages the blockers around the piece and the piece itself.
    void DestroySpecialBlocks(Tile* tile, bool didAnySpecialCandyExplode);
    void DestroySpecialBlocksInternal(Tile* tile);
    // Takes the collectables that reached the bottom of their column; true if any was taken.
    bool CheckCollectables();
    // Lets one chocolate eat a neighbouring candy, unless chocolate was destroyed this move.
    void ExpandChocolate();

    // The settle sequence: falling, refilling and the cascade check, after `delay` seconds.
    Core::Sequence ApplyGravityAsync(double delay);
    void ApplyGravity();
    // One pass of falling and refilling; the pieces then move for FALL_TIME.
    void ApplyGravityInternal();
    // Explodes pieces made by a colour-bomb combination after a pause, then settles the board.
    Core::Sequence ExplodeGeneratedTilesAsync(std::vector<Tile*> genTiles);

    // The hint: 3 s after the board became quiet one possible swap is shown.
    Core::Sequence HighlightRandomMatchAsync();
    void HighlightRandomMatch();
    std::vector<Tile*> GetTilesToHighlight(Tile* tile, int x, int y);
    // Starts the hint's wait again, replacing a running one.
    void StartHintSequence();
    // Whether the player has a swap the input accepts, or a colour bomb to swap with a candy.
    bool HasUsableMove();
    // The swaps the input would accept now, found afresh: none on ice, none with a blocker.
    const std::vector<Swap>& UsableSwaps() {
        CollectUsableSwaps();
        return usableSwaps_;
    }
    // A colour bomb on a bare cell and the first candy beside it, or nothing.
    std::optional<Swap> FindColorBombMove() const;
    // Whether a settle sequence, a delayed explosion or a reshuffle is under way.
    bool IsResolving() const { return resolvingSequences_ > 0; }
    // The reshuffle of a board without moves.
    Core::Sequence RegenerateLevel();
    // The no-moves pop-up and the reshuffle, on this client.
    void StartRegeneration();

    // Points to add to the acting player's tally; shows the local player's score.
    void UpdateScore(int score);
    // Hands out the reward boosters the local tally has earned, one goal at a time.
    void UpdateCollectableRewardGoals();
    // Shows the opponent's tally, the local tally and the booster bar's goals, in this order.
    void UpdateUiGoals();
    void UpdateGoals();
    // Whether every mandatory goal is met by the local tally or, in a duel, by the opponent's.
    bool IsGoalCompleted() const;
    // Whether the piece at (x, y) is part of a line of three along its row or its column.
    bool HasMatch(int x, int y) const;
    bool HasHorizontalMatch(int x, int y) const;
    bool HasVerticalMatch(int x, int y) const;
    // The swaps that would make a line, row by row from the top, each cell with its right
    // neighbour and then the one below it, as the board stood when the rules last took them: at
    // set-up, after a swap, after each fall and after a reshuffle or a chocolate's growth.
    const std::vector<Swap>& PossibleSwaps() const { return possibleSwaps_.Swaps(); }
    // The same swaps found afresh on the board as it stands.
    std::vector<Swap> DetectPossibleSwaps();
    void DetectPossibleSwaps(std::vector<Swap>& result); // the same, refilled in place
    // The cell index of a piece on the board, or -1 when it is not in any cell.
    int CellOf(const Tile* tile) const;
    void ClearSuggestedMatch();

    Core::Engine& GetEngine() const { return engine_; }
    // Plays a clip through the engine's sound player, for the board and its combinations and
    // boosters.
    void PlaySound(std::string_view clip);
    // The board's identifier as the room's networked object.
    int ObjectId() const { return objectId_; }
    Core::SequenceOwner& Sequences() { return sequences_; }

private:
    // The board's state, named as its rules name it; outside the board it is read through the
    // accessors above.
    Level level;
    GameState LocalGameState;
    GameState OpponentGameState;
    std::optional<Platform::RoomPlayer> lastActionPlayer;
    int currentLimit = 0;     // moves or seconds left
    int currentTurnLimit = 0; // seconds left in the current turn
    std::vector<Tile*> tiles; // cell (x, y) at x + y * width; empty cells hold nothing
    std::vector<Core::Node*> honeys;
    std::vector<Core::Node*> ices;
    std::vector<Core::Node*> syrups1;
    std::vector<Core::Node*> syrups2;
    Core::SeededRandom randomNumberGenerator{0};
    std::vector<Core::Vector3> tilePositions; // world position of every cell
    bool drag = false;
    Tile* selectedTile = nullptr;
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

    // The tally the last executed move is credited to: every credit while a move resolves goes
    // there, so that its cascades are credited to its sender after the turn has passed.
    GameState& GetGameStateOfLastPlayerAction();
    // The steps of ResetLevelData. Nothing of an earlier attempt runs on: its cascade, bonus,
    // countdowns, waiting actions and hint stop.
    void StopPreviousAttempt();
    // Empty grid and element layers with room for every cell.
    void ClearCellLists(std::size_t cellCount);
    // The collectables refills are to bring, from the goals that ask for them; the boosters that
    // reward goals hand out start from nothing.
    void PrepareGoals();
    // Fresh counters and flags, the level's limit and two empty tallies.
    void ResetCountersAndTallies();
    // The level's limit, goals, turn and star scores on the display, and a score of 0.
    void ShowLevelOnDisplay();
    // Returns every object taken from the pools, so that nothing of a previous layout remains.
    void ResetObjectPools();
    // The level's pieces, row by row from the top, left to right; the cell size comes from them.
    void CreateLevelPieces();
    // Cell positions around the board's centre, the pieces moved there, the holes, and the
    // chequered background under every cell that is not a hole.
    void PositionCells();
    // The element layers: one entry per cell in each list.
    void LayElements();
    // The steps of ApplyGravityInternal, column by column from the left: first every column
    // falls, then every column is refilled. `pass` counts the gravity passes.
    void LetColumnFall(int x, std::uint64_t pass);
    // Moves a piece that fell to row `target` there; it names its new cell once it lands, and
    // the first piece of the pass to land plays the fall's sound.
    void StartFall(Tile& tile, int x, int target, std::uint64_t pass);
    void RefillColumn(int x);
    // Moves a new piece from `start` above the board into its cell.
    void StartDropIn(Tile& tile, Core::Vector3 start, std::size_t index);
    // The pools under tilePool, then those under fxPool.
    std::vector<Core::ObjectPool*> AllPools() const;
    Tile* Prepare(Core::ObjectPool& pool, int x, int y);
    // Places a new piece at its cell's position, stores it there and plays the spawn effect.
    Tile* PlaceInCell(Tile& tile);
    // Fits the camera at the end of the frame, once the interface is laid out.
    Core::Sequence SetCameraSize(float totalWidthAll, float totalHeightAll);
    // Sets the camera's size so that a board of the given world size fills the screen's width
    // or the height the interface leaves free, whichever is smaller; nothing when there is no
    // board or no room.
    void FitCamera(float totalWidthAll, float totalHeightAll);
    // The piece under the touch, or nothing.
    Tile* TouchedTile() const;
    // Whether two cells of the board share a side.
    bool AreNeighbours(int indexA, int indexB) const;
    // Keeps the two swapped pieces, their cells and colours, as every swap does.
    void RecordSwappedPieces(Tile* selected, Tile* other);
    // Fires an animation trigger on a piece that is active and can animate.
    static void FireTrigger(Tile* tile, std::string_view trigger);
    static void ReturnToPool(Tile* tile);
    // The refused swap's animation: there and back, then input again.
    void AnimateRefusedSwap(Tile* selected, int selectedIndex, Tile* other, int otherIndex);
    // What resolves when a swap's animation ends.
    enum class SwapEnd {
        Resolve,          // the matches, or the combination given
        OwnSwitchBooster, // the matches of this player's switch booster, which is then used up
    };
    // Swaps the two pieces' positions; at the end the matches, or `combo`, resolve. The swap
    // keeps `combo` until then.
    void StartSwapAnimation(Tile* selected, Tile* other, std::unique_ptr<Combo> combo,
                            SwapEnd end = SwapEnd::Resolve);
    // Exchanges two pieces in the cell list and gives them their new cells.
    void ExchangeCells(int indexA, int indexB);
    // Whether a move message names two cells of the board that hold pieces.
    bool AcceptsMove(std::string_view message, int idxSelectedTile, int idxOtherTile) const;
    // What the rules make of a swap of the pieces of two cells.
    enum class SwapVerdict {
        NotAPair,   // not two neighbouring pieces free to move: an empty cell, ice or a blocker
        NoLine,     // the swap makes no line and sets off no combination: refused
        NormalMove, // "PerformNormalMove"
        ComboMove,  // "PerformComboMove"
    };
    SwapVerdict JudgeSwap(int idxSelectedTile, int idxOtherTile) const;
    bool CellHasIce(int index) const;
    bool CanTakeBlockerDamage(const Tile* tile) const;
    // The steps of HandleMatches. The four detectors' matches on the board as it stands.
    void FindMatches();
    // The detectors' matches as one ordered list in mergedMatches_: a shape stands for the lines
    // it is made of.
    void MergeMatches();
    // Explodes the merged matches in order, each after its draw, and places the special piece
    // one of them leaves; true when a striped or wrapped candy was among them.
    bool ExplodeMatches(bool isPlayerMatch);
    // A player's match starts the count of cascades again; a cascade adds one, and the second,
    // fourth and sixth of a move are praised.
    void CountCascade(bool isPlayerMatch);
    // Chooses and places the special piece a match leaves, if any; false once one was chosen.
    bool CreateSpecialFromMatch(const Match& match, bool isPlayerMatch, int randomIndex,
                                CandyColor randomColor);
    // How the blocker damage applied to an exploded piece itself is credited.
    enum class SelfCredit {
        None,      // already credited and scored as a member of the explosion
        TallyOnly, // scored as a member, not yet counted in any tally
    };
    void DamageBlockersAround(Tile* tile, SelfCredit selfCredit);
    void DestroySpecialBlock(Tile* tile, bool credit, bool score);
    void CheckAllChocolatesDestroyed();
    void ExplodeSet(std::vector<Tile*>& set, bool didAnySpecialCandyExplode, bool viaBooster);
    // The possible swaps the input would accept into usableSwaps_: none on ice, none with a
    // blocker.
    void CollectUsableSwaps();
    // The possible swaps of the board as it stands now, searched when they are next read.
    void TakePossibleSwaps() { possibleSwaps_.Take(tiles, level.width, level.height); }

    // Counts a resolving sequence for as long as it lives, however it ends.
    class ResolvingScope {
    public:
        explicit ResolvingScope(GameBoard& board) : board_(board) { ++board_.resolvingSequences_; }
        ResolvingScope(const ResolvingScope&) = delete;
        ResolvingScope& operator=(const ResolvingScope&) = delete;
        ~ResolvingScope() { --board_.resolvingSequences_; }

    private:
        GameBoard& board_;
    };

    // A move, booster or theft from the room, read and checked on arrival.
    struct BoardAction {
        enum class Kind {
            NormalMove, // "PerformNormalMove"
            ComboMove,  // "PerformComboMove"
            Booster,    // "PerformBoosterMove"
            Switch,     // "PerformSwitchBoosterMove"
            Thief,      // "OnOpponentAcornThief"
            Reshuffle,  // "RegenerateLevel", the owner's board had no move
        };
        Kind kind = Kind::NormalMove;
        int first = 0;  // the first cell, or the booster type
        int second = 0; // the second cell, or the booster's cell
        Platform::RoomPlayer sender;
    };
    // The action a message names, or nothing when it is refused (logged). A move or a theft ends
    // its sender's turn: what the sender sends after it, before the board changes hands, is
    // refused.
    std::optional<BoardAction> ReadBoardAction(std::string_view name,
                                               std::span<const Platform::RoomArgument> arguments,
                                               const Platform::RoomPlayer& sender);
    // Why the rules refuse the action on this copy of the board as it stands, or nothing when
    // they take it. It reads only what every copy of a duel holds alike (the cells and their
    // elements, the possible swaps, the tallies, the moves left and the end of the level), so
    // every copy refuses together. The player's input asks it before it sends an action, and
    // every client, the sender's own copy included, before it executes one.
    std::optional<std::string> RefusalOf(const BoardAction& action);
    // Checks the action, then carries it out.
    void Execute(const BoardAction& action);
    // The name of the message that carries an action of this kind.
    static std::string_view ActionName(BoardAction::Kind kind);
    // Runs the actions that arrived while this copy was busy, each once the copy is at rest.
    Core::Sequence RunPendingActions();
    // No swap under way and input free: the state in which a player's copy takes an action.
    bool IsAtRest() const { return !inputLocked && !currentlySwapping; }
    // Sends a move to every player, this client's copy at once, and flushes it out.
    void SendBoardMove(BoardMove move, int idxSelectedTile, int idxOtherTile);
    // Whether `sender` may send a move now: it owns the board.
    bool IsFromOwner(std::string_view message, const Platform::RoomPlayer& sender) const;
    // Explodes the first special piece in cell order; false when none is left.
    bool ExplodeFirstSpecialCandy();
    // The two countdowns, which a pause holds alike.
    enum class Countdown {
        Level, // the level's time limit
        Turn,  // the turn timer
    };
    // Starts the countdown, its first second after `firstWait`, replacing a running one; while
    // the countdowns are paused it is held, to start when they are released.
    void RunCountdown(Countdown countdown, Core::Microseconds firstWait);

    Core::Engine& engine_;
    const Core::Resources& resources_;
    Platform::RoomLayer& room_;
    BoosterStock& boosterStock_;
    int objectId_;
    Core::SequenceOwner sequences_;
    Core::SequenceHandle cameraSequence_;
    // Working lists kept between calls, so that refills and effects allocate nothing.
    std::vector<CandyColor> drawColors_;
    std::vector<Core::ParticleSystem*> particleScratch_;
    std::vector<Tile*> explosionScratch_;
    std::deque<std::vector<Tile*>> blastScratch_; // one blast list per depth of the chain
    std::size_t blastDepth_ = 0;
    MatchList tShapedMatches_;
    MatchList lShapedMatches_;
    MatchList horizontalMatches_;
    MatchList verticalMatches_;
    std::vector<const Match*> mergedMatches_;
    // The cells' colours as the match detectors and a fresh swap search read them, taken afresh
    // for every scan.
    CellColors cellColors_;
    PossibleSwapList possibleSwaps_;
    std::vector<Tile*> chocolates_;
    std::vector<Tile*> collected_;
    std::vector<Swap> usableSwaps_;
    std::vector<std::uint8_t> holes_; // one entry per cell, 1 for a hole
    int resolvingSequences_ = 0;
    // The board was handed to the other player and the room has not confirmed it yet: this
    // client reads no more moves, which the other client would refuse as not the owner's.
    bool handOverPending_ = false;
    // The player whose move or theft ended its turn, until the board changes hands.
    std::optional<std::string> turnEndedBy_;         // user identifier
    bool levelEnded_ = false;                        // the end of the level has reached this client
    std::optional<Platform::RoomPlayer> ownerAtEnd_; // the board's owner when the level ended
    std::deque<BoardAction> pendingActions_;
    // This client found no move while it could not ask for the reshuffle; its hint runs again
    // when the board changes hands.
    bool awaitingReshuffle_ = false;
    Core::SequenceHandle pendingActionsSequence_;
    // The switch booster's button, from the drag until its switch has resolved on this client.
    GameBoardBoosterButton* switchBoosterButton_ = nullptr;
    // When each countdown takes its next second, and, while paused, the rest of the second each
    // held countdown still has to run.
    Core::Microseconds countdownNextTick_ = 0;
    Core::Microseconds turnCountdownNextTick_ = 0;
    std::optional<Core::Microseconds> heldCountdown_;
    std::optional<Core::Microseconds> heldTurnCountdown_;
    std::uint64_t gravityPass_ = 0;
    std::uint64_t fallSoundPass_ = 0; // the last pass whose first landing played its sound
};

} // namespace Tessel::Game::Common
