/*
 * Records audio requests instead of playing them. Each request is logged first and then changes
 * the voice's state if Find reports it open, so the log can hold requests that had no effect.
 * Voices stay in the map after closing, and clearing the log leaves their states alone.
 */
#include "backends/headless/headless_audio_output.h"

#include <algorithm>

namespace Tessel::Platform::Headless {

AudioOutput::Voice HeadlessAudioOutput::OpenVoice() {
    // Numbers start at 1 and are not reused, so a closed voice's last state is not overwritten by
    // a later one.
    const Voice voice = nextVoice_++;
    voices_[voice].open = true;
    requests_.push_back({RequestKind::Open, voice, {}, false});
    return voice;
}

void HeadlessAudioOutput::CloseVoice(Voice voice) {
    requests_.push_back({RequestKind::Close, voice, {}, false});
    // Clip, loop and muted are kept. Closing a voice twice logs two requests, but the second
    // changes nothing.
    if (VoiceState* state = Find(voice)) {
        state->open = false;
        state->playing = false;
    }
}

void HeadlessAudioOutput::Play(Voice voice, const AudioClip& clip, bool loop) {
    requests_.push_back({RequestKind::Play, voice, clip.name, loop});
    if (VoiceState* state = Find(voice)) {
        state->clip = clip.name;
        state->loop = loop;
        // No time passes here, so even a clip that does not loop counts as playing until Stop or
        // CloseVoice. A new clip replaces the last one and leaves muted as it was.
        state->playing = true;
    }
}

void HeadlessAudioOutput::Stop(Voice voice) {
    requests_.push_back({RequestKind::Stop, voice, {}, false});
    if (VoiceState* state = Find(voice)) {
        state->playing = false;
    }
}

void HeadlessAudioOutput::SetMuted(Voice voice, bool muted) {
    requests_.push_back({RequestKind::SetMuted, voice, {}, muted});
    if (VoiceState* state = Find(voice)) {
        state->muted = muted;
    }
}

HeadlessAudioOutput::VoiceState HeadlessAudioOutput::GetVoice(Voice voice) const {
    // A lookup with find adds no entry for an unknown voice.
    const auto found = voices_.find(voice);
    return found == voices_.end() ? VoiceState{} : found->second;
}

int HeadlessAudioOutput::OpenVoiceCount() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const auto& entry) { return entry.second.open; }));
}

std::vector<std::string> HeadlessAudioOutput::PlayedClips() const {
    std::vector<std::string> clips;
    for (const Request& request : requests_) {
        if (request.kind == RequestKind::Play) {
            clips.push_back(request.clip);
        }
    }
    return clips;
}

// Asking anything of a voice that is not open is a fault of the caller; the request is still
// logged so a test can see it, but it changes no state.
HeadlessAudioOutput::VoiceState* HeadlessAudioOutput::Find(Voice voice) {
    const auto found = voices_.find(voice);
    // Being in the map is not enough, since closed voices remain there.
    if (found == voices_.end() || !found->second.open) {
        return nullptr;
    }
    return &found->second;
}

} // namespace Tessel::Platform::Headless
