/*
 * Gives a pop-up the scene transition that leads out of a level, with a rule that may replace the
 * target scene.
 */
#include "game/popups/level_map_transition.h"

#include "core/scene_transition.h"
#include "game/common/game_services.h"
#include "platform/room_layer.h"

#include <string>

namespace Tessel::Game::Popups {

Core::SceneTransition& AddLevelMapTransition(Core::Node& popupRoot,
                                             const Common::GameServices& services) {
    Core::SceneTransition& transition = popupRoot.Attach<Core::SceneTransition>(
        services.scenes, [&room = services.room](const std::string& target) {
            // Only the level map is redirected: while the room is not offline, "LevelScene"
            // becomes "MultiplayerScene"; another target is returned unchanged.
            const bool toMapDuringDuel = target == LEVEL_MAP_SCENE && !room.IsOfflineMode();
            return toMapDuringDuel ? std::string(DUEL_LOBBY_SCENE) : target;
        });
    transition.scene = std::string(LEVEL_MAP_SCENE);
    return transition;
}

} // namespace Tessel::Game::Popups
