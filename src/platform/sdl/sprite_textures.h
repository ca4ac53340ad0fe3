// The game's pictures as textures: each sprite name has one SVG file under the art folder
// ("Game/RedCandy" is Game/RedCandy.svg), rasterised once for each size it is drawn at.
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
    SpriteTextures(SDL_Renderer& renderer, std::filesystem::path artRoot, Core::Log& log);
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures();

    // The picture rasterised at `width` x `height` pixels, or nothing when the name has no
    // readable art; a missing picture is reported once.
    SDL_Texture* Get(std::string_view name, int width, int height);
    // Whether art exists for the name, without rasterising it.
    bool Has(std::string_view name) const;
    // A white pixel, stretched for plain rectangles.
    SDL_Texture* White() const { return white_; }

private:
    std::filesystem::path FileOf(std::string_view name) const;

    SDL_Renderer& renderer_;
    std::filesystem::path artRoot_;
    Core::Log& log_;
    SDL_Texture* white_ = nullptr;
    std::map<std::string, SDL_Texture*, std::less<>> textures_; // by "name@WxH"
    std::set<std::string, std::less<>> missing_;
};

} // namespace Tessel::Platform::Sdl
