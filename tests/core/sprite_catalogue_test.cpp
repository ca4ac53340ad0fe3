/*
 * Checks how a sprite catalogue turns pixel sizes into sprites and how a catalogue read from disk
 * reports its faults. One catalogue is built in memory and asked for world and canvas sprites. The
 * others go through LoadSpriteCatalogue, which either returns a catalogue or throws a
 * ResourceError holding a list of problems.
 */
#include "core/resource_error.h"
#include "core/resources.h"
#include "core/sprite_catalogue.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

TEST(SpriteCatalogueTest, AListedPictureMakesASpriteOfAHundredPixelsPerWorldUnit) {
    const SpriteCatalogue catalogue{{{"Game/IceUI", 150, 80}}};
    const std::optional<Sprite> world = catalogue.LoadSprite("Game/IceUI");
    ASSERT_TRUE(world.has_value());
    EXPECT_EQ(world->name, "Game/IceUI");
    // 150 pixels at 100 per unit give 1.5, while the canvas sprite below keeps the full 150.
    EXPECT_FLOAT_EQ(world->width, 1.5f);
    EXPECT_FLOAT_EQ(world->height, 0.8f);

    const std::optional<Sprite> canvas = catalogue.LoadCanvasSprite("Game/IceUI");
    ASSERT_TRUE(canvas.has_value());
    EXPECT_FLOAT_EQ(canvas->width, 150.0f);
    EXPECT_FLOAT_EQ(canvas->height, 80.0f);

    // Names must match in full: the beginning of a listed name finds nothing.
    EXPECT_FALSE(catalogue.LoadSprite("Game/Ice").has_value());
    EXPECT_FALSE(catalogue.LoadCanvasSprite("Game/Ice").has_value());
}

TEST(SpriteCatalogueTest, TheGamesCatalogueReadsWithoutAProblem) {
    const SpriteCatalogue catalogue = LoadSpriteCatalogue(Resources(TESSEL_TEST_ASSETS_DIR));
    EXPECT_NE(catalogue.Find("Game/GreenCandy"), nullptr);
    EXPECT_NE(catalogue.Find("Game/IceUI"), nullptr);
}

TEST(SpriteCatalogueTest, EveryProblemIsReportedWithItsPlace) {
    Testing::TemporaryDirectory folder;
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // it is read.
    std::ofstream(folder / "sprites.json") << R"({
        "sprites": [{"name": "Game/Honey", "width": 100, "height": 100},
                    {"name": "", "width": 10, "height": 10},
                    {"name": "Game/Honey", "width": 0, "height": -4}]
    })";
    try {
        LoadSpriteCatalogue(Resources(folder.Path()));
        FAIL() << "a broken catalogue was read";
    } catch (const ResourceError& error) {
        // Reading goes on past a fault, so one error carries all four in file order. Indices count
        // from 0, and the last entry alone yields three.
        EXPECT_EQ(error.problems,
                  (std::vector<std::string>{
                      "sprites: sprites[1].name: must not be empty",
                      "sprites: sprites[2].name: \"Game/Honey\" is listed twice",
                      "sprites: sprites[2].width: must be above 0 pixels, found 0",
                      "sprites: sprites[2].height: must be above 0 pixels, found -4"}));
    }
}

} // namespace
} // namespace Tessel::Core
