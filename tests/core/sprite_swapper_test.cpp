/*
 * Checks which of two sprites a SpriteSwapper puts on its image. SwapSprite decides from the name
 * now shown, while SetEnabled picks the sprite from its argument. Both write through the image to
 * the node's sprite, where the tests read the name.
 */
#include "core/engine.h"
#include "core/graphic.h"
#include "core/sprite_swapper.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

TEST(SpriteSwapperTest, SwappingShowsTheDisabledSpriteOnlyAfterTheEnabledOne) {
    struct Case {
        std::string shown;
        std::string afterSwap;
    };
    // A name that is neither of the two leads to the enabled sprite, so one swap is enough to
    // reach a known state.
    const std::vector<Case> cases{
        {"UI/SoundOn", "UI/SoundOff"},
        {"UI/SoundOff", "UI/SoundOn"},
        {"UI/Something", "UI/SoundOn"},
        {"", "UI/SoundOn"},
    };
    for (const Case& testCase : cases) {
        Engine engine;
        Node icon(engine, "Icon");
        auto& swapper = icon.Attach<SpriteSwapper>();
        swapper.enabledSprite = {"UI/SoundOn", 1.0f, 1.0f};
        swapper.disabledSprite = {"UI/SoundOff", 1.0f, 1.0f};
        swapper.image = &icon.Attach<Image>();
        // Set on the node directly, behind the swapper's back, so the swap has only the shown name
        // to go by.
        icon.sprite.name = testCase.shown;
        swapper.SwapSprite();
        EXPECT_EQ(icon.sprite.name, testCase.afterSwap) << "shown: " << testCase.shown;
    }
}

TEST(SpriteSwapperTest, SetEnabledShowsTheSpriteOfTheState) {
    Engine engine;
    Node icon(engine, "Icon");
    auto& swapper = icon.Attach<SpriteSwapper>();
    swapper.enabledSprite = {"UI/MusicOn", 1.0f, 1.0f};
    swapper.disabledSprite = {"UI/MusicOff", 1.0f, 1.0f};
    swapper.image = &icon.Attach<Image>();
    swapper.SetEnabled(false);
    EXPECT_EQ(icon.sprite.name, "UI/MusicOff");
    swapper.SetEnabled(true);
    EXPECT_EQ(icon.sprite.name, "UI/MusicOn");
}

} // namespace
} // namespace Tessel::Core
