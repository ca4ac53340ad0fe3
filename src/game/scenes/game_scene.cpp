#include "game/scenes/game_scene.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/number_text.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/resource_error.h"
#include "core/scene_manager.h"
#include "core/sound_catalogue.h"
#include "game/common/board_templates.h"
#include "game/common/goal.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/disconnected_popup.h"
#include "game/popups/level_goals_popup.h"
#include "game/popups/lose_popup.h"
#include "game/popups/no_moves_or_time_popup.h"
#include "game/popups/win_popup.h"
#include "game/ui/compliment_text.h"
#include "game/ui/game_ui.h"
#include "game/ui/girl.h"
#include "platform/analytics.h"
#include "platform/device.h"
#include "platform/key_value_store.h"

#include <array>

namespace Tessel::Game::Scenes {

using namespace Common;

namespace {

// The clips the board plays, registered while a board exists.
constexpr std::array<std::string_view, 15> BOARD_SOUNDS{
    "BoosterAward",           "CandyFalling", "CandyMatch", "CandyWrap", "ChangeTurn", "Chocolate",
    "ChocolateExpand",        "Collectable",  "ColorBomb",  "Error",     "Honey",      "Ice",
    "LineVerticalHorizontal", "Marshmallow",  "Syrup"};

std::vector<Platform::AudioClip> BoardSounds(const Core::Resources& resources) {
    const Core::SoundCatalogue catalogue = Core::LoadSoundCatalogue(resources);
    std::vector<Platform::AudioClip> clips;
    for (std::string_view name : BOARD_SOUNDS) {
        if (const Core::SoundClipRecord* record = catalogue.Find(name)) {
            clips.push_back(record->ToClip());
        }
    }
    return clips;
}

} // namespace

GameScene::GameScene(const GameServices& services)
    : BaseScene(services.popups), services_(services) {}

GameScene& GameScene::Build(Core::Node& sceneRoot, const GameServices& services) {
    GameScene& scene =
        sceneRoot.CreateChild(std::string(SCENE_NAME)).AddComponent<GameScene>(services);

    Core::Node& canvasObject = sceneRoot.CreateChild("Canvas");
    canvasObject.AddComponent<Core::Canvas>();
    scene.canvas = &canvasObject;
    scene.gameUi = &UI::GameUi::Build(canvasObject, services.sprites);
    Core::AnimatedButton& pause = Core::PopupLayout::Button(
        canvasObject, "PauseButton", {440.0f, 880.0f}, {120.0f, 120.0f}, "II");
    pause.onClick.AddListener([&scene] { scene.OnPauseButtonPressed(); });

    scene.boardCenter = &sceneRoot.CreateChild("BoardCenter");
    // The board the room layer makes goes here, ahead of the pools, so that it is destroyed
    // before the pieces its cells point to.
    scene.boardParent_ = &sceneRoot.CreateChild("Board");
    sceneRoot.AddChild(UI::Girl::Build(services.engine, services.sprites));
    scene.tilePool = &CreateTilePool(sceneRoot);
    scene.fxPool =
        &CreateFxPool(sceneRoot, UI::ComplimentText::Build(services.engine, services.sprites));
    // Compliments show on the canvas, over the board.
    Core::Node& compliments = scene.fxPool->complimentTextPool->GetNode();
    canvasObject.AddChild(compliments.GetParent()->DetachChild(compliments));
    return scene;
}

void GameScene::Register(const GameServices& services) {
    services.scenes.RegisterScene(std::string(SCENE_NAME),
                                  [&services](Core::Node& root) { Build(root, services); });
}

GameScene::~GameScene() {
    services_.room.RemoveCallbackTarget(*this);
}

void GameScene::Awake() {
    // The other client of a duel hears of the board as soon as the master creates it, which may
    // be before this scene has started.
    services_.room.AddCallbackTarget(*this);
    // The factory stays with the room layer until the next scene sets its own; once this scene
    // has gone it makes nothing.
    services_.room.SetObjectFactory(
        [this, scene = GetNode().Reference()](const Platform::RoomObjectSpawn& spawn)
            -> Platform::RoomObjectHandler* { return scene.Get() ? MakeBoard(spawn) : nullptr; });
}

void GameScene::Start() {
    vibrationsEnabled = services_.store.GetInt(StoredKeys::VIBRATION_ENABLED) == 1;
    StartSequence(FrameLoop());
    if (services_.room.IsMasterClient()) {
        const Core::Vector3 centre = boardCenter ? boardCenter->Position() : Core::Vector3{};
        services_.room.InstantiateRoomObject(gameBoardTemplate, {centre.x, centre.y, centre.z});
    }
}

Platform::RoomObjectHandler* GameScene::MakeBoard(const Platform::RoomObjectSpawn& spawn) {
    if (spawn.templateName != gameBoardTemplate || !PuzzleMatchManager::instance) {
        services_.engine.GetLog().Error("this scene cannot make the room object \"" +
                                        spawn.templateName + "\"");
        return nullptr;
    }
    Core::Node& parent = boardParent_ ? *boardParent_ : *GetNode().GetParent();
    Core::Node& node = parent.CreateChild(gameBoardTemplate);
    node.SetPosition({spawn.position.x, spawn.position.y, spawn.position.z});
    GameBoard& board =
        node.AddComponent<GameBoard>(services_.engine, services_.resources, services_.room,
                                     PuzzleMatchManager::instance->boostersSystem, spawn.objectId);
    try {
        board.gameSounds = BoardSounds(services_.resources);
    } catch (const Core::ResourceError& error) {
        services_.engine.GetLog().Error(error.what());
    }
    RegisterGameBoard(board);
    board.OnBoardInstantiated();
    return &board;
}

void GameScene::RegisterGameBoard(GameBoard& gameBoardInstance) {
    gameBoard = &gameBoardInstance;
    PopulateGameBoard();
    try {
        gameBoard->InitializeObjectPools();
        gameBoard->LoadGameConfig();
        if (services_.room.IsMasterClient()) {
            gameBoard->InstantiateLevel();
        }
    } catch (const Core::ResourceError& error) {
        services_.engine.GetLog().Error(error.what());
        OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                    [&error](Core::AlertPopup& alert) {
                                        alert.SetTitle("Error");
                                        alert.SetText(error.what());
                                    });
    }
}

