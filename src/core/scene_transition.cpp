/*
 * Starts the fade to another scene, asking the redirect for the target anew on every call, and
 * clones the attachment with its redirect and settings.
 */
#include "core/scene_transition.h"

#include "core/transition.h"

namespace Tessel::Core {

std::unique_ptr<Attachment> SceneTransition::Clone() const {
    auto copy = std::make_unique<SceneTransition>(scenes_, redirect_);
    copy->scene = scene;
    copy->duration = duration;
    copy->color = color;
    return copy;
}

void SceneTransition::PerformTransition() {
    Transition::LoadLevel(scenes_, redirect_ ? redirect_(scene) : scene, duration, color);
}

} // namespace Tessel::Core
