// A sound output that plays nothing: it keeps the state of every voice and an ordered log of
// what was asked, so tests can check which sounds the game played and when it stopped them.
#pragma once

#include "platform/audio_output.h"

#include <map>
#include <string>
#include <vector>

namespace Tessel::Platform::Headless {

class HeadlessAudioOutput final : public AudioOutput {
public:
    struct VoiceState {
        bool open = false;    // closed voices keep their last state for inspection
        std::string clip;     // the name of the clip last started, empty if none
        bool loop = false;    // the clip last started loops
        bool muted = false;   // playing silently
        bool playing = false; // started and not stopped since
    };

    enum class RequestKind {
        Open,
        Close,
        Play,
        Stop,
        SetMuted,
    };

    struct Request {
        RequestKind kind = RequestKind::Play;
        Voice voice = 0;
        std::string clip;  // Play only
        bool flag = false; // Play: loop; SetMuted: muted
        bool operator==(const Request&) const = default;
    };

    Voice OpenVoice() override;
    void CloseVoice(Voice voice) override;
    void Play(Voice voice, const AudioClip& clip, bool loop) override;
    void Stop(Voice voice) override;
    void SetMuted(Voice voice, bool muted) override;

    // The state of a voice ever opened; a default (closed, silent) state for any other.
    VoiceState GetVoice(Voice voice) const;
    int OpenVoiceCount() const;
    const std::vector<Request>& Requests() const { return requests_; } // in order
    // The names of the clips started, in order, on any voice.
    std::vector<std::string> PlayedClips() const;
    void ClearRequests() { requests_.clear(); }

private:
    VoiceState* Find(Voice voice);

    Voice nextVoice_ = 1;
    std::map<Voice, VoiceState> voices_;
    std::vector<Request> requests_;
};

} // namespace Tessel::Platform::Headless
