/*
 * Counts presses and, once the count passes a threshold, resets it and asks the scene for the
 * level's pop-up.
 */
#include "game/ui/secret_level.h"

#include "core/base_scene.h"
#include "core/engine.h"
#include "core/log.h"
#include "game/ui/level_preview.h"

#include <string>

namespace Tessel::Game::UI {

void SecretLevel::OnSecretLevelPressed() {
    ++currentClicks;
    GetNode().GetEngine().GetLog().Debug("Clicking " + std::to_string(currentClicks) + "...");
    // With numberOfClicksRequired at 3, presses one to three return here and the fourth goes on;
    // with 0, each press does.
    if (currentClicks <= numberOfClicksRequired) {
        return;
    }
    currentClicks = 0;
    if (scene) {
        const int level = numLevel;
        scene->OpenPopup<LevelPreview>(
            START_GAME_POPUP, [level](LevelPreview& popup) { popup.LoadLevelData(level); });
    }
}

} // namespace Tessel::Game::UI
