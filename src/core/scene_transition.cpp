#include "core/scene_transition.h"

#include "core/transition.h"

namespace Tessel::Core {

std::unique_ptr<Attachment> SceneTransition::Clone() const {
    auto copy = std::make_unique<SceneTransition>(scenes_, isOfflineMode_);
    copy->scene = scene;
    copy->duration = duration;
    copy->color = color;
    return copy;
}

void SceneTransition::PerformTransition() {
    std::string target = scene;
    if (target == "LevelScene" && isOfflineMode_ && !isOfflineMode_()) {
        target = "MultiplayerScene";
    }
    Transition::LoadLevel(scenes_, target, duration, color);
}

} // namespace Tessel::Core
