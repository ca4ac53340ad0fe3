// What the board needs of the objects around it: its scene, its display, its booster bar, the
// player's booster stock and its room. The screens implement these; a headless tool runs a board
// with stand-ins, so the rules never include a screen's header.
#pragma once

#include "game/common/enums.h"
#include "platform/room_player.h"

#include <memory>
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

protected:
    ~BoosterStock() = default;
};

// The room the board is played in.
class GameBoardRoom {
public:
    // Single-player: the room layer runs offline.
    virtual bool IsOfflineMode() const = 0;
    // This client owns the board and so reads the touches.
    virtual bool IsBoardMine() const = 0;
    // This client's own player.
    virtual const Platform::RoomPlayer& LocalPlayer() const = 0;

protected:
    ~GameBoardRoom() = default;
};

} // namespace Tessel::Game::Common
