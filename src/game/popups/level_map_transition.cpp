#include "game/popups/level_map_transition.h"

#include "core/scene_transition.h"
#include "game/common/game_services.h"
#include "platform/room_layer.h"

#include <string>

namespace Tessel::Game::Popups {

Core::SceneTransition& AddLevelMapTransition(Core::Node& popupRoot,
                                             const Common::GameServices& services) {
    Core::SceneTransition& transition = popupRoot.Attach<Core::SceneTransition>(
        services.scenes, [&room = services.room] { return room.IsOfflineMode(); });
    transition.scene = std::string(LEVEL_MAP_SCENE);
    return transition;
}

} // namespace Tessel::Game::Popups
