/*
 * Forwards each call to SoundManager::instance, read anew every time, so the component keeps no
 * state and a call made while that pointer is null is dropped, not queued.
 */
#include "core/play_sound.h"

#include "core/sound_manager.h"

namespace Tessel::Core {

void PlaySound::Play(std::string_view soundName) const {
    if (SoundManager::instance) {
        SoundManager::instance->PlaySound(soundName, false);
    }
}

void PlaySound::PlayLooped(std::string_view soundName) const {
    if (SoundManager::instance) {
        SoundManager::instance->PlaySound(soundName, true);
    }
}

void PlaySound::Stop(std::string_view soundName) const {
    if (SoundManager::instance) {
        SoundManager::instance->StopSound(soundName);
    }
}

} // namespace Tessel::Core
