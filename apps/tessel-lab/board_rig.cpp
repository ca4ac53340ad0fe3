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
    board_->InitializeObjectPools();
    board_->LoadGameConfig();
}

BoardRig::~BoardRig() = default;

void BoardRig::SetLevel(const Level& level, int seed) {
    board_->lastActionPlayer = room_.LocalPlayer();
    board_->SetLevel(StringSerializerUtils::Serialize(level), seed);
}

} // namespace Tessel::Lab
