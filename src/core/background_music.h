// The music player: one voice looping the music track across every scene. The first copy to
// start becomes the one instance and survives scene loads; a later copy in another scene
// destroys itself at once. It starts muted when "music_enabled" is 0.
#pragma once

#include "core/behaviour.h"
#include "platform/audio_output.h"

namespace Tessel::Platform {
class KeyValueStore;
}

namespace Tessel::Core {

class SceneManager;

class BackgroundMusic final : public Behaviour {
public:
    static constexpr const char* OBJECT_NAME = "BackgroundMusic";

    // The music player that plays, or nothing.
    static BackgroundMusic* instance;

    // The output and the store must outlive the player.
    BackgroundMusic(Platform::AudioOutput& audio, Platform::KeyValueStore& store,
                    SceneManager& scenes, Platform::AudioClip track);
    ~BackgroundMusic() override;

    Platform::AudioClip track;
    // The voice that plays the track, open once the player has started.
    Platform::AudioOutput::Voice audioSource = 0;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    void OnReady() override;

    bool IsMuted() const { return muted_; }
    void SetMuted(bool muted);

private:
    Platform::AudioOutput& audio_;
    Platform::KeyValueStore& store_;
    SceneManager& scenes_;
    bool hasVoice_ = false;
    bool muted_ = false;
};

} // namespace Tessel::Core
