// The device's sound output in the browser: each clip is synthesised once by the game's own
// synthesiser, when it is prepared or else the first time its name is played, and handed to the
// page, which plays it on WebAudio; each voice is a gain of its own, so a muted voice goes on
// silently. Until the player first touches the page the browser keeps the sound suspended.
#pragma once

#include "platform/audio_output.h"

#include <set>
#include <string>

namespace Tessel::Platform::Web {

class WebAudioOutput final : public AudioOutput {
public:
    Voice OpenVoice() override;
    void CloseVoice(Voice voice) override;
    void Prepare(const AudioClip& clip) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetMuted(Voice voice, bool muted) override;

private:
    Voice nextVoice_ = 1;
    std::set<std::string, std::less<>> prepared_; // clips the page holds, by name
};

} // namespace Tessel::Platform::Web
