// The way back from a level to the level map: a scene transition to "LevelScene" that asks the
// room layer, when it starts, whether play is offline, so that leaving a duel ends in the duel
// lobby instead.
#pragma once

#include <string_view>

namespace Tessel::Core {
class Node;
class SceneTransition;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

inline constexpr std::string_view LEVEL_MAP_SCENE = "LevelScene";
inline constexpr std::string_view DUEL_LOBBY_SCENE = "MultiplayerScene";

// Adds the transition to `popupRoot`; the services must outlive it.
Core::SceneTransition& AddLevelMapTransition(Core::Node& popupRoot,
                                             const Common::GameServices& services);

} // namespace Tessel::Game::Popups
