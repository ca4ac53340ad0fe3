/*
 * Checks synthesised sound by properties of its samples, not against recordings: the count, the
 * loudest value, and how near to zero the ends lie. Effects are made from a name and a length
 * taken from the game's sound catalogue, and music from a single count.
 */
#include "backends/frontend/sound_synth.h"
#include "core/resources.h"
#include "core/sound_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace Tessel::Platform::Frontend {
namespace {

int Loudest(const std::vector<std::int16_t>& samples) {
    int loudest = 0;
    for (const std::int16_t sample : samples) {
        // Widened to int first, as the lowest 16-bit value, -32768, has no positive counterpart in
        // 16 bits.
        loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
    }
    return loudest;
}

TEST(SoundSynthTest, EveryClipTheGamePlaysIsHeardForItsLength) {
    const Core::SoundCatalogue catalogue =
        Core::LoadSoundCatalogue(Core::Resources(TESSEL_TEST_ASSETS_DIR));
    // An empty catalogue would let the loop below pass without checking a clip.
    ASSERT_FALSE(catalogue.sounds.empty());
    for (const Core::SoundClipRecord& clip : catalogue.sounds) {
        const std::vector<std::int16_t> samples = SoundSynth::Effect(clip.name, clip.length);
        // The length is cut to whole steps before doubling, so the count is even: 10.7 steps would
        // give 20 values, not 21.
        const auto expected = static_cast<std::size_t>(clip.length * SoundSynth::SAMPLE_RATE) * 2;
        EXPECT_EQ(samples.size(), expected) << clip.name;
        EXPECT_GT(Loudest(samples), 3000) << clip.name;
        // Clips end quietly, without a click.
        EXPECT_LT(std::abs(static_cast<int>(samples.back())), 200) << clip.name;
    }
}

TEST(SoundSynthTest, ClipsOfDifferentNamesSoundDifferent) {
    EXPECT_NE(SoundSynth::Effect("CandyMatch", 0.5), SoundSynth::Effect("Error", 0.5));
    // The same name and length must give identical samples, so an effect can't depend on chance or
    // on earlier calls.
    EXPECT_EQ(SoundSynth::Effect("CandyMatch", 0.5), SoundSynth::Effect("CandyMatch", 0.5));
}

TEST(SoundSynthTest, TheMusicLoopsWithoutAClickWhereItJoinsItself) {
    const std::vector<std::int16_t> music = SoundSynth::Music(8);
    EXPECT_EQ(music.size(), static_cast<std::size_t>(16.0 * SoundSynth::SAMPLE_RATE) * 2);
    EXPECT_GT(Loudest(music), 3000);
    // Both ends lie within 300 of zero, so the jump from the last value back to the first stays
    // under 600.
    EXPECT_LT(std::abs(static_cast<int>(music.front())), 300);
    EXPECT_LT(std::abs(static_cast<int>(music.back())), 300);
}

} // namespace
} // namespace Tessel::Platform::Frontend
