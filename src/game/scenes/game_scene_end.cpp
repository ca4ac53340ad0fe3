// The end of a level on this client: the master's decision, the two end events and the pop-ups
// that follow them, with progress, stars and best score stored.
#include "core/popup_registry.h"
#include "game/common/event_types.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/lose_popup.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/win_popup.h"
#include "game/scenes/game_scene.h"
#include "game/ui/game_ui.h"
#include "game/ui/unsaved_change_notice.h"
#include "platform/analytics.h"
#include "platform/key_value_store.h"

#include <utility>

namespace Tessel::Game::Scenes {

using namespace Common;

void GameScene::CheckEndGame() {
    if (gameFinished || !services_.room.IsMasterClient() || !gameBoard) {
        return;
    }
    const bool completed = gameBoard->IsGoalCompleted();
    if (gameBoard->GetCurrentLimit() == 0) {
        EndGame();
    }
    if (completed) {
        // In a duel the victory comes back only after a round trip; a gravity pass ending in
        // between must not announce it again.
        if (!victoryRaised_) {
            victoryRaised_ = true;
            services_.room.RaiseEvent(EventTypes::EndGameVictory);
        }
    } else if (gameFinished) {
        services_.room.RaiseEvent(EventTypes::EndGameLoss);
    }
}

void GameScene::OnEvent(std::uint8_t code, const Platform::RoomPlayer& sender) {
    if (code != EventTypes::EndGameVictory && code != EventTypes::EndGameLoss) {
        return;
    }
    const std::optional<Platform::RoomPlayer> master = services_.room.MasterClient();
    if (!master || master->userId != sender.userId) {
        services_.engine.GetLog().Warning("the end of the level refused: " + sender.userId +
                                          " is not the master client");
        return;
    }
    if (!gameBoard) {
        return;
    }
    // The end has its place among the board's messages; from here every copy refuses them.
    gameBoard->EndLevel();
    if (code == EventTypes::EndGameVictory) {
        OnVictory();
    } else {
        OnLoss();
    }
}

void GameScene::OnVictory() {
    const int score = gameBoard->GetLocalGameState().score;
    services_.analytics.Report({Platform::AnalyticsEventType::LevelComplete,
                                std::to_string(level.id),
                                {{"score", std::to_string(score)},
                                 {"moves_left", std::to_string(gameBoard->GetCurrentLimit())}}});
    EndGame();

    // The level opened next and the end of the level in play are one change.
    const int nextLevel = std::max(services_.store.GetInt(StoredKeys::NEXT_LEVEL), 1);
    PuzzleMatchManager* manager = PuzzleMatchManager::instance;
    Platform::StoreTransaction won(services_.store);
    const bool unlocks = nextLevel == level.id;
    if (unlocks) {
        won.SetInt(StoredKeys::NEXT_LEVEL, level.id + 1);
    }
    if (manager) {
        manager->livesSystem.EndLevelInPlay(won);
    }
    const bool stored = won.Commit() == Platform::StoreResult::Written;
    progressUnsaved_ = !stored;
    if (manager) {
        manager->unlockedNextLevel = unlocks && stored;
    }

    if (level.limitType == LimitType::Moves && level.awardSpecialCandies &&
        gameBoard->GetCurrentLimit() > 0) {
        gameBoard->AwardSpecialCandies();
    } else {
        StartSequence(OpenWinPopupAsync());
    }
    LeaveRoomAfterTheEnd();
}

void GameScene::OnLoss() {
    services_.analytics.Report({Platform::AnalyticsEventType::LevelFail,
                                std::to_string(level.id),
                                {{"score", std::to_string(gameBoard->GetLocalGameState().score)}}});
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
            // The stars and the best score are one change.
            Platform::StoreTransaction result(services_.store);
            const std::string starsKey = StoredKeys::LevelStarsKey(level.id);
            const int old = result.GetInt(starsKey);
            const int score = gameBoard->GetLocalGameState().score;
            if (score >= level.score3) {
                popup.SetStars(3);
                result.SetInt(starsKey, 3);
            } else if (score >= level.score2) {
                popup.SetStars(2);
                if (old <= 2) {
                    result.SetInt(starsKey, 2);
                }
            } else if (score >= level.score1) {
                popup.SetStars(1);
                if (old <= 1) {
                    result.SetInt(starsKey, 1);
                }
            } else {
                popup.SetStars(0);
            }
            popup.SetLevel(level.id);
            const std::string scoreKey = StoredKeys::LevelScoreKey(level.id);
            if (score > result.GetInt(scoreKey)) {
                result.SetInt(scoreKey, score);
            }
            popup.SetScore(score);
            popup.SetGoals(gameUi ? gameUi->goalGroup : nullptr);
            popup.SetScoreGoal(level.goals);
            if (result.Commit() != Platform::StoreResult::Written) {
                progressUnsaved_ = true;
            }
        });
    // The win is shown as played; the player is told that it was not kept.
    if (std::exchange(progressUnsaved_, false)) {
        UI::ShowUnsavedChange(this, UI::UNSAVED_PROGRESS_TEXT);
    }
}

void GameScene::OpenLosePopup() {
    // A life that cannot be stored as taken leaves the level marked as in play, and the next
    // start takes it; the store has said why.
    if (PuzzleMatchManager::instance) {
        static_cast<void>(PuzzleMatchManager::instance->livesSystem.RemoveLifeForLevel());
    }
    OpenPopup<Popups::LosePopup>(
        Core::PopupPath<Popups::LosePopup>(), [this](Popups::LosePopup& popup) {
            popup.SetLevel(level.id);
            popup.SetScore(gameBoard ? gameBoard->GetLocalGameState().score : 0);
            popup.SetGoals(gameUi ? gameUi->goalGroup : nullptr);
            popup.SetScoreGoal(level.goals);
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
