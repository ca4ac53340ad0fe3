// The game's pictures as textures: each sprite name has one SVG file under the art folder
// ("Game/RedCandy" is Game/RedCandy.svg), rasterised once for each size it is drawn at, and
// released after a minute unused, so that the sizes of a window since resized do not stay,
// while a picture shown now and then (an explosion, a pop-up's) is not rasterised again each
// time it shows.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace Tessel::Core {
class Log;
}

namespace Tessel::Platform::Sdl {

class SpriteTextures {
public:
    // Frames a texture may go unasked for before it is released.
    static constexpr long long UNUSED_FRAMES = 3600;

    SpriteTextures(SDL_Renderer& renderer, std::filesystem::path artRoot, Core::Log& log);
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    // The picture rasterised at `width` x `height` pixels, or nothing when the name has no
    // readable art or no texture can be made of it; each of these is reported once a name. The
    // texture stays valid until it has gone UNUSED_FRAMES frames unasked for.
    SDL_Texture* Get(std::string_view name, int width, int height);
    // Ends a frame: textures not asked for during the last UNUSED_FRAMES frames are released,
    // and are rasterised again when asked for later.
    void EndFrame();
    // Whether art exists for the name, without rasterising it.
    bool Has(std::string_view name) const;
    // A white pixel, stretched for plain rectangles.
    SDL_Texture* White() const { return white_; }

private:
    std::filesystem::path FileOf(std::string_view name) const;

    struct Entry {
        SDL_Texture* texture = nullptr; // nothing when SDL could not make it
        long long lastUsed = 0;         // frame
    };

    SDL_Renderer& renderer_;
    std::filesystem::path artRoot_;
    Core::Log& log_;
    SDL_Texture* white_ = nullptr;
    std::map<std::string, Entry, std::less<>> textures_; // by "name@WxH"
    std::set<std::string, std::less<>> missing_;         // names without readable art
    std::set<std::string, std::less<>> unmade_; // names whose texture SDL refused, reported
    long long frame_ = 0;
};

} // namespace Tessel::Platform::Sdl
