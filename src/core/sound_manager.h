// The sound-effect service: plays clips by name on players from its pool while "sound_enabled"
// is 1, stops them by name, and switches sound effects and music on and off in the key-value
// store. The first copy to start becomes the one instance, survives scene loads and becomes the
// engine's sound player; a later copy in another scene destroys itself at once.
#pragma once

#include "core/behaviour.h"
#include "core/node.h"
#include "core/sound_player.h"
#include "platform/audio_output.h"

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Platform {
class KeyValueStore;
class StoreTransaction;
} // namespace Tessel::Platform

namespace Tessel::Core {

class BackgroundMusic;
class ObjectPool;
class SceneManager;

class SoundManager final : public Behaviour, public SoundPlayer {
public:
    // The sound manager that plays, or nothing.
    static SoundManager* instance;

    // The store must outlive the manager. Its object carries the pool of SoundFx players.
    SoundManager(Platform::KeyValueStore& store, SceneManager& scenes);
    ~SoundManager() override;

    std::vector<Platform::AudioClip> sounds; // the clips available from the start
    ObjectPool* soundPool = nullptr;         // the players, taken from this object at start
    // The registered clips by name.
    std::map<std::string, Platform::AudioClip, std::less<>> nameToSound;
    // The music player, found at start by its object name "BackgroundMusic"; a reference, so
    // that a music player destroyed first is not reached.
    NodeReference bgMusic;

    std::unique_ptr<Attachment> Clone() const override { return nullptr; }

    // Becomes the instance, or destroys this copy; readies the pool, registers `sounds` and
    // finds the music player by its object name.
    void OnReady() override;

    // The music player of bgMusic, while it exists.
    BackgroundMusic* GetBackgroundMusic() const;

    // The engine's sound player: a clip by name, not looped.
    void PlaySound(std::string_view soundName) override;
    // A name that was never registered is the caller's error: it is logged and nothing plays.
    void PlaySound(std::string_view soundName, bool loop);
    // Plays only while "sound_enabled" is 1 and there is a clip.
    void PlaySound(const Platform::AudioClip* clip, bool loop);
    // Returns every player of the named clip to the pool at once, which stops it.
    void StopSound(std::string_view soundName);

    void AddSounds(std::span<const Platform::AudioClip> clips);
    void RemoveSounds(std::span<const Platform::AudioClip> clips);

    // The flags, read from the store; an absent flag reads 0, though the first run writes 1.
    bool IsSoundEnabled() const;
    bool IsMusicEnabled() const;
    // Each setting is a change of its own, or with `change` stored together with that change's
    // other writes. A setting that could not be stored is logged and changes nothing.
    void SetSoundEnabled(bool enabled);
    void SetSoundEnabled(bool enabled, Platform::StoreTransaction& change);
    // Also mutes or unmutes the music, once the setting is stored.
    void SetMusicEnabled(bool enabled);
    void SetMusicEnabled(bool enabled, Platform::StoreTransaction& change);
    void ToggleSound();
    // The music is muted exactly when it was on.
    void ToggleMusic();

private:
    void Store(std::string_view key, int value);
    void StoreFlag(std::string_view key, bool enabled, Platform::StoreTransaction& change);
    // The music follows the stored "music_enabled".
    void FollowMusicSetting();
    void MuteMusic(bool muted);

    Platform::KeyValueStore& store_;
    SceneManager& scenes_;
};

} // namespace Tessel::Core
