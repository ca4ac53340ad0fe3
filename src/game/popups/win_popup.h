// The pop-up of a won level: the end-of-level pop-up with the stars earned.
#pragma once

#include "core/node.h"
#include "game/popups/end_game_popup.h"

#include <memory>
#include <string_view>

namespace Tessel::Core {
class Engine;
class Image;
class ParticleSystem;
class PopupRegistry;
} // namespace Tessel::Core

namespace Tessel::Game::Popups {

class WinPopup final : public EndGamePopup {
public:
    static constexpr std::string_view CLASS_NAME = "WinPopup";

    using EndGamePopup::EndGamePopup;

    Core::Image* star1 = nullptr;
    Core::Image* star2 = nullptr;
    Core::Image* star3 = nullptr;
    Core::ParticleSystem* star1Particles = nullptr;
    Core::ParticleSystem* star1WhiteParticles = nullptr;
    Core::ParticleSystem* star2Particles = nullptr;
    Core::ParticleSystem* star2WhiteParticles = nullptr;
    Core::ParticleSystem* star3Particles = nullptr;
    Core::ParticleSystem* star3WhiteParticles = nullptr;
    Core::Sprite disabledStarSprite;

    // `stars` (0 to 3) earned: the stars above it show disabledStarSprite and the particles of
    // the first star not earned are switched off.
    void SetStars(int stars);

    // A plain layout: the shared end-of-level parts under three stars with their particles.
    static std::unique_ptr<Core::Node> Build(Core::Engine& engine,
                                             const Common::GameServices& services);
    static void Register(Core::PopupRegistry& registry, const Common::GameServices& services);
};

} // namespace Tessel::Game::Popups
