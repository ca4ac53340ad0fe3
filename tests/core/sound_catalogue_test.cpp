/*
 * Loads the game's own sound catalogue and a deliberately broken one. The first has to contain the
 * listed clips with usable lengths; the second has to report all its faults in one ResourceError.
 */
#include "core/resource_error.h"
#include "core/resources.h"
#include "core/sound_catalogue.h"
#include "support/temporary_directory.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Tessel::Core {
namespace {

TEST(SoundCatalogueTest, TheGamesCatalogueHasAClipForTheSoundsOfTheBoardAndTheScreens) {
    const SoundCatalogue catalogue = LoadSoundCatalogue(Resources(TESSEL_TEST_ASSETS_DIR));
    for (const char* name : {"CandyMatch", "Error", "ChangeTurn", "LineVerticalHorizontal",
                             "ReachedGoal", "Rain", "Button", "CoinsPopButton"}) {
        const SoundClipRecord* clip = catalogue.Find(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length, 0.0f) << name;
    }
    // Clips holds one entry for each listed sound, so the music is kept apart from it.
    EXPECT_EQ(catalogue.Clips().size(), catalogue.sounds.size());
    EXPECT_FALSE(catalogue.music.name.empty());
}

TEST(SoundCatalogueTest, EveryProblemIsReportedWithItsPlace) {
    Testing::TemporaryDirectory folder;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read.
    std::ofstream(folder / "sounds.json") << R"({
        "sounds": [{"name": "Error", "length": 0.4}, {"name": "", "length": 0.5},
                   {"name": "Error", "length": 0}],
        "music": {"name": "Music"}
    })";
    try {
        LoadSoundCatalogue(Resources(folder.Path()));
        FAIL() << "a broken catalogue was read";
    } catch (const ResourceError& error) {
        // An absent length reads as 0, so the music fails the same check as the third sound, which
        // is also reported for its repeated name.
        EXPECT_EQ(error.problems, (std::vector<std::string>{
                                      "sounds: sounds[1].name: must not be empty",
                                      "sounds: sounds[2].length: must be above 0 seconds, found 0",
                                      "sounds: sounds[2].name: \"Error\" is listed twice",
                                      "sounds: music.length: must be above 0 seconds, found 0"}));
    }
}

} // namespace
} // namespace Tessel::Core
