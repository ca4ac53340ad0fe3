/*
 * Builds sound clips from arithmetic alone: a recipe of notes, chosen by clip name, is added note
 * by note into one mono buffer of doubles, which is then limited and written out as 16-bit stereo.
 * Clip is the branch point, sending the music track to a generated chord and melody pattern and
 * every other name to Effect. No state is kept between calls, and the noise generator is created
 * anew with a fixed seed for each clip, so repeating a request gives the same samples.
 */
#include "backends/frontend/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace Tessel::Platform::Frontend {

namespace {

// The name of the track the music plays, as the sound catalogue gives it.
constexpr std::string_view MUSIC_CLIP = "Music";

enum class Wave {
    Sine,     // pure and soft
    Triangle, // a little brighter
    Square,   // buzzy, for refusals
    Noise,    // hiss, for crackles and rain
};

// One sound event of a recipe: a tone sweeping from one pitch to another with a quick attack
// and an exponential fade.
struct Note {
    double start;  // seconds into the clip
    double length; // seconds
    // Neither pitch may be zero, because Mix sweeps by their ratio. Noise ignores pitch, so
    // several noise notes simply carry 1 and 1.
    double from;   // hertz at the start
    double to;     // hertz at the end
    Wave wave;
    double volume; // 0 to 1
    double decay;  // how fast it fades, per second
};

// Phase counts whole cycles, not radians, and may grow without limit because only its fraction is
// used. The triangle starts at its peak of 1 and reaches -1 at half a cycle; the attack in Mix
// hides that jump at the start of a note.
double Oscillate(Wave wave, double phase, std::mt19937& noise) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
    case Wave::Sine:
        return std::sin(2.0 * std::numbers::pi * cycle);
    case Wave::Triangle:
        return 4.0 * std::abs(cycle - 0.5) - 1.0;
    case Wave::Square:
        return cycle < 0.5 ? 0.6 : -0.6;
    case Wave::Noise:
        return std::uniform_real_distribution<double>(-1.0, 1.0)(noise);
    }
    return 0.0;
}

// Adds the note to what the buffer already holds, so overlapping notes sound together. The start
// must not be negative, as it becomes an unsigned index.
void Mix(std::vector<double>& mono, const Note& note, std::mt19937& noise) {
    const auto first = static_cast<std::size_t>(note.start * SoundSynth::SAMPLE_RATE);
    const auto count = static_cast<std::size_t>(note.length * SoundSynth::SAMPLE_RATE);
    double phase = 0.0;
    // A note that runs past the end of the clip is cut there, and one that starts beyond it adds
    // nothing.
    for (std::size_t i = 0; i < count && first + i < mono.size(); ++i) {
        const double t = static_cast<double>(i) / SoundSynth::SAMPLE_RATE;
        const double progress = t / note.length;
        // The sweep is even in musical steps, not in hertz: from 900 to 300 it passes about 520
        // halfway, not 600.
        const double frequency = note.from * std::pow(note.to / note.from, progress);
        // Adding up the phase sample by sample keeps the wave continuous while the pitch moves;
        // multiplying time by the current frequency would bend the sweep.
        phase += frequency / SoundSynth::SAMPLE_RATE;
        // The 5 ms rise and 10 ms fall bring both ends of the note to about zero, which avoids
        // clicks even when the decay is slow.
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, (note.length - t) / 0.01);
        const double envelope = attack * release * std::exp(-note.decay * t);
        mono[first + i] += note.volume * envelope * Oscillate(note.wave, phase, noise);
    }
}

// Pitches of the notes used, in hertz.
constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99, A5 = 880.0, C6 = 1046.5,
                 E6 = 1318.5, G4 = 392.0, C4 = 261.63, A4 = 440.0, F4 = 349.23, E4 = 329.63;

