// What the rules need of the sound manager: play a clip by its name.
#pragma once

#include <string_view>

namespace Tessel::Core {

class SoundPlayer {
public:
    virtual void PlaySound(std::string_view clipName) = 0;

protected:
    ~SoundPlayer() = default;
};

// Plays nothing; the engine's player until a sound manager is set.
SoundPlayer& SilentSoundPlayer();

} // namespace Tessel::Core
