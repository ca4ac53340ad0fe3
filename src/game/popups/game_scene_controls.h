// What the pop-ups of a level ask of the level scene that opened them. The scene implements it;
// a pop-up opened by any other scene finds none and leaves those steps out.
#pragma once

namespace Tessel::Game::Common {
struct Level;
}

namespace Tessel::Game::Popups {

class GameSceneControls {
public:
    // Play starts: the goals pop-up has closed.
    virtual void StartGame() = 0;
    // The level is handed out again and play waits for its goals pop-up.
    virtual void RestartGame() = 0;
    // The player bought a continuation: the extra moves or seconds are granted.
    virtual void Continue() = 0;
    // One life is taken and the lose pop-up opens.
    virtual void OpenLosePopup() = 0;
    // The player gives up on a dropped opponent: the level ends as lost on this client: the wait
    // stops, one life is taken, the lose pop-up opens and the room is left.
    virtual void StopWaitingForOpponent() = 0;
    // The level being played.
    virtual const Common::Level& PlayedLevel() const = 0;

protected:
    ~GameSceneControls() = default;
};

} // namespace Tessel::Game::Popups
