/*
 * Checks, looks up and converts the clip records read from the resource text. Validation reports
 * each problem with its place in the data and carries on, so one pass can gather several.
 */
#include "core/sound_catalogue.h"

#include "core/json_serializer.h"
#include "core/number_text.h"
#include "core/resource_error.h"
#include "core/resources.h"

#include <set>

namespace Tessel::Core {
namespace {

void ValidateClip(const SoundClipRecord& clip, const std::string& place,
                  ResourceProblems& problems) {
    if (clip.name.empty()) {
        problems.Add(place + ".name", "must not be empty");
    }
    // Written as a negation so that NaN, which fails every comparison, is reported too.
    if (!(clip.length > 0.0f)) {
        problems.Add(place + ".length",
                     "must be above 0 seconds, found " + ShortestText(clip.length));
    }
}

} // namespace

void SoundCatalogue::Validate(ResourceProblems& problems) const {
    // The views point into the names in sounds, which stay unchanged during this const call.
    std::set<std::string_view> names;
    for (std::size_t index = 0; index < sounds.size(); ++index) {
        const std::string place = "sounds[" + std::to_string(index) + "]";
        ValidateClip(sounds[index], place, problems);
        // Empty names are skipped, as ValidateClip has already reported them. For the names a, b,
        // a the problem is placed at sounds[2], the later entry.
        if (!sounds[index].name.empty() && !names.insert(sounds[index].name).second) {
            problems.Add(place + ".name", "\"" + sounds[index].name + "\" is listed twice");
        }
    }
    ValidateClip(music, "music", problems);
}

std::vector<Platform::AudioClip> SoundCatalogue::Clips() const {
    std::vector<Platform::AudioClip> clips;
    clips.reserve(sounds.size());
    for (const SoundClipRecord& sound : sounds) {
        clips.push_back(sound.ToClip());
    }
    return clips;
}

// Searches the effects only, not music. The pointer refers into sounds, so changing that vector
// can invalidate it.
const SoundClipRecord* SoundCatalogue::Find(std::string_view name) const {
    for (const SoundClipRecord& sound : sounds) {
        if (sound.name == name) {
            return &sound;
        }
    }
    return nullptr;
}

SoundCatalogue LoadSoundCatalogue(const Resources& resources) {
    const JsonSerializer serializer;
    return serializer.Read<SoundCatalogue>(resources.LoadText(SoundCatalogue::RESOURCE_NAME),
                                           SoundCatalogue::RESOURCE_NAME);
}

} // namespace Tessel::Core
