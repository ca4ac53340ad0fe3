// The attachment on a button or pop-up that leads to another scene, with a fade. Every way back
// to the level map from a duel ends in the duel lobby instead: while the room layer is online,
// a target of "LevelScene" becomes "MultiplayerScene".
#pragma once

#include "core/geometry.h"
#include "core/node.h"

#include <functional>
#include <string>

namespace Tessel::Core {

class SceneManager;

class SceneTransition final : public Attachment {
public:
    // Whether the room layer is in offline mode (single-player); without one the game is
    // offline.
    using OfflineModeQuery = std::function<bool()>;

    explicit SceneTransition(SceneManager& scenes, OfflineModeQuery isOfflineMode = {})
        : scenes_(scenes), isOfflineMode_(std::move(isOfflineMode)) {}

    std::string scene = "<Insert scene name>";
    double duration = 1.0;               // seconds
    Color color{0.0f, 0.0f, 0.0f, 1.0f}; // the fade colour

    std::unique_ptr<Attachment> Clone() const override;

    void PerformTransition();

private:
    SceneManager& scenes_;
    OfflineModeQuery isOfflineMode_;
};

} // namespace Tessel::Core
