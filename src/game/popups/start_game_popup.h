// The preview of a level before it is played, opened from the level map: the level's number, the
// stars earned so far, its goals and the score to reach, and a play button that leads to the
// level scene.
#pragma once

#include "core/popup.h"
#include "core/rect_layout.h"
#include "game/common/level.h"
#include "game/ui/level_preview.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class AnimatedButton;
class Engine;
class Image;
class Node;
class PopupRegistry;
class Text;
} // namespace Tessel::Core

namespace Tessel::Game::Common {
struct GameServices;
}

namespace Tessel::Game::Popups {

class StartGamePopup final : public Core::Popup, public UI::LevelPreview {
public:
    static constexpr std::string_view CLASS_NAME = "StartGamePopup";
    static constexpr std::string_view GAME_SCENE = "GameScene";

    explicit StartGamePopup(const Common::GameServices& services) : services_(services) {}

    Core::Text* levelText = nullptr;
    Core::Sprite enabledStarSprite;
    Core::Image* star1Image = nullptr;
    Core::Image* star2Image = nullptr;
    Core::Image* star3Image = nullptr;
    // One goal entry, kept inactive outside the goal group; each goal gets a copy of it.
    Core::Node* goalTemplate = nullptr;
    Core::Node* goalGroup = nullptr;
    Core::Node* scoreGoalGroup = nullptr;
    Core::Text* scoreGoalAmountText = nullptr;
    Core::Node* scoreGoalOnlyItem = nullptr;
    Core::Text* scoreGoalOnlyItemText = nullptr;
    Core::AnimatedButton* playButton = nullptr;
    Core::Vector2 playButtonPositionScore;   // beside the score to reach
    Core::Vector2 playButtonPositionNoScore; // where no score item stands beside it
    int numLevel = 0;

    // Reads the level file "Levels/" + levelNum and shows the level. A file that does not read
    // closes the pop-up and shows the error in an alert instead.
    void LoadLevelData(int levelNum) override;
    // Remembers the level as the one chosen and leads to the level scene; once only.
    void OnPlayButtonPressed();
    void OnCloseButtonPressed();

    // The level shown; its goals are the ones the goal entries point at.
    const Common::Level& ShownLevel() const { return level_; }

    // A plain layout: a centred box with the level's title, three stars, the goal group, both
    // score items, the goal entry template, a play button, a close button and the scene
    // transition to the level scene.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    void ShowGoals();

    const Common::GameServices& services_;
    Common::Level level_;
    bool leaving_ = false;
};

} // namespace Tessel::Game::Popups
