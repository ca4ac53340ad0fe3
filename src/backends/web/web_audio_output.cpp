/*
 * Plays clips by passing voice numbers and clip names to the page's audio object. Play goes
 * through Prepare, so a clip's samples are handed over before its name is played, and later plays
 * send only the name.
 */
#include "backends/web/web_audio_output.h"

#include "backends/frontend/sound_synth.h"

#include <emscripten.h>
#include <vector>

namespace Tessel::Platform::Web {

namespace {

// clang-format off
EM_JS(void, WebAudioOpen, (int voice), { Module.web.audio.open(voice); });
EM_JS(void, WebAudioClose, (int voice), { Module.web.audio.close(voice); });
// Interleaved 16-bit stereo samples at `rate` a second.
EM_JS(void, WebAudioPrepare, (const char* name, const short* samples, int count, int rate), {
    Module.web.audio.prepare(UTF8ToString(name), HEAP16.subarray(samples >> 1, (samples >> 1) + count), rate);
});
EM_JS(void, WebAudioPlay, (int voice, const char* name, int loop), {
    Module.web.audio.play(voice, UTF8ToString(name), loop !== 0);
});
EM_JS(void, WebAudioStop, (int voice), { Module.web.audio.stop(voice); });
EM_JS(void, WebAudioMute, (int voice, int muted), { Module.web.audio.mute(voice, muted !== 0); });
// clang-format on

} // namespace

AudioOutput::Voice WebAudioOutput::OpenVoice() {
    // Numbers count up from 1 and are not given out again after CloseVoice.
    const Voice voice = nextVoice_++;
    WebAudioOpen(voice);
    return voice;
}

void WebAudioOutput::CloseVoice(Voice voice) {
    WebAudioClose(voice);
}

void WebAudioOutput::Prepare(const AudioClip& clip) {
    // The name alone decides: a different clip under a name already prepared is neither
    // synthesised nor sent.
    if (prepared_.contains(clip.name)) {
        return;
    }
    const std::vector<std::int16_t> samples = Frontend::SoundSynth::Clip(clip);
    // The count covers both channels, so 100 stereo frames are 200 samples. The page gets a view
    // into this vector, which is gone once the function returns.
    WebAudioPrepare(clip.name.c_str(), samples.data(), static_cast<int>(samples.size()),
                    Frontend::SoundSynth::SAMPLE_RATE);
    prepared_.insert(clip.name);
}

void WebAudioOutput::Play(Voice voice, const AudioClip& clip, bool loop) {
    Prepare(clip);
    WebAudioPlay(voice, clip.name.c_str(), loop ? 1 : 0);
}

void WebAudioOutput::Stop(Voice voice) {
    WebAudioStop(voice);
}

void WebAudioOutput::SetMuted(Voice voice, bool muted) {
    WebAudioMute(voice, muted ? 1 : 0);
}

} // namespace Tessel::Platform::Web
