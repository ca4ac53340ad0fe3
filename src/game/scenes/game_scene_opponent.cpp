// The opponent of a duel dropping out and coming back: the wait with its pop-up and countdown,
// and this client's own return to the foreground.
#include "core/number_text.h"
#include "core/popup_registry.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/level_goals_popup.h"
#include "game/scenes/game_scene.h"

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
    if (!paused && !services_.room.IsOfflineMode()) {
        services_.room.ReconnectAndRejoin();
    }
}

} // namespace Tessel::Game::Scenes
