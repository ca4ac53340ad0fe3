// One sound-effect player, an audio voice in the sound manager's pool: it plays one clip and
// returns itself to its pool 0.1 s after the clip's end. A looped clip plays on until it is
// stopped (StopSound, or the player going back to its pool).
#pragma once

#include "core/node.h"
#include "core/scheduler.h"
#include "platform/audio_output.h"

namespace Tessel::Core {

class SoundFx final : public Attachment, private TimedEvent {
public:
    static constexpr double RETURN_DELAY = 0.1; // seconds after the clip's end

    // The output must outlive the player.
    explicit SoundFx(Platform::AudioOutput& audio) : audio_(audio) {}
    SoundFx(const SoundFx&) = delete;
    SoundFx& operator=(const SoundFx&) = delete;
    ~SoundFx() override;

    std::unique_ptr<Attachment> Clone() const override;

    // Plays the clip from its start; nothing for no clip.
    void Play(const Platform::AudioClip* clip, bool loop);
    const Platform::AudioClip& Clip() const { return clip_; }
    bool IsLooping() const { return loop_; }
    bool IsPlaying() const { return playing_; }

    // Going back to the pool stops the clip.
    void OnDormant() override;

private:
    void OnDue() override;
    void StopPlaying();

    Platform::AudioOutput& audio_;
    Platform::AudioOutput::Voice voice_ = 0;
    bool hasVoice_ = false;
    Platform::AudioClip clip_; // a copy: the manager may forget its clip while this one plays
    bool loop_ = false;
    bool playing_ = false;
    Ticket ticket_; // the return to the pool
};

} // namespace Tessel::Core
