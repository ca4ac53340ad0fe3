/*
 * Checks the records read from the resource, finds one by name and turns it into a Sprite of the
 * right scale. Both load methods go through Find, so an unlisted name gives an empty optional
 * rather than a default size. They differ just in the unit: world units for one, canvas units for
 * the other.
 */
#include "core/sprite_catalogue.h"

#include "core/json_serializer.h"
#include "core/resource_error.h"
#include "core/resources.h"

#include <set>

namespace Tessel::Core {

void SpriteCatalogue::Validate(ResourceProblems& problems) const {
    std::set<std::string_view> names;
    for (std::size_t index = 0; index < sprites.size(); ++index) {
        const SpriteRecord& sprite = sprites[index];
        const std::string place = "sprites[" + std::to_string(index) + "]";
        // An empty name stays out of the set, so two nameless records are reported as empty, not
        // as duplicates.
        if (sprite.name.empty()) {
            problems.Add(place + ".name", "must not be empty");
        } else if (!names.insert(sprite.name).second) {
            problems.Add(place + ".name", "\"" + sprite.name + "\" is listed twice");
        }
        if (sprite.width <= 0) {
            problems.Add(place + ".width",
                         "must be above 0 pixels, found " + std::to_string(sprite.width));
        }
        if (sprite.height <= 0) {
            problems.Add(place + ".height",
                         "must be above 0 pixels, found " + std::to_string(sprite.height));
        }
    }
}

// Searches in list order, so the first of two equal names wins; the pointer lies inside sprites
// and holds until that vector changes.
const SpriteRecord* SpriteCatalogue::Find(std::string_view name) const {
    for (const SpriteRecord& sprite : sprites) {
        if (sprite.name == name) {
            return &sprite;
        }
    }
    return nullptr;
}

std::optional<Sprite> SpriteCatalogue::LoadSprite(std::string_view name) const {
    const SpriteRecord* found = Find(name);
    if (!found) {
        return std::nullopt;
    }
    // A picture 150 pixels wide becomes 150 / 100 = 1.5 units wide.
    return Sprite{found->name, static_cast<float>(found->width) / PIXELS_PER_UNIT,
                  static_cast<float>(found->height) / PIXELS_PER_UNIT};
}

std::optional<Sprite> SpriteCatalogue::LoadCanvasSprite(std::string_view name) const {
    const SpriteRecord* found = Find(name);
    if (!found) {
        return std::nullopt;
    }
    return Sprite{found->name, static_cast<float>(found->width), static_cast<float>(found->height)};
}

SpriteCatalogue LoadSpriteCatalogue(const Resources& resources) {
    const JsonSerializer serializer;
    return serializer.Read<SpriteCatalogue>(resources.LoadText(SpriteCatalogue::RESOURCE_NAME),
                                            SpriteCatalogue::RESOURCE_NAME);
}

} // namespace Tessel::Core
