#include "backends/sdl/sdl_audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdlib>
#include <gtest/gtest.h>

namespace Tessel::Platform::Sdl {
namespace {

// The mixer on SDL's silent device, which runs the whole way without a sound card.
class SdlAudioOutputTest : public ::testing::Test {
protected:
    SdlAudioOutputTest() { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(SdlAudioOutputTest, VoicesPlayTheirClipsUntilStoppedOrClosedAndLoopsGoOn) {
    SdlAudioOutput audio;
    ASSERT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 1) << "the silent device did not open";
    const AudioOutput::Voice effect = audio.OpenVoice();
    const AudioOutput::Voice music = audio.OpenVoice();
    EXPECT_NE(effect, music);
    // The music first: making its sound takes a while, longer in a sanitized build than the
    // effect lasts on the silent device, which plays in real time.
    audio.Play(music, {"Music", 120.0}, true);
    audio.Play(effect, {"CandyMatch", 0.5}, false);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.Stop(effect);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // A muted voice goes on playing silently.
    audio.SetMuted(music, true);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio.CloseVoice(music);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Playing on a voice that was never opened does nothing.
    audio.Play(99, {"Error", 0.4}, false);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

} // namespace
} // namespace Tessel::Platform::Sdl
