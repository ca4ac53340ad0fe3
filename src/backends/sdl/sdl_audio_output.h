// The device's sound output through SDL2_mixer: each voice is a mixer channel, and each clip is
// synthesised once, when it is prepared or else the first time its name is played. Without a sound
// device it stays silent and says so once; a clip that cannot be made or played is reported once
// too.
#pragma once

#include "core/log.h"
#include "platform/audio_output.h"

#include <map>
#include <set>
#include <string>

struct Mix_Chunk;

namespace Tessel::Platform::Sdl {

class SdlAudioOutput final : public AudioOutput {
public:
    // Problems with the sound device and its clips are reported on `log`.
    explicit SdlAudioOutput(Core::Log& log = Core::StandardErrorLog());
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;
    ~SdlAudioOutput() override;

    Voice OpenVoice() override;
    void CloseVoice(Voice voice) override;
    // Synthesises the clip now, so that a frame that first plays it does not wait for it.
    void Prepare(const AudioClip& clip) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetMuted(Voice voice, bool muted) override;

private:
    // The mixer channel of an open voice, or -1.
    int ChannelOf(Voice voice) const;
    Mix_Chunk* ChunkOf(const AudioClip& clip);

    Core::Log& log_;
    bool open_ = false;
    Voice nextVoice_ = 1;
    std::map<Voice, int> channels_;           // open voices and their mixer channels
    std::map<std::string, Mix_Chunk*> clips_; // by clip name; nothing when it cannot be made
    std::set<std::string> unplayable_;        // clips that the mixer refused to play, reported
};

} // namespace Tessel::Platform::Sdl
