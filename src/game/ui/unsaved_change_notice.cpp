/*
 * The scene-manager overload searches below the current scene root and hands the first scene found
 * to the other overload, which opens the alert.
 */
#include "game/ui/unsaved_change_notice.h"

#include "core/alert_popup.h"
#include "core/base_scene.h"
#include "core/popup_registry.h"
#include "core/scene_manager.h"

#include <vector>

namespace Tessel::Game::UI {

void ShowUnsavedChange(Core::BaseScene* scene, std::string_view text) {
    if (!scene) {
        return;
    }
    // The callback holds a view, so the characters behind text must still exist when it runs.
    scene->OpenPopup<Core::AlertPopup>(Core::PopupPath<Core::AlertPopup>(),
                                       [text](Core::AlertPopup& alert) {
                                           alert.SetTitle(UNSAVED_CHANGE_TITLE);
                                           alert.SetText(text);
                                       });
}

void ShowUnsavedChange(Core::SceneManager& scenes, std::string_view text) {
    std::vector<Core::BaseScene*> found;
    if (Core::Node* root = scenes.CurrentSceneRoot()) {
        root->FindAllBelow(found);
    }
    // Without a root or a scene below it, null is passed on and no alert opens.
    ShowUnsavedChange(found.empty() ? nullptr : found.front(), text);
}

} // namespace Tessel::Game::UI