// Names are matched exactly, and start times count from the beginning of the clip.
std::vector<Note> Recipe(std::string_view name) {
    using enum Wave;
    if (name == "CandyMatch") {
        return {{0.0, 0.18, E5, E5, Sine, 0.5, 12},
                {0.06, 0.3, G5, G5, Sine, 0.45, 10},
                {0.12, 0.35, C6, C6, Triangle, 0.3, 9}};
    }
    if (name == "CandyFalling") {
        return {{0.0, 0.3, 900, 300, Sine, 0.35, 8}};
    }
    if (name == "CandyWrap") {
        return {{0.0, 0.25, C5, G5, Triangle, 0.4, 6},
                {0.2, 0.5, G5, C6, Triangle, 0.4, 5},
                {0.0, 0.4, 2000, 4000, Noise, 0.06, 8}};
    }
    if (name == "LineVerticalHorizontal") {
        return {{0.0, 0.6, 300, 2400, Triangle, 0.4, 3}, {0.0, 0.5, 3000, 6000, Noise, 0.08, 6}};
    }
    if (name == "ColorBomb") {
        return {{0.0, 1.0, 80, 40, Sine, 0.7, 3},
                {0.0, 0.8, 1, 1, Noise, 0.35, 4},
                {0.1, 0.6, C5, C6, Triangle, 0.25, 4},
                {0.3, 0.6, E5, E6, Triangle, 0.2, 4}};
    }
    if (name == "Error") {
        return {{0.0, 0.15, 220, 200, Square, 0.35, 2}, {0.17, 0.2, 180, 160, Square, 0.35, 2}};
    }
    if (name == "Chocolate") {
        return {{0.0, 0.4, 1, 1, Noise, 0.4, 10}, {0.0, 0.3, 160, 90, Sine, 0.5, 8}};
    }
    if (name == "ChocolateExpand") {
        return {{0.0, 0.6, 120, 220, Sine, 0.5, 3}, {0.0, 0.5, 1, 1, Noise, 0.12, 5}};
    }
    if (name == "Honey") {
        return {{0.0, 0.4, 300, 200, Sine, 0.45, 5}, {0.1, 0.3, 250, 180, Sine, 0.3, 6}};
    }
    if (name == "Ice") {
        return {{0.0, 0.3, 3000, 2500, Triangle, 0.25, 12},
                {0.0, 0.25, 1, 1, Noise, 0.3, 18},
                {0.08, 0.3, 4200, 3800, Sine, 0.2, 12}};
    }
    if (name == "Syrup") {
        return {{0.0, 0.45, 500, 250, Sine, 0.45, 5}, {0.05, 0.35, 700, 350, Sine, 0.2, 6}};
    }
    if (name == "Marshmallow") {
        return {{0.0, 0.35, 180, 320, Sine, 0.5, 6}};
    }
    if (name == "Collectable") {
        return {{0.0, 0.15, C5, C5, Triangle, 0.4, 4},
                {0.12, 0.15, E5, E5, Triangle, 0.4, 4},
                {0.24, 0.15, G5, G5, Triangle, 0.4, 4},
                {0.36, 0.4, C6, C6, Triangle, 0.4, 4}};
    }
    // Notes start 0.18 s apart but last 0.2 s, so each runs slightly into the next; the last two
    // start together as a chord.
    if (name == "BoosterAward" || name == "ReachedGoal") {
        return {{0.0, 0.2, C5, C5, Triangle, 0.4, 3},
                {0.18, 0.2, E5, E5, Triangle, 0.4, 3},
                {0.36, 0.2, G5, G5, Triangle, 0.4, 3},
                {0.54, 0.45, C6, C6, Triangle, 0.45, 3},
                {0.54, 0.45, E6, E6, Sine, 0.2, 3}};
    }
    if (name == "StarProgressBar") {
        return {{0.0, 0.6, E6, E6, Sine, 0.35, 5}, {0.05, 0.6, G5, G5, Sine, 0.25, 5}};
    }
    if (name == "ComplimentText") {
        return {{0.0, 0.3, G5, G5, Triangle, 0.35, 4},
                {0.15, 0.3, C6, C6, Triangle, 0.35, 4},
                {0.3, 0.5, E6, E6, Sine, 0.3, 4}};
    }
    if (name == "ChangeTurn") {
        return {{0.0, 0.3, A4, A4, Sine, 0.4, 4}, {0.25, 0.45, E5, E5, Sine, 0.4, 4}};
    }
    if (name == "Button") {
        return {{0.0, 0.08, 1200, 900, Sine, 0.4, 25}};
    }
    if (name == "BuyPopButton" || name == "CoinsPopButton") {
        return {{0.0, 0.12, 2000, 2600, Triangle, 0.3, 10}, {0.1, 0.3, 2600, 3200, Sine, 0.3, 8}};
    }
    if (name == "Rain") {
        std::vector<Note> rain{{0.0, 4.0, 1, 1, Noise, 0.12, 0.2}};
        for (int drop = 0; drop < 24; ++drop) {
            // The remainder makes the gaps uneven: drops fall at 0, 0.2, 0.4, 0.45 s and so on.
            // The last starts at 3.55 s, inside the 4 s of hiss, and at 1110 Hz still sweeps
            // downwards to 900.
            const double at = 0.15 * drop + 0.05 * (drop % 3);
            rain.push_back({at, 0.08, 1800 - 30.0 * drop, 900, Sine, 0.15, 30});
        }
        return rain;
    }
    // Any name without a recipe gets this two-note chime instead of silence.
    return {{0.0, 0.4, A5, A5, Sine, 0.35, 6}, {0.05, 0.4, E6, E6, Sine, 0.15, 8}};
}

