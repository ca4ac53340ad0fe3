// The device's sound output: voices that each play one clip at a time, as an audio source does.
#pragma once

#include <string>

namespace Tessel::Platform {

// A sound the game can play, found by its name ("CandyMatch", "Error", ...).
struct AudioClip {
    std::string name;
    double length = 0.0; // seconds
};

class AudioOutput {
public:
    using Voice = int; // one audio source; voices are never reused after CloseVoice

    virtual ~AudioOutput() = default;

    virtual Voice OpenVoice() = 0;
    virtual void CloseVoice(Voice voice) = 0;

    // Readies a clip so that its first play starts without delay; a device that decodes or
    // synthesises its sounds does that here rather than when the clip is first played.
    virtual void Prepare(const AudioClip& clip) { static_cast<void>(clip); }
    // Starts `clip` on the voice from its beginning, replacing whatever the voice played.
    virtual void Play(Voice voice, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(Voice voice) = 0;
    // A muted voice goes on playing silently, so unmuting resumes it where it is.
    virtual void SetMuted(Voice voice, bool muted) = 0;
};

} // namespace Tessel::Platform
