// The opponent of a duel dropping out and coming back: the wait with its pop-up and countdown,
// and this client's own return to the foreground, which leads back to the duel's lobby when the
// room will not take it again.
#include "core/alert_popup.h"
#include "core/number_text.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/level_goals_popup.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/home_scene.h"
#include "game/ui/game_ui.h"

#include <utility>

namespace Tessel::Game::Scenes {

using namespace Common;

void GameScene::OnPlayerLeftRoom(const Platform::RoomPlayer& player) {
    // Both players leave the room once the level is over; that leave must not close this
    // client's end pop-up.
    if (gameFinished) {
        return;
    }
    // The goals pop-up stays: play starts when it closes itself.
    if (!dynamic_cast<Popups::LevelGoalsPopup*>(CurrentPopup())) {
        CloseCurrentPopup();
    }
    if (!player.isInactive || gameWaitsForReconnect || !gameBoard) {
        return;
    }
    gameBoard->SetSequencesPaused(true);
    disconnectedTimeLeft = DISCONNECTED_PLAYER_TTL;
    gameWaitsForReconnect = true;
    OpenPopup<Popups::DisconnectedPopup>(
        Core::PopupPath<Popups::DisconnectedPopup>(), [this](Popups::DisconnectedPopup& popup) {
            popup.SetGameScene(*this);
            disconnectedCountdownSequence =
                StartSequence(StartDisconnectCountdown(popup.GetNode().Reference()));
        });
}

Core::Sequence GameScene::StartDisconnectCountdown(Core::NodeReference popup) {
    while (disconnectedTimeLeft > 0) {
        --disconnectedTimeLeft;
        if (Core::Node* node = popup.Get()) {
            if (auto* disconnected = node->Find<Popups::DisconnectedPopup>()) {
                disconnected->SetTimeLeft(Core::TwoDigits(disconnectedTimeLeft % 60));
            }
        }
        co_await Core::Wait(1.0);
    }
}

void GameScene::OnPlayerEnteredRoom(const Platform::RoomPlayer&) {
    // Only a wait has a pop-up to close: the disconnected one.
    if (!gameWaitsForReconnect) {
        return;
    }
    gameWaitsForReconnect = false;
    if (gameBoard) {
        gameBoard->SetSequencesPaused(false);
    }
    disconnectedCountdownSequence.Stop();
    CloseCurrentPopup();
}

void GameScene::StopWaitingForOpponent() {
    disconnectedCountdownSequence.Stop();
    gameWaitsForReconnect = false;
    if (gameBoard) {
        gameBoard->EndLevel();
    }
    EndGame();
    OpenLosePopup();
    services_.room.LeaveRoom(true);
}

void GameScene::OnApplicationPause(bool paused) {
    inBackground_ = paused;
    Platform::RoomLayer& room = services_.room;
    // A level that is over was left on purpose: there is nothing to go back to.
    if (paused || gameFinished || room.IsOfflineMode() || room.InRoom() || rejoining_) {
        return;
    }
    StartRejoin();
}

void GameScene::StartRejoin() {
    rejoinTries_ = 0;
    if (!AskToRejoin()) {
        OnRejoinFailed("There is no duel to go back to.");
        return;
    }
    rejoinDeadline_ = StartSequence(RejoinDeadline());
}

bool GameScene::AskToRejoin() {
    rejoining_ = true;
    // The clocks stand still until the room takes this client back, as the opponent's do while
    // it waits, so that both take up their seconds at the same notice.
    if (gameBoard) {
        gameBoard->SetSequencesPaused(true);
    }
    // The player sees why the board stands still, until the room has it back or gives up.
    if (gameUi) {
        gameUi->ShowReconnecting(true);
    }
    return services_.room.ReconnectAndRejoin();
}

void GameScene::OnJoinedRoom() {
    if (!std::exchange(rejoining_, false)) {
        return;
    }
    rejoinSequence_.Stop();
    rejoinDeadline_.Stop();
    if (gameUi) {
        gameUi->ShowReconnecting(false);
    }
    if (gameBoard && !gameWaitsForReconnect) {
        gameBoard->SetSequencesPaused(false);
    }
}

void GameScene::OnJoinRoomFailed(int, std::string_view message) {
    if (rejoining_) {
        OnRejoinFailed(message);
    }
}

void GameScene::OnDisconnected(Platform::DisconnectCause cause) {
    if (cause == Platform::DisconnectCause::ClientRequest) {
        return;
    }
    if (cause == Platform::DisconnectCause::ServiceRefused) {
        if (rejoining_) {
            OnRejoinFailed("The room service refused the connection.");
        }
        return;
    }
    if (rejoining_) {
        RetryRejoin("The connection to the room service could not be made again.");
        return;
    }
    // The connection of a duel in play ended without this player leaving: it goes back at
    // once, while the room still keeps its place. In the background it waits for the
    // application to come back, as the opponent waits for it.
    if (gameFinished || inBackground_ || services_.room.IsOfflineMode() || !gameBoard) {
        return;
    }
    services_.engine.GetLog().Warning("the connection to the room service ended; rejoining the "
                                      "duel");
    StartRejoin();
}

Core::Sequence GameScene::RejoinDeadline() {
    co_await Core::Wait(REJOIN_LIMIT);
    if (rejoining_) {
        OnRejoinFailed("The room service did not take this player back in time.");
    }
}

void GameScene::RetryRejoin(std::string_view message) {
    if (rejoinTries_ >= std::size(REJOIN_BACKOFF)) {
        OnRejoinFailed(message);
        return;
    }
    rejoinSequence_ = StartSequence(RejoinAfter(REJOIN_BACKOFF[rejoinTries_++]));
}

Core::Sequence GameScene::RejoinAfter(double seconds) {
    co_await Core::Wait(seconds);
    if (rejoining_ && !services_.room.InRoom() && !AskToRejoin()) {
        OnRejoinFailed("There is no duel to go back to.");
    }
}

void GameScene::OnRejoinFailed(std::string_view message) {
    rejoining_ = false;
    // The failure is told once, whichever way it came.
    rejoinSequence_.Stop();
    rejoinDeadline_.Stop();
    if (gameUi) {
        gameUi->ShowReconnecting(false);
    }
    // The board no longer reaches the other player: nothing more is played on it.
    if (gameBoard) {
        gameBoard->EndLevel();
    }
    EndGame();
    CloseCurrentPopup();
    OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                [this, text = std::string(message)](Core::AlertPopup& alert) {
                                    alert.SetTitle("Error");
                                    alert.SetText(text);
                                    alert.onClose.AddListener([&scenes = services_.scenes] {
                                        scenes.LoadSceneWithFade(
                                            HomeScene::MULTIPLAYER_SCENE, LOBBY_FADE_TIME,
                                            Core::Color{0.0f, 0.0f, 0.0f, 1.0f});
                                    });
                                });
}

} // namespace Tessel::Game::Scenes
