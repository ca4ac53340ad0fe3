// What the level map's buttons and its secret shortcut ask of the pop-up that previews a level
// before it is played. The start pop-up implements it; the map opens that pop-up by its path.
#pragma once

#include <string_view>

namespace Tessel::Game::UI {

inline constexpr std::string_view START_GAME_POPUP = "Popups/StartGamePopup";
// The object of the level map's scene controller; buttons act only while it exists.
inline constexpr std::string_view LEVEL_SCENE_OBJECT = "LevelScene";

class LevelPreview {
public:
    // Shows the level of that number: its stars so far and its goals.
    virtual void LoadLevelData(int levelNum) = 0;

protected:
    ~LevelPreview() = default;
};

} // namespace Tessel::Game::UI
