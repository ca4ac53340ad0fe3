// The character that decorates the game scene, with a sparkle effect that an animation event or
// the scene may start.
#pragma once

#include "core/node.h"

#include <memory>

namespace Tessel::Core {
class Engine;
struct SpriteCatalogue;
} // namespace Tessel::Core

namespace Tessel::Game::UI {

class Girl final : public Core::Attachment {
public:
    // The first particle effect of the character's own subtree unless set otherwise.
    Core::ParticleSystem* particles = nullptr;

    // The character as a sprite of the world with its sparkles as a child.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Core::SpriteCatalogue& sprites);

    // A copy plays the particle effect of its own subtree.
    std::unique_ptr<Core::Attachment> Clone() const override;

    void PlayParticles();
};

} // namespace Tessel::Game::UI
