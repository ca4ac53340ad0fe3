/*
 * Wires one client's engine, scenes, pop-ups and room layer together, then offers touches and a
 * reading of the level's end on top of them. Loading the level scene runs the builder registered
 * here, which sets the scene pointer that the end check reads and that the touches reach through
 * the board.
 */
#include "play_client.h"

#include "game/common/event_types.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/level_popups.h"
#include "game/popups/no_moves_or_time_popup.h"

namespace Tessel::Lab {

using namespace Game::Common;

PlayClient::PlayClient(std::string name, const std::filesystem::path& assetsRoot,
                       Platform::RoomLayer& room)
    : name_(std::move(name)), resources_(assetsRoot), room_(room),
      sprites_(Core::LoadSpriteCatalogue(resources_)), services_{engine_,    scenes_,    popups_,
                                                                 resources_, sprites_,   store_,
                                                                 device_,    analytics_, room_},
      scenes_(engine_) {
    engine_.SetPresentation(Core::Presentation::Hidden); // nothing draws the scenes
    engine_.SetSoundPlayer(&sounds_);
    Game::Popups::RegisterLevelPopups(popups_, services_);
    // One process holds one player-data manager: the clients of a duel share the first one.
    PuzzleMatchManager::Create(scenes_.PersistentRoot(),
                               PuzzleMatchManagerTemplate{resources_, store_, device_});
    scenes_.RegisterScene(std::string(Game::Scenes::GameScene::SCENE_NAME),
                          [this](Core::Node& root) {
                              scene_ = &Game::Scenes::GameScene::Build(root, services_);
                              // The preset is read when the scene is built, so it has to be set
                              // before the level loads; without one the scene gets null.
                              scene_->levelPreset = preset_ ? &*preset_ : nullptr;
                              scene_->onComplimentShown.AddListener(
                                  [this](ComplimentType type) { compliments_.push_back(type); });
                          });
    room_.SetSceneLoader([this](std::string_view sceneName) { scenes_.LoadScene(sceneName); });
}

PlayClient::~PlayClient() {
    // The scene manager is destroyed before the room layer, so the loader that captures this
    // client is cleared first.
    room_.SetSceneLoader({});
}

std::string PlayClient::AnnouncedEnd() {
    const Core::Popup* current = scene_ ? scene_->CurrentPopup() : nullptr;
    if (room_.raisedEvents.empty() ||
        dynamic_cast<const Game::Popups::NoMovesOrTimePopup*>(current)) {
        return {};
    }
    // Only the last raised event counts, and one other than EndGameVictory reads as a loss.
    return room_.raisedEvents.back() == Game::Common::EventTypes::EndGameVictory ? "victory"
                                                                                 : "loss";
}

void PlayClient::Drag(int from, int to, const std::function<void()>& frame) {
    // Without a board the touch is dropped and `frame` is not called, so no frame passes.
    if (const GameBoard* board = Board()) {
        DragAcross(engine_, board->GetTilePositions(), from, to, frame);
    }
}

void PlayClient::Tap(int cell, const std::function<void()>& frame) {
    if (const GameBoard* board = Board()) {
        TapCell(engine_, board->GetTilePositions(), cell, frame);
    }
}

} // namespace Tessel::Lab
