// What the booster bar's buttons ask of the level scene they stand in: entering booster mode, the
// two booster pop-ups and the acorn thief's theft. The level scene implements it, so the widgets
// never include a scene's header and a tool can stand in for the scene.
#pragma once

namespace Tessel::Game::Common {
class GameBoardBoosterButton;
}

namespace Tessel::Game::UI {

class BoosterBarScene {
public:
    // The next tap on the board applies the button's booster; out of turn the progress pop-up
    // opens instead.
    virtual void EnableBoosterMode(Common::GameBoardBoosterButton& button) = 0;
    // The pop-up that shows how the button's booster is won in this level.
    virtual void OpenProgressBoosterPopup(Common::GameBoardBoosterButton& button) = 0;
    // The shop that sells the button's booster for coins.
    virtual void OpenBuyBoostersPopup(Common::GameBoardBoosterButton& button) = 0;
    // Applies an owned acorn thief: the opponent loses green pieces and the turn ends.
    virtual void ConsumeAcornThief(Common::GameBoardBoosterButton& button) = 0;
    // Whether the end-of-level bonus is turning the moves left into special pieces, during which
    // the bar takes no presses.
    virtual bool CurrentlyAwarding() const = 0;

protected:
    ~BoosterBarScene() = default;
};

} // namespace Tessel::Game::UI
