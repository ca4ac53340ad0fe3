#include "board_rig.h"

#include "game/common/board_templates.h"
#include "game/common/string_serializer_utils.h"

namespace Tessel::Lab {

using namespace Game::Common;

BoardRig::BoardRig(std::filesystem::path assetsRoot)
    : resources_(std::move(assetsRoot)),
      scene_(std::make_unique<Core::Node>(engine_, "GameScene")) {
    Core::Node& boardNode = scene_->CreateChild("GameBoard");
    board_ = &boardNode.AddComponent<GameBoard>(engine_, resources_, room_,
                                                static_cast<BoosterStock&>(*this));
    board_->gameScene = static_cast<GameBoardScene*>(this);
    board_->gameUi = &display_;
    board_->boosterBar = static_cast<GameBoardBoosterBar*>(this);
    board_->tilePool = &CreateTilePool(*scene_);
    board_->fxPool = &CreateFxPool(*scene_);
    board_->boardCenter = &scene_->CreateChild("BoardCenter");
    engine_.SetSoundPlayer(&sounds_);
    room_.SetBoard(board_);
    board_->InitializeObjectPools();
    board_->LoadGameConfig();
}

BoardRig::~BoardRig() = default;

void BoardRig::SetLevel(const Level& level, int seed) {
    board_->lastActionPlayer = room_.LocalPlayer();
    board_->SetLevel(StringSerializerUtils::Serialize(level), seed);
}

void OfflineRoom::SendBoardMove(BoardMove move, int idxSelectedTile, int idxOtherTile) {
    sent.push_back(move);
    if (move == BoardMove::PerformNormalMove) {
        board_->PerformNormalMove(idxSelectedTile, idxOtherTile, player_);
    } else {
        board_->PerformComboMove(idxSelectedTile, idxOtherTile, player_);
    }
}

void BoardRig::StartPlay() {
    board_->StartHintSequence();
}

void BoardRig::Frame(double seconds) {
    board_->HandleInput();
    engine_.Step(Core::SecondsToMicroseconds(seconds));
}

namespace {

// The screen point that shows a world point, through the main camera.
Core::Vector3 WorldToScreen(const Core::Engine& engine, Core::Vector3 world) {
    const float pixelsPerUnit =
        static_cast<float>(engine.screen.height) / (2.0f * engine.mainCamera.orthographicSize);
    return {(world.x - engine.mainCamera.position.x) * pixelsPerUnit +
                0.5f * static_cast<float>(engine.screen.width),
            (world.y - engine.mainCamera.position.y) * pixelsPerUnit +
                0.5f * static_cast<float>(engine.screen.height),
            0.0f};
}

} // namespace

void BoardRig::Drag(int from, int to) {
    Core::TouchState& touch = engine_.touch;
    const auto& positions = board_->tilePositions;
    touch = {};
    touch.pressed = true;
    touch.held = true;
    touch.screenPosition = WorldToScreen(engine_, positions[static_cast<std::size_t>(from)]);
    Frame();
    touch.held = true;
    touch.screenPosition = WorldToScreen(engine_, positions[static_cast<std::size_t>(to)]);
    Frame();
    touch.held = false;
    touch.released = true;
    Frame();
}

} // namespace Tessel::Lab
