// The device's sound output through SDL2_mixer: each voice is a mixer channel, and each clip is
// synthesised once, the first time its name is played. Without a sound device it stays silent
// and says so once.
#pragma once

#include "platform/audio_output.h"

#include <map>
#include <string>

struct Mix_Chunk;

namespace Tessel::Platform::Sdl {

class SdlAudioOutput final : public AudioOutput {
public:
    SdlAudioOutput();
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;
    ~SdlAudioOutput() override;

    Voice OpenVoice() override;
    void CloseVoice(Voice voice) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetMuted(Voice voice, bool muted) override;

private:
    // The mixer channel of an open voice, or -1.
    int ChannelOf(Voice voice) const;
    Mix_Chunk* ChunkOf(const AudioClip& clip);

    bool open_ = false;
    Voice nextVoice_ = 1;
    std::map<Voice, int> channels_;           // open voices and their mixer channels
    std::map<std::string, Mix_Chunk*> clips_; // by clip name
};

} // namespace Tessel::Platform::Sdl
