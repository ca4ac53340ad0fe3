// The preview of the duel, opened from the lobby's level button: the duel's goal, a hundred green
// pieces, and a play button.
#pragma once

#include "core/json_record.h"
#include "core/popup.h"
#include "core/rect_layout.h"
#include "game/common/goal.h"
#include "game/common/level.h"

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

class StartMultiplayerGamePopup final : public Core::Popup {
public:
    static constexpr std::string_view CLASS_NAME = "StartMultiplayerGamePopup";
    // Where the play button leads: back into the lobby, whose room buttons start a duel.
    static constexpr std::string_view TRANSITION_SCENE = "MultiplayerScene";
    static constexpr Common::CandyColor GOAL_COLOR = Common::CandyColor::Green;
    static constexpr int GOAL_AMOUNT = 100;

    Core::Text* levelText = nullptr;
    Core::Sprite enabledStarSprite;
    // One goal entry, kept inactive outside the goal group; the goal gets a copy of it.
    Core::Node* goalTemplate = nullptr;
    Core::Node* goalGroup = nullptr;
    Core::Node* scoreGoalGroup = nullptr;
    Core::Text* scoreGoalAmountText = nullptr;
    Core::Node* scoreGoalOnlyItem = nullptr;
    Core::Text* scoreGoalOnlyItemText = nullptr;
    Core::AnimatedButton* playButton = nullptr;
    Core::Vector2 playButtonPositionScore;
    Core::Vector2 playButtonPositionNoScore;
    int numLevel = 0;

    // Shows the duel: level 1's number, one goal entry of GOAL_AMOUNT green pieces and no score
    // to reach, the play button where no score item stands beside it.
    void LoadLevelData();
    // Remembers the level as the one chosen and performs the pop-up's transition; once only.
    void OnPlayButtonPressed();
    void OnCloseButtonPressed();

    // A plain layout: a centred box with the title, the goal group, both score items, the goal
    // entry template, the play and close buttons and the scene transition.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);

private:
    Core::FamilyList<Common::Goal> goals_; // what the goal entries show
    bool leaving_ = false;
};

} // namespace Tessel::Game::Popups
