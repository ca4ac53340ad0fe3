/*
 * Builds the won level's pop-up with all three stars lit, then takes away what was not earned.
 * Build therefore comes first and SetStars after it, once the result is known. SetStars only dims
 * and switches off: a later call with a higher count does not light a star again.
 */
#include "game/popups/win_popup.h"

#include "core/graphic.h"
#include "core/popup_layout.h"
#include "core/popup_registry.h"
#include "game/popups/level_popup_layout.h"

#include <array>
#include <string>

namespace Tessel::Game::Popups {

// The count doubles as the index of the first star not earned. With 2 stars, index 2 is the third
// star: it gets the disabled sprite and its two effects go off. With 3, nothing changes.
void WinPopup::SetStars(int stars) {
    const std::array<Core::Image*, 3> images{star1, star2, star3};
    const std::array<std::array<Core::ParticleSystem*, 2>, 3> particles{{
        {star1Particles, star1WhiteParticles},
        {star2Particles, star2WhiteParticles},
        {star3Particles, star3WhiteParticles},
    }};
    for (int star = stars; star < 3; ++star) {
        // A negative count would index before the array; skipping up to 0 makes it dim all three
        // stars.
        if (star < 0) {
            continue;
        }
        if (Core::Image* image = images[static_cast<std::size_t>(star)]) {
            image->SetSprite(disabledStarSprite);
        }
    }
    // With 3 stars there is no unearned star, and index 3 would be past the end of the array.
    if (stars >= 0 && stars < 3) {
        for (Core::ParticleSystem* effect : particles[static_cast<std::size_t>(stars)]) {
            if (effect) {
                effect->GetNode().SetLive(false);
            }
        }
    }
}

std::unique_ptr<Core::Node> WinPopup::Build(Core::Engine& engine,
                                            const Common::GameServices& services) {
    std::unique_ptr<Core::Node> root =
        Core::PopupLayout::Box(engine, "WinPopup", {900.0f, 1400.0f});
    WinPopup& popup = root->Attach<WinPopup>(services);
    BuildSharedParts(*root, popup, services);
    // The stars stand between the level's number and the title, clear of both.
    constexpr float STAR_SIZE = 180.0f; // canvas units
    // The sprite's size is the canvas size divided by 100, so 180 becomes 1.8 each way.
    popup.disabledStarSprite = {std::string(LevelPopupLayout::STAR_DISABLED_SPRITE),
                                STAR_SIZE / 100.0f, STAR_SIZE / 100.0f};

    // These arrays hold the addresses of the pop-up's fields, so that the loop can fill star i and
    // its two effects by index.
    Core::Image** stars[] = {&popup.star1, &popup.star2, &popup.star3};
    Core::ParticleSystem** colourParticles[] = {&popup.star1Particles, &popup.star2Particles,
                                                &popup.star3Particles};
    Core::ParticleSystem** whiteParticles[] = {
        &popup.star1WhiteParticles, &popup.star2WhiteParticles, &popup.star3WhiteParticles};
    for (int i = 0; i < 3; ++i) {
        const std::string number = std::to_string(i + 1);
        // The centres come out at (-240, 340), (0, 380) and (240, 340), with the middle star
        // raised by 40.
        const Core::Vector2 centre{static_cast<float>(i - 1) * 240.0f, i == 1 ? 380.0f : 340.0f};
        Core::Image& star =
            LevelPopupLayout::Picture(*root, "Star" + number, centre, {STAR_SIZE, STAR_SIZE},
                                      LevelPopupLayout::STAR_ENABLED_SPRITE);
        *stars[i] = &star;
        *colourParticles[i] =
            &LevelPopupLayout::Particles(star.GetNode(), "Star" + number + "Particles", {});
        *whiteParticles[i] =
            &LevelPopupLayout::Particles(star.GetNode(), "Star" + number + "WhiteParticles", {});
    }
    Core::PopupLayout::Label(*root, "Title", {0.0f, 195.0f}, {800.0f, 90.0f}, 64.0f)
        .SetText("Level complete!");
    return root;
}

void WinPopup::Register(Core::PopupRegistry& registry, const Common::GameServices& services) {
    // The services are captured by reference and must still exist whenever the registry builds the
    // pop-up.
    registry.Register<WinPopup>(
        [&services](Core::Engine& engine) { return Build(engine, services); });
}

} // namespace Tessel::Game::Popups
