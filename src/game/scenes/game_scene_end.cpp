// The end of a level on this client: the master's decision, the two end events and the pop-ups
// that follow them, with progress, stars and best score stored.
#include "core/popup_registry.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/lose_popup.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/win_popup.h"
#include "game/scenes/game_scene.h"
#include "game/ui/game_ui.h"
#include "platform/analytics.h"
#include "platform/key_value_store.h"

namespace Tessel::Game::Scenes {

using namespace Common;

// Goes past its guard on the master client alone; the result is sent as an event and OnEvent does
// the rest. gameFinished was false on entry, so the loss branch is reached when EndGame has set it
// in this very call. With currentLimit at 0 and the goals met, victory wins over loss; with the
// limit not used up and goals still open, nothing is sent.
void GameScene::CheckEndGame() {
    if (gameFinished || !services_.room.IsMasterClient() || !gameBoard) {
        return;
    }
    const bool completed = gameBoard->IsGoalCompleted();
    if (gameBoard->currentLimit == 0) {
        EndGame();
    }
    if (completed) {
        // In a duel the victory comes back only after a round trip; a gravity pass ending in
        // between must not announce it again.
        if (!victoryRaised_) {
            victoryRaised_ = true;
            services_.room.RaiseEvent(EndGameVictory);
        }
    } else if (gameFinished) {
        services_.room.RaiseEvent(EndGameLoss);
    }
}

void GameScene::OnEvent(std::uint8_t code, const Platform::RoomPlayer& sender) {
    if (code != EndGameVictory && code != EndGameLoss) {
        return;
    }
    const std::optional<Platform::RoomPlayer> master = services_.room.MasterClient();
    if (!master || master->userId != sender.userId) {
        services_.engine.GetLog().Warning("the end of the level refused: " + sender.userId +
                                          " is not the master client");
        return;
    }
    // OnVictory and OnLoss use gameBoard without a check of their own, so this test has to come
    // first.
    if (!gameBoard) {
        return;
    }
    if (code == EndGameVictory) {
        OnVictory();
    } else {
        OnLoss();
    }
}

void GameScene::OnVictory() {
    const int score = gameBoard->LocalGameState.score;
    services_.analytics.Report({Platform::AnalyticsEventType::LevelComplete,
                                std::to_string(level.id),
                                {{"score", std::to_string(score)},
                                 {"moves_left", std::to_string(gameBoard->currentLimit)}}});
    EndGame();

    // A stored value below 1 counts as level 1, so winning level 1 on a store holding 0 moves
    // NEXT_LEVEL to 2. Progress moves on when the won level is the newest one: with 7 stored,
    // winning 7 stores 8, while replaying 3 leaves 7 and clears unlockedNextLevel, which the level
    // map reads to choose whether the avatar walks.
    const int nextLevel = std::max(services_.store.GetInt(StoredKeys::NEXT_LEVEL), 1);
    PuzzleMatchManager* manager = PuzzleMatchManager::instance;
    if (nextLevel == level.id) {
        services_.store.SetInt(StoredKeys::NEXT_LEVEL, level.id + 1);
        if (manager) {
            manager->unlockedNextLevel = true;
        }
    } else if (manager) {
        manager->unlockedNextLevel = false;
    }

    // With moves left over, the board's award run takes the place of the win pop-up, and this
    // branch opens none itself.
    if (level.limitType == LimitType::Moves && level.awardSpecialCandies &&
        gameBoard->currentLimit > 0) {
        gameBoard->AwardSpecialCandies();
    } else {
        StartSequence(OpenWinPopupAsync());
    }
    LeaveRoomAfterTheEnd();
}

void GameScene::OnLoss() {
    services_.analytics.Report({Platform::AnalyticsEventType::LevelFail,
                                std::to_string(level.id),
                                {{"score", std::to_string(gameBoard->LocalGameState.score)}}});
    // Offline, the player gets the NoMovesOrTime pop-up and no life is taken here. A duel ends at
    // once: OpenLosePopup takes the life, then the room is left.
    if (services_.room.IsOfflineMode()) {
        StartSequence(OpenNoMovesOrTimePopupAsync());
        return;
    }
    EndGame();
    OpenLosePopup();
    services_.room.LeaveRoom(true);
}

void GameScene::LeaveRoomAfterTheEnd() {
    // An offline room stays open so the level can be replayed in it; the level map leaves it
    // before creating the next one.
    if (!services_.room.IsOfflineMode()) {
        services_.room.LeaveRoom(true);
    }
}

Core::Sequence GameScene::OpenWinPopupAsync() {
    co_await Core::Wait(EndGamePopupDelay);
    OpenWinPopup();
}

Core::Sequence GameScene::OpenNoMovesOrTimePopupAsync() {
    co_await Core::Wait(EndGamePopupDelay);
    OpenNoMovesOrTimePopup();
}

void GameScene::OpenWinPopup() {
    OpenPopup<Popups::WinPopup>(
        Core::PopupPath<Popups::WinPopup>(), [this](Popups::WinPopup& popup) {
            const std::string starsKey = StoredKeys::LevelStarsKey(level.id);
            const int old = services_.store.GetInt(starsKey);
            const int score = gameBoard->LocalGameState.score;
            // Thresholds are tested from the top down. With score1, score2 and score3 at 100, 200
            // and 300, a score of 250 shows two stars, and the check on old keeps a stored 3 from
            // dropping to 2. Below score1 no stars are stored.
            if (score >= level.score3) {
                popup.SetStars(3);
                services_.store.SetInt(starsKey, 3);
            } else if (score >= level.score2) {
                popup.SetStars(2);
                if (old <= 2) {
                    services_.store.SetInt(starsKey, 2);
                }
            } else if (score >= level.score1) {
                popup.SetStars(1);
                if (old <= 1) {
                    services_.store.SetInt(starsKey, 1);
                }
            } else {
                popup.SetStars(0);
            }
            popup.SetLevel(level.id);
            const std::string scoreKey = StoredKeys::LevelScoreKey(level.id);
            if (score > services_.store.GetInt(scoreKey)) {
                services_.store.SetInt(scoreKey, score);
            }
            popup.SetScore(score);
            popup.SetGoals(gameUi ? gameUi->goalGroup : nullptr);
        });
}

void GameScene::OpenLosePopup() {
    // The life goes here and not in the callers, so OnLoss and StopWaitingForOpponent cost one
    // each; calling this twice for one loss would take two.
    if (PuzzleMatchManager::instance) {
        PuzzleMatchManager::instance->livesSystem.RemoveLife();
    }
    OpenPopup<Popups::LosePopup>(
        Core::PopupPath<Popups::LosePopup>(), [this](Popups::LosePopup& popup) {
            popup.SetLevel(level.id);
            popup.SetScore(gameBoard ? gameBoard->LocalGameState.score : 0);
            popup.SetGoals(gameUi ? gameUi->goalGroup : nullptr);
            if (!services_.room.IsOfflineMode()) {
                popup.SetRetryButtonActivate(false);
            }
        });
}

void GameScene::OpenNoMovesOrTimePopup() {
    OpenPopup<Popups::NoMovesOrTimePopup>(
        Core::PopupPath<Popups::NoMovesOrTimePopup>(),
        [this](Popups::NoMovesOrTimePopup& popup) { popup.SetGameScene(*this); });
}

} // namespace Tessel::Game::Scenes
