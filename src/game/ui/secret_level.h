// A hidden shortcut on a decoration of the level map: pressed one time more than it asks for, it
// opens the start pop-up of its level, whatever the player's progress and lives.
#pragma once

#include "core/node.h"

#include <memory>

namespace Tessel::Core {
class BaseScene;
}

namespace Tessel::Game::UI {

class SecretLevel final : public Core::Attachment {
public:
    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    Core::BaseScene* scene = nullptr; // the owning scene, which opens the pop-up
    int numLevel = 0;
    int numberOfClicksRequired = 0;
    int currentClicks = 0; // 0 when the scene is shown; never stored

    // Counts the press and logs it; the press after numberOfClicksRequired starts the count
    // again and opens the level's start pop-up.
    void OnSecretLevelPressed();
};

} // namespace Tessel::Game::UI
