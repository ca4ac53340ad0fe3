// The game's pictures by name, read from the resource "sprites": every sprite the game shows, with
// its size in pixels. Whatever asks for a picture by name learns here whether it exists and how
// large a sprite made of it is; a front end finds the picture of each name among its own assets.
#pragma once

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/node.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tessel::Core {

class Resources;
class ResourceProblems;

struct SpriteRecord {
    std::string name; // the resource name, e.g. "Game/GreenCandy"
    int width = 0;    // pixels
    int height = 0;   // pixels

    template <class V>
    void Describe(V& v) {
        v.Field("name", name);
        v.Field("width", width);
        v.Field("height", height);
    }

    bool operator==(const SpriteRecord&) const = default;
};

struct SpriteCatalogue {
    static constexpr std::string_view RESOURCE_NAME = "sprites";
    // Pixels of a picture per world unit, and per unit of the interface's reference scale.
    static constexpr float PIXELS_PER_UNIT = 100.0f;

    std::vector<SpriteRecord> sprites;

    template <class V>
    void Describe(V& v) {
        v.Field("sprites", sprites);
    }
    // Every picture needs a name of its own and a size above zero.
    void Validate(ResourceProblems& problems) const;

    // The picture of that name, or nothing.
    const SpriteRecord* Find(std::string_view name) const;
    // A sprite of the whole picture for the world: pivot at its centre, PIXELS_PER_UNIT pixels
    // per unit. Nothing when the catalogue does not list the picture.
    std::optional<Sprite> LoadSprite(std::string_view name) const;
    // The same picture for an interface element, measured in canvas units (one a pixel), which
    // is the size an image takes when it is sized to its sprite.
    std::optional<Sprite> LoadCanvasSprite(std::string_view name) const;

    bool operator==(const SpriteCatalogue&) const = default;
};

// Reads the resource "sprites"; throws ResourceError when it is missing or has any problem.
SpriteCatalogue LoadSpriteCatalogue(const Resources& resources);

} // namespace Tessel::Core
