/*
 * Takes the prizes and the base price from the manager's configuration and hands them to a newly
 * opened spin wheel through its SetInfo.
 */
#include "game/popups/spin_wheel_opening.h"

#include "core/base_scene.h"
#include "core/popup_registry.h"
#include "game/common/puzzle_match_manager.h"
#include "game/popups/spin_wheel_popup.h"

namespace Tessel::Game::Popups {

void OpenConfiguredSpinWheel(Core::BaseScene& scene) {
    const Common::PuzzleMatchManager* manager = Common::PuzzleMatchManager::instance;
    if (!manager) {
        return;
    }
    const Common::GameConfiguration& config = manager->gameConfig;
    // The lambda refers to the manager's own configuration; SetInfo copies the prize list into the
    // pop-up.
    scene.OpenPopup<SpinWheelPopup>(Core::PopupPath<SpinWheelPopup>(),
                                    [&config](SpinWheelPopup& popup) {
                                        popup.SetInfo(config.spinWheelItems, config.spinWheelCost);
                                    });
}

} // namespace Tessel::Game::Popups