void GameScene::PopulateGameBoard() {
    gameBoard->gameScene = this;
    gameBoard->gameUi = gameUi;
    gameBoard->fxPool = fxPool;
    gameBoard->tilePool = tilePool;
    gameBoard->boosterBar = boosterBar;
    gameBoard->boardCenter = boardCenter;
    gameBoard->analytics = &services_.analytics;
    gameBoard->levelPreset = levelPreset;
}

void GameScene::OnLevelInstantiationComplete(const Level& levelData) {
    level = levelData.Copy();
    victoryRaised_ = false;
    OpenPopup<Popups::LevelGoalsPopup>(
        Core::PopupPath<Popups::LevelGoalsPopup>(),
        [this](Popups::LevelGoalsPopup& popup) { popup.SetGoals(level.goals); });
}

void GameScene::StartGame() {
    // A level that ended while its goals were still shown (the opponent gave up waiting) does
    // not start any more.
    if (gameFinished) {
        return;
    }
    gameStarted = true;
    if (gameBoard) {
        gameBoard->StartGame();
    }
}

void GameScene::EndGame() {
    gameFinished = true;
    if (gameBoard) {
        gameBoard->EndGame();
    }
}

void GameScene::RestartGame() {
    gameStarted = false;
    gameFinished = false;
    if (gameBoard) {
        try {
            gameBoard->InstantiateLevel();
        } catch (const Core::ResourceError& error) {
            services_.engine.GetLog().Error(error.what());
        }
    }
}

void GameScene::Continue() {
    gameFinished = false;
    if (gameBoard) {
        gameBoard->Continue();
    }
}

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

Core::Sequence GameScene::FrameLoop() {
    for (;;) {
        co_await Core::NextFrame();
        FrameStep();
    }
}

void GameScene::FrameStep() {
    if (!gameStarted || gameFinished || !gameBoard) {
        return;
    }
    if (gameWaitsForReconnect) {
        if (disconnectedTimeLeft > 0) {
            return;
        }
        EndGame();
        CloseCurrentPopup();
        OpenLosePopup();
        services_.room.LeaveRoom(true);
        return;
    }
    if (!HasOpenPopup()) {
        gameBoard->HandleInput();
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
    if (services_.room.IsOfflineMode()) {
        StartSequence(OpenNoMovesOrTimePopupAsync());
        return;
    }
    EndGame();
    OpenLosePopup();
    services_.room.LeaveRoom(true);
}

void GameScene::LeaveRoomAfterTheEnd() {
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

void GameScene::OpenRegenLevelPopup() {
    OpenPopup<Core::Popup>("Popups/RegenLevelPopup");
}

void GameScene::OpenSpecialCandiesAwardPopup() {
    OpenPopup<Core::Popup>("Popups/SpecialCandiesAwardPopup");
}

void GameScene::OnPauseButtonPressed() {
    if (HasOpenPopup()) {
        CloseCurrentPopup();
    } else {
        OpenPopup<Core::Popup>("Popups/InGameSettingsPopup");
    }
}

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
            if (auto* disconnected = node->GetComponent<Popups::DisconnectedPopup>()) {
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
    EndGame();
    OpenLosePopup();
    services_.room.LeaveRoom(true);
}

void GameScene::CloseRoom() {
    if (gameBoard) {
        gameBoard->EndGame();
    }
    OpenLosePopup();
}

void GameScene::OnApplicationPause(bool paused) {
    if (!paused && !services_.room.IsOfflineMode()) {
        services_.room.ReconnectAndRejoin();
    }
}

void GameScene::ShowComplimentText(ComplimentType type) {
    if (gameFinished || !fxPool || !fxPool->complimentTextPool) {
        return;
    }
    // The compliment pool stands under the canvas, so what it hands out is in screen space.
    Core::Node& compliment = fxPool->complimentTextPool->GetObject();
    if (auto* text = compliment.GetComponent<UI::ComplimentText>()) {
        text->SetComplimentType(type);
    }
    onComplimentShown.Invoke(type);
    if (vibrationsEnabled) {
        services_.device.Vibrate();
    }
}

void MultiplayerGameScene::Start() {
    vibrationsEnabled = services_.store.GetInt(StoredKeys::VIBRATION_ENABLED) == 1;
    StartSequence(FrameLoop());
    if (!gameBoard) {
        services_.engine.GetLog().Error("the duel's scene starts without a board");
        return;
    }
    gameBoard->InitializeObjectPools();
    level = gameBoard->level.Copy();
    OpenPopup<Popups::LevelGoalsPopup>(
        Core::PopupPath<Popups::LevelGoalsPopup>(),
        [this](Popups::LevelGoalsPopup& popup) { popup.SetGoals(level.goals); });
}

} // namespace Tessel::Game::Scenes
