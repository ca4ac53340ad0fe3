/*
 * Checks that a compliment shows the picture of its type at the picture's own size and plays its
 * sound, and that a cloned compliment changes itself and not its original.
 */
#include "core/graphic.h"
#include "core/rect_layout.h"
#include "core/sprite_catalogue.h"
#include "game/ui/compliment_text.h"
#include "game/ui/display_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace Tessel::Game::UI {
namespace {

using Common::ComplimentType;

class ComplimentTextTest : public ::testing::Test {
protected:
    // The canvas takes over the built node, so the reference stays good while the rig lives.
    ComplimentText& NewCompliment() {
        return *rig.canvas.AddChild(ComplimentText::Build(rig.engine, sprites))
                    .Find<ComplimentText>();
    }

    static Core::Vector2 Size(const ComplimentText& compliment) {
        return compliment.GetNode().Find<Core::RectLayout>()->extraSize;
    }

    Testing::DisplayRig rig;
    // The three sizes all differ, so a picture shown at another one's size is noticed.
    const Core::SpriteCatalogue sprites{{{"Game/ComplimentGood", 600, 200},
                                         {"Game/ComplimentSuper", 500, 180},
                                         {"Game/ComplimentYummy", 700, 240}}};
};

TEST_F(ComplimentTextTest, EachTypeShowsItsPictureAtItsOwnSizeWithTheComplimentSound) {
    struct Case {
        ComplimentType type;
        std::string picture;
        Core::Vector2 size; // canvas units
    };
    const Case cases[] = {
        {ComplimentType::Super, "Game/ComplimentSuper", {500.0f, 180.0f}},
        {ComplimentType::Yummy, "Game/ComplimentYummy", {700.0f, 240.0f}},
        {ComplimentType::Good, "Game/ComplimentGood", {600.0f, 200.0f}},
    };
    // One compliment goes through all the cases. It is built with the Good picture, so Good comes
    // last, where it takes a real change to get back to it.
    ComplimentText& compliment = NewCompliment();
    for (const Case& testCase : cases) {
        compliment.SetComplimentType(testCase.type);
        EXPECT_EQ(compliment.complimentImage->GetSprite().name, testCase.picture);
        EXPECT_EQ(Size(compliment), testCase.size) << testCase.picture;
    }
    EXPECT_EQ(rig.sounds.Count("ComplimentText"), 3);
}

TEST_F(ComplimentTextTest, APooledCopyShowsItsComplimentOnItsOwnImage) {
    ComplimentText& original = NewCompliment();
    // The clone must point at its own image. If it kept the original's, the original would turn to
    // Yummy below.
    ComplimentText& copy = *rig.canvas.AddChild(original.GetNode().Clone()).Find<ComplimentText>();
    copy.SetComplimentType(ComplimentType::Yummy);
    EXPECT_EQ(copy.GetNode().sprite.name, "Game/ComplimentYummy");
    EXPECT_EQ(original.GetNode().sprite.name, "Game/ComplimentGood");
    EXPECT_EQ(Size(copy), (Core::Vector2{700.0f, 240.0f}));
}

} // namespace
} // namespace Tessel::Game::UI
