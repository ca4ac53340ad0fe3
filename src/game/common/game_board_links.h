// What the board needs of the objects around it: its scene, its display, its booster bar, the
// player's booster stock and its room. The screens implement these; a headless tool runs a board
// with stand-ins, so the rules never include a screen's header.
#pragma once

#include "game/common/enums.h"
#include "platform/room_player.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Game::Common {

class Goal;
class GameState;
struct Level;

// The level's scene controller.
class GameBoardScene {
public:
    // The level is laid out on this client; the scene shows the goals pop-up.
    virtual void OnLevelInstantiationComplete(const Level& level) = 0;
    // The end-of-level decision, asked at the end of every settle sequence.
    virtual void CheckEndGame() = 0;
    // Praise for a long chain of cascades.
    virtual void ShowComplimentText(ComplimentType type) = 0;
    // The board has no move left: the pop-up that says so while the board regenerates.
    virtual void OpenRegenLevelPopup() = 0;

protected:
    ~GameBoardScene() = default;
};

// The in-game display.
class GameBoardDisplay {
public:
    virtual void SetLimitType(LimitType type) = 0;
    virtual void SetLimit(int amount) = 0;
    virtual void SetGoals(const std::vector<std::unique_ptr<Goal>>& goals, bool scaleImages) = 0;
    virtual void SetTurn(bool myTurn) = 0;
    virtual void SetTurnMode(bool turnModeOn) = 0;
    virtual void InitializeProgressBar(int score1, int score2, int score3) = 0;
    virtual void SetScore(int score) = 0;
    virtual void SetProgressBar(int score) = 0;
    virtual void UpdateGoals(const GameState& state) = 0;
    virtual void UpdateOpponentGoals(const GameState& state) = 0;
    // The screen height in pixels that the display's bars take.
    virtual float GetOccupiedHeight() const = 0;

protected:
    ~GameBoardDisplay() = default;
};

// The in-game booster bar.
class GameBoardBoosterBar {
public:
    virtual void SetData(const Level& level) = 0;
    virtual void UpdateBoosterGoals(const GameState& state) = 0;

protected:
    ~GameBoardBoosterBar() = default;
};

// The player's stored booster stock.
class BoosterStock {
public:
    virtual void ResetBoosterAmount(BoosterType type) = 0;
    virtual void IncreaseBoosters(BoosterType type, int amount) = 0;

protected:
    ~BoosterStock() = default;
};

// The two move messages of a swap.
enum class BoardMove {
    PerformNormalMove, // a swap that makes a line
    PerformComboMove,  // a swap of two pieces that set off a combination
};

// The name a move message travels under.
constexpr std::string_view BoardMoveName(BoardMove move) {
    return move == BoardMove::PerformNormalMove ? "PerformNormalMove" : "PerformComboMove";
}

// The room the board is played in.
class GameBoardRoom {
public:
    // Single-player: the room layer runs offline.
    virtual bool IsOfflineMode() const = 0;
    // This client owns the board and so reads the touches.
    virtual bool IsBoardMine() const = 0;
    // This client's own player.
    virtual const Platform::RoomPlayer& LocalPlayer() const = 0;
    // The other players of the room, in the room's order.
    virtual const std::vector<Platform::RoomPlayer>& OtherPlayers() const = 0;
    // Hands the board object to `player`; only its owner may.
    virtual void TransferBoardOwnership(const Platform::RoomPlayer& player) = 0;
    // Sends a move to every player, this client included, and flushes the outgoing messages.
    // The sender's own copy is executed inside the send.
    virtual void SendBoardMove(BoardMove move, int idxSelectedTile, int idxOtherTile) = 0;

protected:
    ~GameBoardRoom() = default;
};

} // namespace Tessel::Game::Common
