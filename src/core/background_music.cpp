/*
 * The first player to become ready claims the shared instance pointer, has its node kept across
 * scenes and opens its voice, while a later one destroys its node before opening a voice.
 */
#include "core/background_music.h"

#include "core/scene_manager.h"
#include "platform/key_value_store.h"

namespace Tessel::Core {

BackgroundMusic* BackgroundMusic::instance = nullptr;

BackgroundMusic::BackgroundMusic(Platform::AudioOutput& audio, Platform::KeyValueStore& store,
                                 SceneManager& scenes, Platform::AudioClip musicTrack)
    : track(std::move(musicTrack)), audio_(audio), store_(store), scenes_(scenes) {}

BackgroundMusic::~BackgroundMusic() {
    // A duplicate player is destroyed too, and it must leave the pointer to the playing one alone.
    if (instance == this) {
        instance = nullptr;
    }
    if (hasVoice_) {
        audio_.CloseVoice(audioSource);
    }
}

void BackgroundMusic::OnReady() {
    if (instance && instance != this) {
        GetNode().Destroy();
        return;
    }
    instance = this;
    scenes_.KeepAcrossScenes(GetNode());
    // An absent flag is the first run's default, on.
    muted_ = store_.GetInt("music_enabled") == 0;
    audioSource = audio_.OpenVoice();
    hasVoice_ = true;
    // Muting comes before Play, so that a track that starts muted is not heard first.
    audio_.SetMuted(audioSource, muted_);
    audio_.Play(audioSource, track, true);
}

void BackgroundMusic::SetMuted(bool muted) {
    muted_ = muted;
    if (hasVoice_) {
        audio_.SetMuted(audioSource, muted);
    }
}

} // namespace Tessel::Core
