// The game's sound clips by name, read from the resource "sounds": every sound effect the game
// plays and the music track, each with its length. A front end finds the sound of each name
// among its own assets.
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "platform/audio_output.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class Resources;
class ResourceProblems;

struct SoundClipRecord {
    std::string name;
    float length = 0.0f; // seconds

    template <class V>
    void Describe(V& v) {
        v.Field("name", name);
        v.Field("length", length);
    }

    Platform::AudioClip ToClip() const { return {name, static_cast<double>(length)}; }
    bool operator==(const SoundClipRecord&) const = default;
};

struct SoundCatalogue {
    static constexpr std::string_view RESOURCE_NAME = "sounds";

    std::vector<SoundClipRecord> sounds; // the sound effects
    SoundClipRecord music;               // the track the background music loops

    template <class V>
    void Describe(V& v) {
        v.Field("sounds", sounds);
        v.Field("music", music);
    }
    // Every clip needs a name of its own and a length above zero.
    void Validate(ResourceProblems& problems) const;

    std::vector<Platform::AudioClip> Clips() const;
    // The sound effect of that name, or nothing.
    const SoundClipRecord* Find(std::string_view name) const;
    bool operator==(const SoundCatalogue&) const = default;
};

// Reads the resource "sounds"; throws ResourceError when it is missing or has any problem.
SoundCatalogue LoadSoundCatalogue(const Resources& resources);

} // namespace Tessel::Core
