/*
 * Builds a board that runs without a screen and feeds it touches and time. The constructor joins
 * engine, offline room, board and recorder; after that a level is set, and each Frame lets the
 * board read the touch before the engine steps. Room messages pass through the recorder on their
 * way to the board. TapCell and DragAcross only write touches and call back for each frame, so
 * they also work on an engine outside the rig.
 */
#include "board_rig.h"

#include "game/common/board_templates.h"
#include "game/common/string_serializer_utils.h"

namespace Tessel::Lab {

using namespace Game::Common;

BoardRig::BoardRig(std::filesystem::path assetsRoot)
    : resources_(std::move(assetsRoot)),
      scene_(std::make_unique<Core::Node>(engine_, "GameScene")) {
    engine_.SetPresentation(Core::Presentation::Hidden); // nothing draws the board
    // Room for the most compliments one move shows (good, super, yummy), so that a caller that
    // forgets them after every move never grows the list.
    compliments_.reserve(COMPLIMENTS_A_MOVE);
    // The board belongs to a node under scene_, and board_ merely points at it. The room is given
    // the recorder as handler instead of the board, which is how the recorder gets to see messages
    // first.
    room_.SetObjectFactory([this](const Platform::RoomObjectSpawn& spawn) {
        Core::Node& boardNode = scene_->CreateChild(spawn.templateName);
        board_ = &boardNode.Attach<GameBoard>(engine_, resources_, room_,
                                              static_cast<BoosterStock&>(*this), spawn.objectId);
        recorder_.SetBoard(board_);
        return &recorder_;
    });
    room_.SetOfflineMode(true);
    room_.CreateRoom("null", {});
    // This call runs the factory above, which therefore has to be set by now. Until it returns
    // board_ is null, so the links below can only follow it.
    room_.InstantiateRoomObject("GameBoard", {});
    board_->gameScene = static_cast<GameBoardScene*>(this);
    board_->gameUi = &display_;
    board_->boosterBar = static_cast<GameBoardBoosterBar*>(this);
    board_->tilePool = &CreateTilePool(*scene_);
    board_->fxPool = &CreateFxPool(*scene_);
    board_->boardCenter = &scene_->CreateChild("BoardCenter");
    engine_.SetSoundPlayer(&sounds_);
    board_->InitializeObjectPools();
    board_->LoadGameConfig();
}

BoardRig::~BoardRig() = default;

void BoardRig::SetLevel(const Level& level, int seed) {
    SetLevel(StringSerializerUtils::Serialize(level), seed);
}

void BoardRig::SetLevel(std::string_view levelJson, int seed) {
    board_->RecordActionPlayer(room_.LocalPlayer());
    board_->SetLevel(levelJson, seed);
}

void MoveRecorder::OnRoomMessage(std::string_view name,
                                 std::span<const Platform::RoomArgument> arguments,
                                 const Platform::RoomPlayer& sender) {
    // Only these two moves are noted; other messages are just passed on. A move is already in
    // `sent` while the board handles it.
    for (const BoardMove move : {BoardMove::PerformNormalMove, BoardMove::PerformComboMove}) {
        if (name == BoardMoveName(move)) {
            sent.push_back(move);
        }
    }
    board_->OnRoomMessage(name, arguments, sender);
}

void BoardRig::StartPlay() {
    board_->StartHintSequence();
}

void BoardRig::Frame(double seconds) {
    // Booster input needs both the flag and a button: with the public flag set alone, the board
    // still reads swaps. Leaving booster mode clears only the flag, so an old button pointer is
    // ignored.
    if (!boosterMode || !boosterButton_) {
        board_->HandleInput();
    } else if (boosterButton_->GetBoosterType() == Game::Common::BoosterType::Switch) {
        board_->HandleSwitchBoosterInput(*boosterButton_);
    } else {
        board_->HandleBoosterInput(*boosterButton_);
    }
    engine_.Step(Core::SecondsToMicroseconds(seconds));
}

void BoardRig::Drag(int from, int to) {
    DragAcross(engine_, board_->GetTilePositions(), from, to, [this] { Frame(); });
}

void BoardRig::EnterBoosterMode(Game::Common::GameBoardBoosterButton& button) {
    // Only the pointer is kept, so the button has to outlive its booster mode.
    boosterButton_ = &button;
    boosterMode = true;
    board_->OnBoosterModeEnabled();
}

void BoardRig::PressCell(int cell) {
    // TapCell with an empty frame is used for its screen position alone. It ends with the touch
    // released, so the flags are turned back to a fresh press.
    TapCell(engine_, board_->GetTilePositions(), cell, [] {});
    Core::TouchState& touch = engine_.touch;
    touch.pressed = true;
    touch.held = true;
    touch.released = false;
}

void BoardRig::Tap(int cell) {
    TapCell(engine_, board_->GetTilePositions(), cell, [this] { Frame(); });
}

namespace {

// The screen point that shows a world point, through the main camera.
Core::Vector3 WorldToScreen(const Core::Engine& engine, Core::Vector3 world) {
    // The orthographic size is half the visible height in world units. A screen 1080 by 1920 with
    // size 5 gives 1920 / 10 = 192 pixels a unit, so a point one unit right of the camera lands at
    // x = 192 + 540 = 732.
    const float pixelsPerUnit =
        static_cast<float>(engine.screen.height) / (2.0f * engine.mainCamera.orthographicSize);
    return {(world.x - engine.mainCamera.position.x) * pixelsPerUnit +
                0.5f * static_cast<float>(engine.screen.width),
            (world.y - engine.mainCamera.position.y) * pixelsPerUnit +
                0.5f * static_cast<float>(engine.screen.height),
            0.0f};
}

} // namespace

void TapCell(Core::Engine& engine, const std::vector<Core::Vector3>& cellPositions, int cell,
             const std::function<void()>& frame) {
    Core::TouchState& touch = engine.touch;
    touch = {};
    touch.pressed = true;
    touch.held = true;
    touch.screenPosition = WorldToScreen(engine, cellPositions[static_cast<std::size_t>(cell)]);
    frame();
    touch.held = false;
    touch.released = true;
    frame();
}

void DragAcross(Core::Engine& engine, const std::vector<Core::Vector3>& cellPositions, int from,
                int to, const std::function<void()>& frame) {
    Core::TouchState& touch = engine.touch;
    touch = {};
    touch.pressed = true;
    touch.held = true;
    touch.screenPosition = WorldToScreen(engine, cellPositions[static_cast<std::size_t>(from)]);
    frame();
    touch.held = true;
    // The move gets a frame of its own, so the board sees the finger on `to` while it is still
    // held.
    touch.screenPosition = WorldToScreen(engine, cellPositions[static_cast<std::size_t>(to)]);
    frame();
    touch.held = false;
    touch.released = true;
    frame();
}

} // namespace Tessel::Lab
