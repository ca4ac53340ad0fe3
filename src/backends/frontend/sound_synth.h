// The game's sounds made by the program itself: each clip name has a short recipe of tones,
// sweeps and noise, and the music is a gentle loop of chords and a melody. The samples are
// 16-bit stereo at 44100 Hz, ready for the mixer.
#pragma once

#include "platform/audio_output.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tessel::Platform::Frontend {

class SoundSynth {
public:
    static constexpr int SAMPLE_RATE = 44100; // samples a second, per channel

    // The clip of that name, about `length` seconds long; a name without a recipe of its own
    // gets a soft chime, so every clip the game plays is heard.
    static std::vector<std::int16_t> Effect(std::string_view name, double length);
    // The music track: a loop of `bars` bars that joins up with itself without a click.
    static std::vector<std::int16_t> Music(int bars = 8);
    // The samples of a clip the game plays: the music track for "Music", else its effect.
    static std::vector<std::int16_t> Clip(const AudioClip& clip);
};

} // namespace Tessel::Platform::Frontend
