/*
 * Builds the character with its sparkles as a child node and starts those sparkles on request.
 * Build hands the particle system straight to the attachment, while a clone starts without one and
 * finds it in its own subtree at the first PlayParticles, which keeps the result for later calls.
 */
#include "game/ui/girl.h"

#include "core/sprite_catalogue.h"

#include <string>
#include <vector>

namespace Tessel::Game::UI {

std::unique_ptr<Core::Node> Girl::Build(Core::Engine& engine,
                                        const Core::SpriteCatalogue& sprites) {
    // A name the catalogue cannot supply still yields a sprite that carries just that name.
    auto worldSprite = [&](std::string_view name) {
        return sprites.LoadSprite(name).value_or(Core::Sprite{std::string(name)});
    };
    auto root = std::make_unique<Core::Node>(engine, "Girl");
    root->sprite = worldSprite("Game/Girl");
    Core::Node& sparkles = root->CreateChild("Particles");
    sparkles.sprite = worldSprite("Game/GirlSparkles");
    sparkles.sortingOrder = 1; // over the character
    Girl& girl = root->Attach<Girl>();
    girl.particles = &sparkles.Attach<Core::ParticleSystem>();
    return root;
}

std::unique_ptr<Core::Attachment> Girl::Clone() const {
    return std::make_unique<Girl>();
}

void Girl::PlayParticles() {
    if (!particles) {
        std::vector<Core::ParticleSystem*> found;
        GetNode().FindAllBelow(found);
        particles = found.empty() ? nullptr : found.front();
    }
    if (particles) {
        particles->Play();
    }
}

} // namespace Tessel::Game::UI
