// The controller of the scene in which one level is played, offline or as a duel: it asks the
// room layer for the board, wires the board to the display and the pools, shows the goals and
// starts play, routes the touches to the board every frame, and carries out the end of the level
// on this client (progress, stars and best score, the bonus, the end pop-ups, leaving the room).
// It waits for a dropped opponent and owns the pause button, the booster bar with its booster
// mode and the compliments.
#pragma once

#include "core/base_scene.h"
#include "core/event.h"
#include "core/sequence.h"
#include "core/tween.h"
#include "game/common/game_board.h"
#include "game/common/game_board_links.h"
#include "game/common/game_services.h"
#include "game/common/level.h"
#include "game/popups/game_scene_controls.h"
#include "game/ui/booster_bar_scene.h"
#include "platform/room_layer.h"

#include <optional>
#include <string>

namespace Tessel::Core {
class Image;
class Node;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::UI {
class GameUi;
}

namespace Tessel::Game::Popups {
class DisconnectedPopup;
}

namespace Tessel::Game::Scenes {

class GameScene : public Core::BaseScene,
                  public Common::GameBoardScene,
                  public Popups::GameSceneControls,
                  public UI::BoosterBarScene,
                  public Platform::RoomCallbacks {
public:
    static constexpr std::string_view SCENE_NAME = "GameScene";
    static constexpr int DISCONNECTED_PLAYER_TTL = 30; // seconds a dropped opponent is awaited
    static constexpr double EndGamePopupDelay = 0.75;  // seconds
    // Below the board's background cells (drawn at -2) and everything on them.
    static constexpr int GIRL_SORTING_ORDER = -10;
    static constexpr double BOOSTER_OVERLAY_FADE_IN_TIME = 0.4;  // seconds
    static constexpr double BOOSTER_OVERLAY_FADE_OUT_TIME = 0.2; // seconds
    static constexpr double LOBBY_FADE_TIME = 1.0;               // seconds of the way to the lobby

    explicit GameScene(const Common::GameServices& services);
    ~GameScene() override;

    // Builds the scene's objects under its root: the controller, the canvas with the display, the
    // booster bar, the pause button and the booster mode's overlay, the board's centre and the
    // pools.
    static GameScene& Build(Core::Node& sceneRoot, const Common::GameServices& services);
    // Registers the scene under SCENE_NAME with the scene manager.
    static void Register(const Common::GameServices& services);

    std::string gameBoardTemplate = "GameBoard"; // what the room layer instantiates
    Common::GameBoard* gameBoard = nullptr;
    UI::GameUi* gameUi = nullptr;
    Common::Level level;
    Common::FxPool* fxPool = nullptr;
    Common::TilePool* tilePool = nullptr;
    Common::GameBoardBoosterBar* boosterBar = nullptr; // none on a scene built without one
    Core::Node* boardCenter = nullptr;
    bool gameStarted = false;
    bool gameFinished = false;
    bool gameWaitsForReconnect = false;
    int disconnectedTimeLeft = 0; // seconds
    Core::SequenceHandle disconnectedCountdownSequence;
    bool vibrationsEnabled = false;
    bool boosterMode = false; // a booster is selected and the next touch applies it
    // The selected booster's button: one of the bar's, or a tool's own.
    Common::GameBoardBoosterButton* currentBoosterButton = nullptr;
    Core::TweenHandle ingameBoosterBgTweenId;    // the overlay's running fade-in, to cancel it
    Core::TweenHandle ingameBoosterFadeOutTween; // the overlay's running fade-out
    // The darkening overlay of booster mode and the booster's prompt on it, each with a fade
    // group (UI::FadeGroup) on its node.
    Core::Image* ingameBoosterPanel = nullptr;
    Core::Text* ingameBoosterText = nullptr;
    // Leaves booster mode without using the booster; shown only in booster mode.
    Core::Node* boosterCancelButton = nullptr;
    // Handed to the board: what the master hands out instead of its own choice (a tool's level
    // and seed).
    const Common::LevelPreset* levelPreset = nullptr; // outlives the scene
    // Every compliment shown, for observers of play.
    Core::Event<Common::ComplimentType> onComplimentShown;

    void OnCreated() override;
    void OnReady() override;

    // Whether the player's touches reach the board this frame: play has started and not ended,
    // no dropped opponent is awaited, no pop-up is open and this client is in its room.
    bool ReadsInput() const;
    // Whether a drag of the player's would play a move now: the touches reach the board, no
    // booster is chosen, the board is this player's to move and it is at rest.
    bool TakesMove() const;

    void RegisterGameBoard(Common::GameBoard& gameBoardInstance);
    void PopulateGameBoard();

    // The board's links.
    void OnLevelInstantiationComplete(const Common::Level& levelData) override;
    void CheckEndGame() override;
    void ShowComplimentText(Common::ComplimentType type) override;
    void OpenRegenLevelPopup() override;
    void OpenSpecialCandiesAwardPopup() override;
    void OpenWinPopup() override;
    void DisableBoosterMode() override;
    // Also the booster bar's.
    void OpenProgressBoosterPopup(Common::GameBoardBoosterButton& button) override;
    // Shows the problems in an "Error" alert; also for the set-up's own load errors.
    void ShowLevelError(std::string_view message) override;

    // Booster mode, entered by the booster bar's buttons or by a tool with a button of its own;
    // the button must stay alive while booster mode lasts. Out of turn the progress pop-up opens
    // instead.
    void EnableBoosterMode(Common::GameBoardBoosterButton& button) override;
    void FadeInInGameBoosterOverlay();
    void FadeOutInGameBoosterOverlay();

    // The booster bar's other requests.
    void OpenBuyBoostersPopup(Common::GameBoardBoosterButton& button) override;
    void ConsumeAcornThief(Common::GameBoardBoosterButton& button) override;
    bool CurrentlyAwarding() const override;

    // Play control, also for the pop-ups.
    void StartGame() override;
    void RestartGame() override;
    void Continue() override;
    void EndGame();
    void OpenLosePopup() override;
    void StopWaitingForOpponent() override;
    const Common::Level& PlayedLevel() const override { return level; }

    void OpenNoMovesOrTimePopup();
    Core::Sequence OpenWinPopupAsync();
    Core::Sequence OpenNoMovesOrTimePopupAsync();
    void OnPauseButtonPressed();
    Core::Sequence StartDisconnectCountdown(Core::NodeReference popup);
    // Ends the level as lost; for a control of the scene.
    void CloseRoom();
    // The application went to the background (`paused`) or came back: a duel's room is rejoined.
    // In the background a connection that ends stays ended until the application comes back.
    void OnApplicationPause(bool paused);

    // The room layer's notices.
    void OnEvent(std::uint8_t code, const Platform::RoomPlayer& sender) override;
    void OnPlayerEnteredRoom(const Platform::RoomPlayer& player) override;
    void OnPlayerLeftRoom(const Platform::RoomPlayer& player) override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(int code, std::string_view message) override;
    void OnDisconnected(Platform::DisconnectCause cause) override;

protected:
    // The board the room layer asks this client to make.
    Platform::RoomObjectHandler* MakeBoard(const Platform::RoomObjectSpawn& spawn);
    // Runs the frame step once a frame for as long as the scene lives.
    Core::Sequence FrameLoop();
    void FrameStep();

    const Common::GameServices& services_;

private:
    void OnVictory();
    void OnLoss();
    // Leaves the room, staying in it as an inactive player; a single-player room is kept, so
    // that the level can be replayed.
    void LeaveRoomAfterTheEnd();

    // The overlay of booster mode under `canvasObject`, hidden and letting touches through.
    void BuildBoosterOverlay(Core::Node& canvasObject);
    // Sets the alpha of the overlay's two fade groups.
    void SetBoosterOverlayAlpha(float alpha);
    void SetBoosterOverlayBlocksTouches(bool block);

    // The rejoin failed: the room layer's message in an alert, and from it back to the lobby.
    void OnRejoinFailed(std::string_view message);
    // Rejoins the room this client dropped out of, trying again while the connection cannot be
    // made, until REJOIN_LIMIT.
    void StartRejoin();
    // Asks the room layer to connect again and rejoin the room; false when it cannot even ask.
    bool AskToRejoin();
    // A rejoin whose connection could not be made: another try after the next wait of the
    // backoff, or the failure once the tries are spent.
    void RetryRejoin(std::string_view message);
    Core::Sequence RejoinAfter(double seconds);
    // Ends an automatic rejoin that the room has not answered by REJOIN_LIMIT.
    Core::Sequence RejoinDeadline();

    // The waits between the tries of an automatic rejoin, in seconds: the first try goes at once,
    // and the last well within the room's time-to-live of a dropped player.
    static constexpr double REJOIN_BACKOFF[] = {1.0, 2.0, 4.0, 8.0};
    static constexpr double REJOIN_LIMIT = 25.0; // seconds; the room keeps the player for 30

    bool victoryRaised_ = false;   // the victory of this attempt went out already
    bool progressUnsaved_ = false; // the store refused the win of this attempt
    bool rejoining_ = false;       // a rejoin was asked for and has not been answered
    bool inBackground_ = false;    // the application is paused
    std::size_t rejoinTries_ = 0;  // tries of this rejoin that have failed to connect
    Core::SequenceHandle rejoinSequence_;
    Core::SequenceHandle rejoinDeadline_;
    Core::Node* boardParent_ = nullptr; // where the board is made
};

// The duel's variant: it starts on a board that is already set up and only shows its goals.
class MultiplayerGameScene final : public GameScene {
public:
    using GameScene::GameScene;

    void OnReady() override;
};

} // namespace Tessel::Game::Scenes
