#include "game/scenes/game_scene.h"

#include "core/alert_popup.h"
#include "core/animated_button.h"
#include "core/canvas.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "core/rect_layout.h"
#include "core/resource_error.h"
#include "core/scene_manager.h"
#include "core/sound_catalogue.h"
#include "game/common/board_templates.h"
#include "game/common/goal.h"
#include "game/common/puzzle_match_manager.h"
#include "game/common/stored_keys.h"
#include "game/popups/level_goals_popup.h"
#include "game/popups/regen_level_popup.h"
#include "game/ui/booster_bar.h"
#include "game/ui/compliment_text.h"
#include "game/ui/game_ui.h"
#include "game/ui/girl.h"
#include "game/ui/meta_screen_bars.h"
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

// A name the catalogue lacks is left out without a message, so the result can be shorter than
// BOARD_SOUNDS. A ResourceError from the load passes through to MakeBoard, which catches it.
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
    GameScene& scene = sceneRoot.CreateChild(std::string(SCENE_NAME)).Attach<GameScene>(services);

    Core::Node& canvasObject = sceneRoot.CreateChild("Canvas");
    canvasObject.Attach<Core::Canvas>();
    scene.canvas = &canvasObject;
    scene.gameUi = &UI::GameUi::Build(canvasObject, services.sprites);
    scene.boosterBar = &UI::BoosterBar::Build(canvasObject, services.sprites, scene);
    Core::AnimatedButton& pause = Core::PopupLayout::Button(
        canvasObject, "PauseButton", {440.0f, 880.0f}, {120.0f, 120.0f}, "II");
    // In the top bar's corner on a screen of any height.
    UI::KeepAtEdge(pause.GetNode(), UI::ScreenEdge::Top);
    pause.onClick.AddListener([&scene] { scene.OnPauseButtonPressed(); });
    // Over the bar and the pause button, which it keeps from being pressed in booster mode; the
    // pop-ups open over it.
    scene.BuildBoosterOverlay(canvasObject);

    scene.boardCenter = &sceneRoot.CreateChild("BoardCenter");
    // The board the room layer makes goes here, ahead of the pools, so that it is destroyed
    // before the pieces its cells point to.
    scene.boardParent_ = &sceneRoot.CreateChild("Board");
    // The girl stands behind the board, with her sparkles, and shows only where the board
    // leaves room for her: through its holes and beside it, never through its cells, whose
    // backgrounds let what lies behind them through.
    Core::Node& girl = sceneRoot.AddChild(UI::Girl::Build(services.engine, services.sprites));
    girl.sortingOrder = GIRL_SORTING_ORDER;
    girl.maskInteraction = Core::MaskInteraction::VisibleOutside;
    for (const auto& child : girl.Children()) {
        child->sortingOrder = GIRL_SORTING_ORDER + 1;
        child->maskInteraction = Core::MaskInteraction::VisibleOutside;
    }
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
    // Undoes the registration made in Awake; the room layer would otherwise call a destroyed
    // scene.
    services_.room.RemoveCallbackTarget(*this);
    // The overlay's fades call back into the scene.
    services_.engine.GetTweens().Kill(this);
}

void GameScene::OnCreated() {
    // The other client of a duel hears of the board as soon as the master creates it, which may
    // be before this scene has started.
    services_.room.AddCallbackTarget(*this);
    // The factory stays with the room layer until the next scene sets its own; once this scene
    // has gone it makes nothing.
    services_.room.SetObjectFactory(
        [this, scene = GetNode().Reference()](const Platform::RoomObjectSpawn& spawn)
            -> Platform::RoomObjectHandler* { return scene.Get() ? MakeBoard(spawn) : nullptr; });
}

void GameScene::OnReady() {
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
        node.Attach<GameBoard>(services_.engine, services_.resources, services_.room,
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
        ShowLevelError(error.what());
    }
}