std::vector<std::int16_t> Stereo(const std::vector<double>& mono) {
    std::vector<std::int16_t> samples;
    samples.reserve(mono.size() * 2);
    for (const double value : mono) {
        // A soft limiter keeps loud mixes from clipping harshly.
        const double limited = std::tanh(value);
        // The limiter stays within -1 and 1, so the result cannot overflow 16 bits. A mix of 0.5
        // becomes 12939.
        const auto sample = static_cast<std::int16_t>(std::lround(limited * 28000.0));
        // Left and right are interleaved and identical.
        samples.push_back(sample);
        samples.push_back(sample);
    }
    return samples;
}

} // namespace

// The clip lasts at least 0.05 s, even for a zero or negative length. The seed depends only on the
// length of the name, so names of equal length share the same noise sequence.
std::vector<std::int16_t> SoundSynth::Effect(std::string_view name, double length) {
    std::vector<double> mono(static_cast<std::size_t>(std::max(length, 0.05) * SAMPLE_RATE));
    std::mt19937 noise(static_cast<std::uint32_t>(name.size() * 7919u + 17u));
    for (const Note& note : Recipe(name)) {
        Mix(mono, note, noise);
    }
    return Stereo(mono);
}

// Each bar lasts 2 s. The chords repeat every four bars and the melody every two, so a multiple of
// four bars ends on a complete pattern.
std::vector<std::int16_t> SoundSynth::Music(int bars) {
    constexpr double BEAT = 0.5; // seconds, 120 beats a minute
    const double length = bars * 4 * BEAT;
    std::vector<double> mono(static_cast<std::size_t>(length * SAMPLE_RATE));
    std::mt19937 noise(5u);
    // C, A minor, F and G, one chord a bar, under a melody of the chord's notes.
    const double roots[4][3] = {
        {C4, E4, G4}, {A4 / 2.0, C4, E4}, {F4 / 2.0, A4 / 2.0, C4}, {G4 / 2.0, 246.94, D5 / 2.0}};
    const double melody[8] = {E5, G5, A5, G5, E5, D5, C5, D5};
    for (int bar = 0; bar < bars; ++bar) {
        const double barStart = bar * 4 * BEAT;
        for (const double pitch : roots[bar % 4]) {
            // Stopping 0.02 s early lets the chord fade out before the next one begins, and leaves
            // the end of the clip silent.
            Mix(mono, {barStart, 4 * BEAT - 0.02, pitch, pitch, Wave::Sine, 0.08, 0.4}, noise);
        }
        for (int beat = 0; beat < 4; ++beat) {
            const double pitch = melody[(bar * 4 + beat) % 8];
            Mix(mono, {barStart + beat * BEAT, BEAT * 0.9, pitch, pitch, Wave::Triangle, 0.1, 3.0},
                noise);
        }
    }
    return Stereo(mono);
}

// The music's length comes from its default number of bars; the clip's own length is used only for
// effects.
std::vector<std::int16_t> SoundSynth::Clip(const AudioClip& clip) {
    return clip.name == MUSIC_CLIP ? Music() : Effect(clip.name, clip.length);
}

} // namespace Tessel::Platform::Frontend
