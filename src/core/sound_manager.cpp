/*
 * Routes sound requests to pooled players and keeps the two on/off settings in the store. A name
 * is looked up in nameToSound, then a player is taken from the pool and given the clip. Both
 * settings are written through store transactions, and the music is muted or unmuted from what the
 * store holds afterwards. OnReady has to run first, since it finds the pool, registers the clips
 * and locates the music player.
 */
#include "core/sound_manager.h"

#include "core/background_music.h"
#include "core/engine.h"
#include "core/object_pool.h"
#include "core/scene_manager.h"
#include "core/sound_fx.h"
#include "platform/key_value_store.h"

namespace Tessel::Core {
namespace {

constexpr std::string_view SOUND_ENABLED_KEY = "sound_enabled";
constexpr std::string_view MUSIC_ENABLED_KEY = "music_enabled";

} // namespace

SoundManager* SoundManager::instance = nullptr;

SoundManager::SoundManager(Platform::KeyValueStore& store, SceneManager& scenes)
    : store_(store), scenes_(scenes) {}

SoundManager::~SoundManager() {
    // A duplicate that destroys itself must leave the real instance registered, so only the
    // instance clears the pointer. The engine's player is reset only if it is still this one.
    if (instance == this) {
        instance = nullptr;
        Engine& engine = GetNode().GetEngine();
        if (&engine.GetSoundPlayer() == this) {
            engine.SetSoundPlayer(nullptr);
        }
    }
}

void SoundManager::OnReady() {
    // A duplicate leaves before it touches the engine, the pool or the clip table.
    if (instance && instance != this) {
        GetNode().Destroy();
        return;
    }
    instance = this;
    scenes_.KeepAcrossScenes(GetNode());
    GetNode().GetEngine().SetSoundPlayer(this);
    soundPool = GetNode().Find<ObjectPool>();
    if (soundPool) {
        soundPool->Initialize();
    }
    AddSounds(sounds);
    if (Node* music = scenes_.FindObject(BackgroundMusic::OBJECT_NAME)) {
        bgMusic = music->Reference();
    }
}

BackgroundMusic* SoundManager::GetBackgroundMusic() const {
    Node* music = bgMusic.Get();
    return music ? music->Find<BackgroundMusic>() : nullptr;
}

void SoundManager::PlaySound(std::string_view soundName) {
    // The second argument selects the overload that takes a loop flag, so this does not call
    // itself.
    PlaySound(soundName, false);
}

void SoundManager::PlaySound(std::string_view soundName, bool loop) {
    const auto found = nameToSound.find(soundName);
    if (found == nameToSound.end()) {
        GetNode().GetEngine().GetLog().Error("Sound " + std::string(soundName) +
                                             " is not registered");
        return;
    }
    // The pointer into the map is enough here, because SoundFx::Play copies the clip's name and
    // length.
    PlaySound(&found->second, loop);
}

void SoundManager::PlaySound(const Platform::AudioClip* clip, bool loop) {
    // Checked before a player is taken, so a muted or empty request leaves the pool untouched.
    if (!IsSoundEnabled() || !clip || !soundPool) {
        return;
    }
    Node& player = soundPool->GetObject();
    if (SoundFx* effect = player.Find<SoundFx>()) {
        effect->Play(clip, loop);
    }
}

void SoundManager::StopSound(std::string_view soundName) {
    if (!soundPool) {
        return;
    }
    for (const auto& player : soundPool->GetNode().Children()) {
        const SoundFx* effect = player->Find<SoundFx>();
        // An idle player still holds the name of its last clip, so IsLiveSelf is needed to pick
        // out those in use.
        if (effect && player->IsLiveSelf() && effect->Clip().name == soundName) {
            soundPool->ReturnObject(*player);
        }
    }
}

void SoundManager::AddSounds(std::span<const Platform::AudioClip> clips) {
    for (const Platform::AudioClip& clip : clips) {
        // A clip whose name is already registered replaces the earlier one.
        nameToSound.insert_or_assign(clip.name, clip);
    }
}

void SoundManager::RemoveSounds(std::span<const Platform::AudioClip> clips) {
    for (const Platform::AudioClip& clip : clips) {
        // Only the name decides, so a clip of another length still removes the entry, and unknown
        // names are skipped. Players already started keep their own copy.
        if (const auto found = nameToSound.find(clip.name); found != nameToSound.end()) {
            nameToSound.erase(found);
        }
    }
}

bool SoundManager::IsSoundEnabled() const {
    return store_.GetInt(SOUND_ENABLED_KEY) == 1;
}

bool SoundManager::IsMusicEnabled() const {
    return store_.GetInt(MUSIC_ENABLED_KEY) == 1;
}

void SoundManager::SetSoundEnabled(bool enabled) {
    Store(SOUND_ENABLED_KEY, enabled ? 1 : 0);
}

void SoundManager::SetSoundEnabled(bool enabled, Platform::StoreTransaction& change) {
    StoreFlag(SOUND_ENABLED_KEY, enabled, change);
}

void SoundManager::SetMusicEnabled(bool enabled) {
    Store(MUSIC_ENABLED_KEY, enabled ? 1 : 0);
    FollowMusicSetting();
}

void SoundManager::SetMusicEnabled(bool enabled, Platform::StoreTransaction& change) {
    StoreFlag(MUSIC_ENABLED_KEY, enabled, change);
    // Queued after the logging step from StoreFlag. It ignores the result and reads the store
    // again, so after a failed commit the music still follows the stored setting.
    change.AfterCommit([this](Platform::StoreResult) { FollowMusicSetting(); });
}

void SoundManager::ToggleSound() {
    // Maps 1 to 0 and 0 to 1; an absent flag reads 0, so the first toggle switches sound on.
    Store(SOUND_ENABLED_KEY, 1 - store_.GetInt(SOUND_ENABLED_KEY));
}

void SoundManager::ToggleMusic() {
    Store(MUSIC_ENABLED_KEY, 1 - store_.GetInt(MUSIC_ENABLED_KEY));
    // Must follow Store, which commits before it returns, because the mute state is read back from
    // the store.
    FollowMusicSetting();
}

void SoundManager::Store(std::string_view key, int value) {
    Platform::StoreTransaction change(store_);
    StoreFlag(key, value == 1, change);
    static_cast<void>(change.Commit()); // a failure is logged by the step queued above
}

void SoundManager::StoreFlag(std::string_view key, bool enabled,
                             Platform::StoreTransaction& change) {
    change.SetInt(key, enabled ? 1 : 0);
    // The lambda keeps key as a view until the commit. That holds because the callers pass the
    // constants above, whose text lives as long as the program.
    change.AfterCommit([this, key](Platform::StoreResult result) {
        if (result == Platform::StoreResult::Failed) {
            GetNode().GetEngine().GetLog().Warning("The setting " + std::string(key) +
                                                   " could not be stored");
        }
    });
}

void SoundManager::FollowMusicSetting() {
    MuteMusic(!IsMusicEnabled());
}

void SoundManager::MuteMusic(bool muted) {
    // Without a music player there is nothing to mute; the stored setting is kept all the same.
    if (BackgroundMusic* music = GetBackgroundMusic()) {
        music->SetMuted(muted);
    }
}

} // namespace Tessel::Core