void GameScene::ShowLevelError(std::string_view message) {
    OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                [text = std::string(message)](Core::AlertPopup& alert) {
                                    alert.SetTitle("Error");
                                    alert.SetText(text);
                                });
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
    // From here until it ends the level costs a life if the application goes, even killed.
    if (PuzzleMatchManager* manager = PuzzleMatchManager::instance;
        manager &&
        manager->livesSystem.MarkLevelInPlay(level.id) != Platform::StoreResult::Written) {
        services_.engine.GetLog().Warning("the start of level " + std::to_string(level.id) +
                                          " could not be stored: quitting it will not be settled");
    }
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
    // A booster chosen but not applied is not kept for a replay or a continuation.
    if (boosterMode) {
        DisableBoosterMode();
    }
    if (gameBoard) {
        gameBoard->EndGame();
    }
}

void GameScene::RestartGame() {
    // With gameStarted cleared the board gets no input until StartGame is called again;
    // gameFinished has to go too, or StartGame would return early.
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
    // gameStarted is left as it is, so a running attempt takes input again on the next frame
    // without another StartGame.
    gameFinished = false;
    if (gameBoard) {
        gameBoard->Continue();
    }
}

Core::Sequence GameScene::FrameLoop() {
    for (;;) {
        // The wait comes first, so no step runs in the same call that starts the sequence.
        co_await Core::NextFrame();
        FrameStep();
    }
}

bool GameScene::ReadsInput() const {
    // Out of the room, as while a rejoin is under way, a move would reach no other player.
    return gameStarted && !gameFinished && gameBoard && !gameWaitsForReconnect && !HasOpenPopup() &&
           services_.room.InRoom();
}

bool GameScene::TakesMove() const {
    return ReadsInput() && !boosterMode && gameBoard->IsBoardMine() && gameBoard->IsReadyForInput();
}

void GameScene::FrameStep() {
    if (gameStarted && !gameFinished && gameBoard && gameWaitsForReconnect &&
        disconnectedTimeLeft <= 0) {
        gameBoard->EndLevel();
        EndGame();
        CloseCurrentPopup();
        OpenLosePopup();
        services_.room.LeaveRoom(true);
        return;
    }
    if (!ReadsInput()) {
        return;
    }
    if (boosterMode && currentBoosterButton) {
        if (currentBoosterButton->GetBoosterType() == BoosterType::Switch) {
            gameBoard->HandleSwitchBoosterInput(*currentBoosterButton);
        } else {
            gameBoard->HandleBoosterInput(*currentBoosterButton);
        }
    } else {
        gameBoard->HandleInput();
    }
}

void GameScene::OpenRegenLevelPopup() {
    OpenPopup<Popups::RegenLevelPopup>(Core::PopupPath<Popups::RegenLevelPopup>());
}

void GameScene::OpenSpecialCandiesAwardPopup() {
    OpenPopup<Core::Popup>("Popups/SpecialCandiesAwardPopup");
}

void GameScene::OnPauseButtonPressed() {
    // One button both opens and closes: with a pop-up open, whichever it is, the press closes the
    // current one.
    if (HasOpenPopup()) {
        CloseCurrentPopup();
    } else {
        OpenPopup<Core::Popup>("Popups/InGameSettingsPopup");
    }
}

void GameScene::CloseRoom() {
    if (gameBoard) {
        gameBoard->EndGame();
    }
    OpenLosePopup();
}

void GameScene::ShowComplimentText(ComplimentType type) {
    if (gameFinished || !fxPool || !fxPool->complimentTextPool) {
        return;
    }
    // The compliment pool stands under the canvas, so what it hands out is in screen space.
    Core::Node& compliment = fxPool->complimentTextPool->GetObject();
    if (auto* text = compliment.Find<UI::ComplimentText>()) {
        text->SetComplimentType(type);
    }
    onComplimentShown.Invoke(type);
    if (vibrationsEnabled) {
        services_.device.Vibrate();
    }
}

void MultiplayerGameScene::OnReady() {
    vibrationsEnabled = services_.store.GetInt(StoredKeys::VIBRATION_ENABLED) == 1;
    StartSequence(FrameLoop());
    if (!gameBoard) {
        services_.engine.GetLog().Error("the duel's scene starts without a board");
        return;
    }
    gameBoard->InitializeObjectPools();
    level = gameBoard->GetLevel().Copy();
    OpenPopup<Popups::LevelGoalsPopup>(
        Core::PopupPath<Popups::LevelGoalsPopup>(),
        [this](Popups::LevelGoalsPopup& popup) { popup.SetGoals(level.goals); });
}

} // namespace Tessel::Game::Scenes
