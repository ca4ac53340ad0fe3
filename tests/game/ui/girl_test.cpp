/*
 * Checks that a built character takes its size from the sprite catalogue, and that playing the
 * particles of a cloned node starts the system under that clone and leaves the original's still.
 */
#include "core/sprite_catalogue.h"
#include "game/ui/display_rig.h"
#include "game/ui/girl.h"

#include <gtest/gtest.h>

namespace Tessel::Game::UI {
namespace {

TEST(GirlTest, TheCharacterAndEachCopyOfItPlayTheirOwnSparkles) {
    Testing::DisplayRig rig;
    const Core::SpriteCatalogue sprites{{{"Game/Girl", 360, 540}}};
    Core::Node& original = rig.canvas.AddChild(Girl::Build(rig.engine, sprites));
    Core::Node& copy = rig.canvas.AddChild(original.Clone());
    // The catalogue gives a height of 540 pixels, so 100 pixels make one world unit.
    EXPECT_FLOAT_EQ(original.sprite.height, 5.4f);

    copy.Find<Girl>()->PlayParticles();
    const Core::ParticleSystem* copied = copy.Find<Girl>()->particles;
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetNode().GetParent(), &copy);
    EXPECT_TRUE(copied->IsPlaying());
    EXPECT_FALSE(original.Find<Girl>()->particles->IsPlaying());
}

} // namespace
} // namespace Tessel::Game::UI
