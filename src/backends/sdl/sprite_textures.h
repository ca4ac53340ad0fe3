// The game's pictures as textures: each sprite name has one SVG file under the art folder
// ("Game/RedCandy" is Game/RedCandy.svg), rasterised once for each size it is drawn at, and
// released after a minute unused, so that the sizes of a window since resized do not stay,
// while a picture shown now and then (an explosion, a pop-up's) is not rasterised again each
// time it shows.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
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
    // Limits the time spent rasterising new pictures in each frame from now on: once a frame
    // has spent `budget` milliseconds on them, the pictures asked for after that are not
    // rasterised until a later frame (the first of a frame always is), and are drawn from then on.
    // A screen full of new pictures (a scene just shown) so fills in over a few frames instead of
    // holding one frame up. Without a budget every picture is rasterised when first asked for.
    void SetFrameBudget(std::optional<double> budget) { budget_ = budget; }
    // Whether a picture was left for a later frame since the last EndFrame.
    bool Deferred() const { return deferred_; }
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
    std::optional<double> budget_; // milliseconds a frame
    double spentThisFrame_ = 0.0;  // milliseconds rasterising in this frame
    int madeThisFrame_ = 0;        // pictures rasterised in this frame
    bool deferred_ = false;
};

} // namespace Tessel::Platform::Sdl
