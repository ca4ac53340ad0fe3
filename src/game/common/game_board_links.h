// What the board needs of the objects around it: its scene, its display, its booster bar and the
// player's booster stock. The screens implement these; a headless tool runs a board
// with stand-ins, so the rules never include a screen's header.
#pragma once

#include "core/geometry.h"
#include "game/common/enums.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Game::Common {

class Goal;
class GameState;
struct Level;

// A booster button of the bar, as the board sees it: which booster it applies.
class GameBoardBoosterButton {
public:
    virtual BoosterType GetBoosterType() const = 0;

protected:
    ~GameBoardBoosterButton() = default;
};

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
    // The end-of-level bonus begins: its pop-up opens over the board.
    virtual void OpenSpecialCandiesAwardPopup() = 0;
    // The bonus is over: the win pop-up opens at once.
    virtual void OpenWinPopup() = 0;
    // Booster mode ends: the next touch is a swap again.
    virtual void DisableBoosterMode() = 0;
    // A booster pressed out of turn: the pop-up that shows its goals and the local tally.
    virtual void OpenProgressBoosterPopup(GameBoardBoosterButton& button) = 0;
    // A level handed out to this client was refused; `message` names each problem and its place.
    virtual void ShowLevelError(std::string_view message) = 0;

protected:
    ~GameBoardScene() = default;
};

// The in-game display.
class GameBoardDisplay {
public:
    virtual void SetLimitType(LimitType type) = 0;
    virtual void SetLimit(int amount) = 0;
    virtual void SetLimit(std::string_view amount) = 0;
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
    // The part of that height taken at the top of the screen; the rest is at the bottom.
    virtual float GetOccupiedTopHeight() const { return GetOccupiedHeight() / 2.0f; }
    // The world points over which the display shows the local tally's goals and the opponent's.
    virtual Core::Vector3 GetGoalGroupPosition() const = 0;
    virtual Core::Vector3 GetOpponentGoalGroupPosition() const = 0;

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
    // Takes one booster the player owns.
    virtual void UseBooster(BoosterType type) = 0;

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

} // namespace Tessel::Game::Common
