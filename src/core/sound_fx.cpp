/*
 * Plays one clip at a time on a voice opened at the first Play and kept until destruction. A clip
 * that does not loop schedules OnDue, which hands the object back; stopping or replaying cancels
 * that schedule first.
 */
#include "core/sound_fx.h"

#include "core/engine.h"
#include "core/object_pool.h"

namespace Tessel::Core {

SoundFx::~SoundFx() {
    if (ticket_.generation != 0) {
        GetNode().GetEngine().GetScheduler().Cancel(ticket_);
    }
    if (hasVoice_) {
        audio_.CloseVoice(voice_);
    }
}

std::unique_ptr<Attachment> SoundFx::Clone() const {
    return std::make_unique<SoundFx>(audio_);
}

void SoundFx::Play(const Platform::AudioClip* clip, bool loop) {
    if (!clip) {
        return;
    }
    if (!hasVoice_) {
        voice_ = audio_.OpenVoice();
        hasVoice_ = true;
    }
    // Assigning reuses the name's storage: a warm player allocates nothing.
    clip_.name.assign(clip->name);
    clip_.length = clip->length;
    loop_ = loop;
    playing_ = true;
    audio_.Play(voice_, clip_, loop_);
    Scheduler& scheduler = GetNode().GetEngine().GetScheduler();
    // Without this, the return set for an earlier clip would cut off the new one. A 2 s clip
    // returns after 2.1 s.
    scheduler.Cancel(ticket_);
    if (!loop_) {
        ticket_ = scheduler.Schedule(
            scheduler.Now() + SecondsToMicroseconds(clip_.length + RETURN_DELAY), *this);
    }
}

void SoundFx::StopPlaying() {
    GetNode().GetEngine().GetScheduler().Cancel(ticket_);
    if (playing_) {
        playing_ = false;
        audio_.Stop(voice_);
    }
}

void SoundFx::OnDormant() {
    StopPlaying();
}

void SoundFx::OnDue() {
    // The event has fired, so the ticket is cleared before the return below, leaving no later
    // Cancel a spent ticket.
    ticket_ = Ticket{};
    const PooledObject* marker = GetNode().Find<PooledObject>();
    if (marker && marker->pool) {
        marker->pool->ReturnObject(GetNode());
    } else {
        GetNode().SetLive(false);
    }
    playing_ = false;
}

} // namespace Tessel::Core
