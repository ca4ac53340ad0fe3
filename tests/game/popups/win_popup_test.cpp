/*
 * Opens the win pop-up with zero to three stars and checks the star sprites and the particle
 * effects against a table. A single rig serves the cases in turn, so each pop-up is closed before
 * the next one opens.
 */
#include "core/graphic.h"
#include "game/popups/level_popup_layout.h"
#include "game/popups/win_popup.h"
#include "support/level_popup_rig.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Game::Popups {
namespace {

TEST(WinPopupTest, StarsNotEarnedAreDisabledAndTheFirstOfThemLosesItsParticles) {
    struct Case {
        int stars;
        std::array<bool, 3> starEnabled;
        std::array<bool, 3> particlesOn; // both effects of each star
    };
    // Only the first star missed loses its particles. With one star earned, the second star's
    // effects are off while the third's stay on, although its sprite is disabled; with three
    // earned, nothing is switched off.
    const std::vector<Case> cases{
        {0, {false, false, false}, {false, true, true}},
        {1, {true, false, false}, {true, false, true}},
        {2, {true, true, false}, {true, true, false}},
        {3, {true, true, true}, {true, true, true}},
    };
    Testing::LevelPopupRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        // The stars are set in the opening callback, before the checks see the pop-up.
        WinPopup* popup = rig.Open<WinPopup>([&c](WinPopup& opened) { opened.SetStars(c.stars); });
        ASSERT_NE(popup, nullptr);
        const std::array<const Core::Image*, 3> stars{popup->star1, popup->star2, popup->star3};
        const std::array<std::array<const Core::ParticleSystem*, 2>, 3> particles{{
            {popup->star1Particles, popup->star1WhiteParticles},
            {popup->star2Particles, popup->star2WhiteParticles},
            {popup->star3Particles, popup->star3WhiteParticles},
        }};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(stars[i]->GetSprite().name, c.starEnabled[i]
                                                      ? LevelPopupLayout::STAR_ENABLED_SPRITE
                                                      : LevelPopupLayout::STAR_DISABLED_SPRITE)
                << "star " << i + 1;
            // Both effects of a star have to agree, so switching off only one of them fails.
            for (const Core::ParticleSystem* effect : particles[i]) {
                EXPECT_EQ(effect->GetNode().IsLiveSelf(), c.particlesOn[i]) << "star " << i + 1;
            }
        }
        popup->Close();
        // Gives the closing time to finish before the next case opens its pop-up.
        rig.Frames(20);
    }
}

} // namespace
} // namespace Tessel::Game::Popups
