#include "game/popups/level_choice.h"

#include "core/popup.h"
#include "core/scene_transition.h"
#include "game/common/puzzle_match_manager.h"

namespace Tessel::Game::Popups {

void ChooseLevelAndLeave(Core::Popup& popup, int numLevel, bool& leaving) {
    // A second tap before the scene has gone would start a second transition.
    if (leaving) {
        return;
    }
    leaving = true;
    if (Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance) {
        manager->lastSelectedLevel = numLevel;
    }
    if (Core::SceneTransition* transition = popup.GetNode().Find<Core::SceneTransition>()) {
        transition->PerformTransition();
    }
}

} // namespace Tessel::Game::Popups
