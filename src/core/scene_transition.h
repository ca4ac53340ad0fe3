// The attachment on a button or pop-up that leads to another scene, with a fade. The game may
// give it a redirect, which names the scene actually loaded for a target at the moment the
// transition starts (so that a way back to one screen can end at another while a duel is on).
#pragma once

#include "core/geometry.h"
#include "core/node.h"

#include <functional>
#include <string>

namespace Tessel::Core {

class SceneManager;

class SceneTransition final : public Attachment {
public:
    // The scene to load for a target; without one the target itself is loaded.
    using Redirect = std::function<std::string(const std::string& target)>;

    explicit SceneTransition(SceneManager& scenes, Redirect redirect = {})
        : scenes_(scenes), redirect_(std::move(redirect)) {}

    std::string scene = "<Insert scene name>";
    double duration = 1.0;               // seconds
    Color color{0.0f, 0.0f, 0.0f, 1.0f}; // the fade colour

    std::unique_ptr<Attachment> Clone() const override;

    void PerformTransition();

private:
    SceneManager& scenes_;
    Redirect redirect_;
};

} // namespace Tessel::Core
